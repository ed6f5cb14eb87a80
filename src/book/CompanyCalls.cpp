/*
 * Sends the requests for companies, their information requests and their filings. Calls about one
 * company start from companyPath, while an information request or filing that already exists is
 * addressed by its own id. Where the caller needs the answer it is decoded into a record; the
 * other writes go through sendAcknowledged and finish without a value.
 */
#include "book/CompanyCalls.h"

#include "book/AcknowledgedSend.h"
#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
// Keeps the encoding of the company id in one place. Callers append a fixed suffix that begins
// with a slash: "c1" and "/report" give /pelmar/companies/c1/report.
QString companyPath(const QString& companyId)
{
    return "/pelmar/companies/" + ApiPath::segment(companyId);
}
} // namespace

// ---- Reads ----
QCoro::Task<PelmarJurisdictionsResponse> jurisdictions(PelmarAPI& api)
{
    return api.get<PelmarJurisdictionsResponse>(QStringLiteral("/pelmar/jurisdictions"));
}
QCoro::Task<std::optional<PelmarCompaniesResponse>> companies(PelmarAPI& api)
{
    return api.get<std::optional<PelmarCompaniesResponse>>(QStringLiteral("/pelmar/companies"));
}
QCoro::Task<std::optional<PelmarAttentionResponse>> attention(PelmarAPI& api)
{
    return api.get<std::optional<PelmarAttentionResponse>>(QStringLiteral("/pelmar/attention"));
}
QCoro::Task<std::optional<PelmarCompanyDetail>> company(PelmarAPI& api, const QString& companyId)
{
    // The reply is optional, so callers must check that there is a company before reading its
    // detail.
    return api.get<std::optional<PelmarCompanyDetail>>(companyPath(companyId));
}
QCoro::Task<ReportOut> companyReport(PelmarAPI& api, const QString& companyId)
{
    return api.get<ReportOut>(companyPath(companyId) + "/report");
}
QCoro::Task<std::optional<InfoRequestsOut>> infoRequests(PelmarAPI& api, const QString& companyId)
{
    return api.get<std::optional<InfoRequestsOut>>(companyPath(companyId) + "/info-requests");
}

// ---- Writes ----
QCoro::Task<PelmarCompanyResponse> addCompany(PelmarAPI& api, NewCompanyBody body)
{
    return api.send<PelmarCompanyResponse>(HttpMethod::Post, QStringLiteral("/pelmar/companies"), std::move(body));
}
QCoro::Task<RefreshOut> refreshCompany(PelmarAPI& api, const QString& companyId)
{
    return api.send<RefreshOut>(HttpMethod::Post, companyPath(companyId) + "/refresh");
}
QCoro::Task<> deleteCompany(PelmarAPI& api, const QString& companyId)
{
    return sendAcknowledged(api, HttpMethod::Delete, companyPath(companyId));
}
QCoro::Task<> updateFacts(PelmarAPI& api, const QString& companyId, FactsBody body)
{
    // The same address as deleteCompany; only the verb separates a change of facts from a
    // deletion.
    return sendAcknowledged(api, HttpMethod::Patch, companyPath(companyId), std::move(body));
}
QCoro::Task<EmailedOut> askForDetails(PelmarAPI& api, const QString& companyId, AskDetailsBody body)
{
    return api.send<EmailedOut>(HttpMethod::Post, companyPath(companyId) + "/info-requests", std::move(body));
}
QCoro::Task<InfoRequestDone> acceptInfoRequest(PelmarAPI& api, const QString& requestId)
{
    // Needs the id of the request alone, not that of its company.
    return api.send<InfoRequestDone>(HttpMethod::Post,
                                     "/pelmar/info-requests/" + ApiPath::segment(requestId) + "/accept");
}

// ---- Filings ----
QCoro::Task<> requestAnnualReturn(PelmarAPI& api, const QString& companyId)
{
    // A local body with the kind as its one field, so none of FilingBody's optional details come
    // into this request.
    struct KindBody {
        QString kind;
        BOARDLYN_JSON_FIELDS(KindBody, kind)
    };
    return sendAcknowledged(api, HttpMethod::Post, companyPath(companyId) + "/filings",
                            KindBody{QStringLiteral("annual_return")});
}
QCoro::Task<> prepareFiling(PelmarAPI& api, const QString& companyId, FilingBody body)
{
    // Posts to the same address as requestAnnualReturn, with the kind and details chosen by the
    // caller. The new filing is not returned, so its id for markFiled has to come from another
    // read.
    return sendAcknowledged(api, HttpMethod::Post, companyPath(companyId) + "/filings", std::move(body));
}
QCoro::Task<> markFiled(PelmarAPI& api, const QString& filingId, MarkFiledBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, "/pelmar/filings/" + ApiPath::segment(filingId) + "/filed",
                                std::move(body));
}

} // namespace pelmar
