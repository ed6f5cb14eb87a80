#pragma once
#include "book/records/PeopleRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of a company's policies: the catalogue, drafting, editing, adopting and filing in the library.
namespace pelmar {

struct PolicyOut { PelmarPolicy policy; BOARDLYN_JSON_FIELDS(PolicyOut, policy) };

struct DraftPolicyBody {
    QString kind;
    QString sector;
    std::optional<QString> notes;
    BOARDLYN_JSON_FIELDS(DraftPolicyBody, kind, sector, notes)
};

QCoro::Task<std::optional<PelmarPolicyCatalog>> policyCatalog(PelmarAPI& api, const QString& country);
QCoro::Task<PolicyOut> draftPolicy(PelmarAPI& api, const QString& companyId, DraftPolicyBody body);
QCoro::Task<PolicyOut> updatePolicyText(PelmarAPI& api, const QString& policyId, const QString& content);
QCoro::Task<PolicyOut> adoptPolicy(PelmarAPI& api, const QString& policyId, const QString& adoptedOn);
QCoro::Task<PelmarJSON> copyPolicyToLibrary(PelmarAPI& api, const QString& policyId);
QCoro::Task<PelmarJSON> deletePolicy(PelmarAPI& api, const QString& policyId);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::PolicyOut)
BOARDLYN_JSON_EXTERN(pelmar::DraftPolicyBody)
