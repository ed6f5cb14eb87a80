/*
 * Changes a person's e-mail by reading the company, finding the person and sending the whole
 * record back with new meta.
 */
#include "companies/people/PeopleActions.h"

#include "book/CompanyCalls.h"
#include "book/PeopleCalls.h"
#include "companies/people/PeopleTexts.h"
#include "net/PelmarAPI.h"

namespace people {

QCoro::Task<> saveEmail(PelmarAPI& api, QString companyId, QString personId, QString email)
{
    const std::optional<PelmarCompanyDetail> detail = co_await pelmar::company(api, companyId);
    const PelmarPerson* found = nullptr;
    if (detail) {
        for (const PelmarPerson& person : detail->people) {
            if (person.id == personId)
                found = &person;
        }
    }
    // A company that could not be found and a person missing from it end the same way. `found`
    // points into `detail`, which therefore has to live until the body is built.
    if (!found)
        throw PelmarAPIError::message(QStringLiteral("This person is no longer on the record."));
    pelmar::PersonBody body{found->name, found->role, found->appointedOn, found->ceasedOn,
                            metaWithEmail(found->meta, email)};
    co_await pelmar::updatePerson(api, personId, std::move(body));
}

} // namespace people
