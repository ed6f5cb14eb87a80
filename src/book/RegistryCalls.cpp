#include "book/RegistryCalls.h"

#include "net/ApiPath.h"

namespace pelmar {

namespace {
QString keepDocumentPath(const QString& companyId)
{
    return "/pelmar/companies/" + ApiPath::segment(companyId) + "/keep-document";
}
const QByteArray kPost("POST");
} // namespace

// ---- Registry ----
QCoro::Task<FindOut> searchRegistry(PelmarAPI& api, SearchBody body)
{
    return api.send<FindOut>(kPost, QStringLiteral("/pelmar/registry/search"), std::move(body));
}
QCoro::Task<PelmarRegistryRecord> lookupRegistry(PelmarAPI& api, LookupBody body)
{
    return api.send<PelmarRegistryRecord>(kPost, QStringLiteral("/pelmar/registry/lookup"), std::move(body));
}
QCoro::Task<PelmarCompanyResponse> addCompanyFromRegistry(PelmarAPI& api, FromRegistryBody body)
{
    return api.send<PelmarCompanyResponse>(kPost, QStringLiteral("/pelmar/companies/from-registry"), std::move(body));
}

// ---- Documents ----
QCoro::Task<PelmarStandingCheck> standingCheck(PelmarAPI& api, MultipartFile file)
{
    return api.upload<PelmarStandingCheck>(QStringLiteral("/pelmar/standing-check"), kPost, std::move(file));
}
QCoro::Task<PelmarStandingCheck> readDocument(PelmarAPI& api, const QString& companyId, MultipartFile file)
{
    return api.upload<PelmarStandingCheck>("/pelmar/companies/" + ApiPath::segment(companyId) + "/read-document",
                                           kPost, std::move(file));
}
QCoro::Task<std::optional<PelmarJSON>> keepDocumentPeople(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    return api.send<std::optional<PelmarJSON>>(kPost, keepDocumentPath(companyId), std::move(body));
}
QCoro::Task<PelmarJSON> keepReadReport(PelmarAPI& api, const QString& companyId, KeepBody body)
{
    return api.send<PelmarJSON>(kPost, keepDocumentPath(companyId), std::move(body));
}

// ---- Import and incorporation ----
QCoro::Task<ImportPreviewOut> importPreview(PelmarAPI& api, MultipartFile file, const QString& country)
{
    return api.upload<ImportPreviewOut>(QStringLiteral("/pelmar/companies/import/preview"), kPost, std::move(file),
                                        {{QStringLiteral("country"), country}});
}
QCoro::Task<ImportOut> importCompanies(PelmarAPI& api, ImportBody body)
{
    return api.send<ImportOut>(kPost, QStringLiteral("/pelmar/companies/import"), std::move(body));
}
QCoro::Task<ChecklistOut> incorporationChecklist(PelmarAPI& api, IncorporationBody body)
{
    return api.send<ChecklistOut>(kPost, QStringLiteral("/pelmar/incorporation-checklist"), std::move(body));
}

} // namespace pelmar
