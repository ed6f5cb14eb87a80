#pragma once
#include "book/records/CompanyRecords.h"
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed company calls: the list, one company's detail and facts, its information requests and filings. Ids are
// encoded as one path segment each; bodies travel in snake case with absent optionals left out.
namespace pelmar {

struct ReportOut { QString report; BOARDLYN_JSON_FIELDS(ReportOut, report) };
struct InfoRequestsOut { QList<PelmarInfoRequest> requests; BOARDLYN_JSON_FIELDS(InfoRequestsOut, requests) };
struct RefreshOut { std::optional<QList<QString>> changed; BOARDLYN_JSON_FIELDS(RefreshOut, changed) };
struct InfoRequestDone { QString done; BOARDLYN_JSON_FIELDS(InfoRequestDone, done) };
struct EmailedOut { bool emailed = false; BOARDLYN_JSON_FIELDS(EmailedOut, emailed) };

struct NewCompanyBody { QString name; QMap<QString, PelmarFact> facts; BOARDLYN_JSON_FIELDS(NewCompanyBody, name, facts) };
struct FactsBody { QMap<QString, PelmarFact> facts; BOARDLYN_JSON_FIELDS(FactsBody, facts) };
struct AskDetailsBody {
    QString kind;
    QString personName;
    std::optional<QString> email;
    BOARDLYN_JSON_FIELDS(AskDetailsBody, kind, personName, email)
};
struct FilingBody {
    QString kind;
    std::optional<QString> meetingId;
    std::optional<QString> person;
    std::optional<QString> change;
    std::optional<QString> effective;
    std::optional<QString> detail;
    BOARDLYN_JSON_FIELDS(FilingBody, kind, meetingId, person, change, effective, detail)
};
struct MarkFiledBody {
    QString filedBy;
    QString filedOn;
    std::optional<QString> cacReference;
    BOARDLYN_JSON_FIELDS(MarkFiledBody, filedBy, filedOn, cacReference)
};

// ---- Reads ----
QCoro::Task<PelmarJurisdictionsResponse> jurisdictions(PelmarAPI& api);
QCoro::Task<std::optional<PelmarCompaniesResponse>> companies(PelmarAPI& api);
QCoro::Task<std::optional<PelmarAttentionResponse>> attention(PelmarAPI& api);
QCoro::Task<std::optional<PelmarCompanyDetail>> company(PelmarAPI& api, const QString& companyId);
QCoro::Task<ReportOut> companyReport(PelmarAPI& api, const QString& companyId);
QCoro::Task<std::optional<InfoRequestsOut>> infoRequests(PelmarAPI& api, const QString& companyId);

// ---- Writes ----
QCoro::Task<PelmarCompanyResponse> addCompany(PelmarAPI& api, NewCompanyBody body);
QCoro::Task<RefreshOut> refreshCompany(PelmarAPI& api, const QString& companyId);
// The reply of these writes is not read: any 2xx is success, a 204 without a body included.
QCoro::Task<> deleteCompany(PelmarAPI& api, const QString& companyId);
QCoro::Task<> updateFacts(PelmarAPI& api, const QString& companyId, FactsBody body);
QCoro::Task<EmailedOut> askForDetails(PelmarAPI& api, const QString& companyId, AskDetailsBody body);
QCoro::Task<InfoRequestDone> acceptInfoRequest(PelmarAPI& api, const QString& requestId);

// ---- Filings ----
QCoro::Task<> requestAnnualReturn(PelmarAPI& api, const QString& companyId);
QCoro::Task<> prepareFiling(PelmarAPI& api, const QString& companyId, FilingBody body);
QCoro::Task<> markFiled(PelmarAPI& api, const QString& filingId, MarkFiledBody body);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::ReportOut)
BOARDLYN_JSON_EXTERN(pelmar::InfoRequestsOut)
BOARDLYN_JSON_EXTERN(pelmar::RefreshOut)
BOARDLYN_JSON_EXTERN(pelmar::InfoRequestDone)
BOARDLYN_JSON_EXTERN(pelmar::EmailedOut)
BOARDLYN_JSON_EXTERN(pelmar::NewCompanyBody)
BOARDLYN_JSON_EXTERN(pelmar::FactsBody)
BOARDLYN_JSON_EXTERN(pelmar::AskDetailsBody)
BOARDLYN_JSON_EXTERN(pelmar::FilingBody)
BOARDLYN_JSON_EXTERN(pelmar::MarkFiledBody)
