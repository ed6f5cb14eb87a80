/*
 * Sends the requests that find companies, read documents about them and import them. Searching and
 * looking up return data for the user to choose from, and separate calls then add the company or
 * keep what was read. The import works the same way: a preview turns a file into rows, and a
 * second call sends rows back. Files go through upload() as multipart, everything else as a body
 * record.
 */
#include "book/RegistryCalls.h"

#include "book/AcknowledgedSend.h"
#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
// Shared by the two keep calls below, so both post to the same address.
QString keepDocumentPath(const QString& companyId)
{
    return "/pelmar/companies/" + ApiPath::segment(companyId) + "/keep-document";
}
} // namespace

// ---- Registry ----
QCoro::Task<FindOut> searchRegistry(PelmarAPI& api, SearchBody body)
{
    return api.send<FindOut>(HttpMethod::Post, QStringLiteral("/pelmar/registry/search"), std::move(body));
}
QCoro::Task<PelmarRegistryRecord> lookupRegistry(PelmarAPI& api, LookupBody body)
{
    return api.send<PelmarRegistryRecord>(HttpMethod::Post, QStringLiteral("/pelmar/registry/lookup"), std::move(body));
}
QCoro::Task<PelmarCompanyResponse> addCompanyFromRegistry(PelmarAPI& api, FromRegistryBody body)
{
    // Only the registration number and the answers are sent, not the record that lookupRegistry()
    // returned.
    return api.send<PelmarCompanyResponse>(HttpMethod::Post, QStringLiteral("/pelmar/companies/from-registry"),
                                           std::move(body));
}

// ---- Documents ----
QCoro::Task<PelmarStandingCheck> standingCheck(PelmarAPI& api, MultipartFile file)
{
    return api.upload<PelmarStandingCheck>(QStringLiteral("/pelmar/standing-check"), HttpMethod::Post, std::move(file));
}
QCoro::Task<PelmarStandingCheck> readDocument(PelmarAPI& api, const QString& companyId, MultipartFile file)
{
    // Gives the same reply type as standingCheck(), but is tied to a company already on the books.
    return api.upload<PelmarStandingCheck>("/pelmar/companies/" + ApiPath::segment(companyId) + "/read-document",
                                           HttpMethod::Post, std::move(file));
}
QCoro::Task<std::optional<PelmarJSON>> keepDocumentPeople(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    // Same request as keepReadReport(), but this one decodes the reply, so it suits a caller that
    // needs the returned JSON.
    return api.send<std::optional<PelmarJSON>>(HttpMethod::Post, keepDocumentPath(companyId), std::move(body));
}
QCoro::Task<> keepReadReport(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, keepDocumentPath(companyId), std::move(body));
}

// ---- Import and incorporation ----
QCoro::Task<ImportPreviewOut> importPreview(PelmarAPI& api, MultipartFile file, const QString& country)
{
    // The country travels beside the file as a named value, not in the path or query.
    return api.upload<ImportPreviewOut>(QStringLiteral("/pelmar/companies/import/preview"), HttpMethod::Post, std::move(file),
                                        {{QStringLiteral("country"), country}});
}
QCoro::Task<ImportOut> importCompanies(PelmarAPI& api, ImportBody body)
{
    // Takes the row type that importPreview() returns, so previewed rows can be passed on without
    // conversion.
    return api.send<ImportOut>(HttpMethod::Post, QStringLiteral("/pelmar/companies/import"), std::move(body));
}
QCoro::Task<ChecklistOut> incorporationChecklist(PelmarAPI& api, IncorporationBody body)
{
    return api.send<ChecklistOut>(HttpMethod::Post, QStringLiteral("/pelmar/incorporation-checklist"), std::move(body));
}

} // namespace pelmar
