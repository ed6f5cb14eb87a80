#include "book/PeopleCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
QString personPath(const QString& personId)
{
    return "/pelmar/people/" + ApiPath::segment(personId);
}
QString chargePath(const QString& chargeId)
{
    return "/pelmar/charges/" + ApiPath::segment(chargeId);
}
} // namespace

// ---- People ----
QCoro::Task<CertificateOut> personCertificate(PelmarAPI& api, const QString& personId)
{
    return api.get<CertificateOut>(personPath(personId) + "/certificate");
}
QCoro::Task<PelmarJSON> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person)
{
    return api.send<PelmarJSON>(HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/people",
                                std::move(person));
}
QCoro::Task<PelmarJSON> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body)
{
    return api.send<PelmarJSON>(HttpMethod::Patch, personPath(personId), std::move(body));
}
QCoro::Task<PelmarJSON> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body)
{
    return api.send<PelmarJSON>(HttpMethod::Post, personPath(personId) + "/cease", std::move(body));
}
QCoro::Task<PelmarJSON> transferShares(PelmarAPI& api, const QString& personId, TransferBody body)
{
    return api.send<PelmarJSON>(HttpMethod::Post, personPath(personId) + "/transfer", std::move(body));
}
QCoro::Task<PelmarJSON> deletePerson(PelmarAPI& api, const QString& personId)
{
    return api.send<PelmarJSON>(HttpMethod::Delete, personPath(personId));
}

// ---- Charges ----
QCoro::Task<PelmarJSON> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body)
{
    return api.send<PelmarJSON>(HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/charges",
                                std::move(body));
}
QCoro::Task<PelmarJSON> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body)
{
    const QString suffix = which == ChargeDate::Registered ? QStringLiteral("/registered") : QStringLiteral("/satisfy");
    return api.send<PelmarJSON>(HttpMethod::Post, chargePath(chargeId) + suffix, std::move(body));
}
QCoro::Task<PelmarJSON> deleteCharge(PelmarAPI& api, const QString& chargeId)
{
    return api.send<PelmarJSON>(HttpMethod::Delete, chargePath(chargeId));
}

} // namespace pelmar
