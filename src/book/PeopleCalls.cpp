/*
 * Maps the actions on a company's people and charges to HTTP requests. New entries are posted
 * under their company, because they have no id yet; later changes use the entry's own id through
 * the two path helpers. Apart from the certificate, whose text is decoded from the reply, the
 * calls go through sendAcknowledged, so a caller that needs the resulting record must fetch it
 * separately.
 */
#include "book/PeopleCalls.h"

#include "book/AcknowledgedSend.h"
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
QCoro::Task<> addPerson(PelmarAPI& api, const QString& companyId, PelmarPersonIn person)
{
    return sendAcknowledged(api, HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/people",
                                std::move(person));
}
QCoro::Task<> updatePerson(PelmarAPI& api, const QString& personId, PersonBody body)
{
    // Edits patch the person's own path, whereas ceasing and transferring are posted to sub-paths
    // of it.
    return sendAcknowledged(api, HttpMethod::Patch, personPath(personId), std::move(body));
}
QCoro::Task<> ceasePerson(PelmarAPI& api, const QString& personId, CeaseBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, personPath(personId) + "/cease", std::move(body));
}
QCoro::Task<> transferShares(PelmarAPI& api, const QString& personId, TransferBody body)
{
    // The path identifies one side of the transfer by id; the body gives the other side by name
    // only.
    return sendAcknowledged(api, HttpMethod::Post, personPath(personId) + "/transfer", std::move(body));
}
QCoro::Task<> deletePerson(PelmarAPI& api, const QString& personId)
{
    return sendAcknowledged(api, HttpMethod::Delete, personPath(personId));
}

// ---- Charges ----
QCoro::Task<> addCharge(PelmarAPI& api, const QString& companyId, ChargeBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/charges",
                                std::move(body));
}
QCoro::Task<> setChargeDate(PelmarAPI& api, const QString& chargeId, ChargeDate which, OnBody body)
{
    // Any value other than Registered takes "/satisfy", so a new enumerator needs its own branch
    // here. For charge "c1", Registered gives "/pelmar/charges/c1/registered".
    const QString suffix = which == ChargeDate::Registered ? QStringLiteral("/registered") : QStringLiteral("/satisfy");
    return sendAcknowledged(api, HttpMethod::Post, chargePath(chargeId) + suffix, std::move(body));
}
QCoro::Task<> deleteCharge(PelmarAPI& api, const QString& chargeId)
{
    return sendAcknowledged(api, HttpMethod::Delete, chargePath(chargeId));
}

} // namespace pelmar
