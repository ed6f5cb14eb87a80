#pragma once
#include <QCoro/QCoroTask>
#include <QString>

class PelmarAPI;

// Changes to one person that need more than the one call.
namespace people {

// Sets or clears a person's e-mail. The service takes the whole person, so the person is read afresh just before
// the PATCH and only its e-mail changes: a colleague's change made since the page loaded is kept. Throws the
// client's error, or a UserError when the person is no longer on the record.
QCoro::Task<> saveEmail(PelmarAPI& api, QString companyId, QString personId, QString email);

} // namespace people
