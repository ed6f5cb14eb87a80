#pragma once
#include "book/records/MeetingRecords.h"
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed calls that bring companies in from outside: the public registry, a read document, a spreadsheet import
// and the incorporation checklist.
namespace pelmar {

struct FindOut { QList<PelmarRegistryHit> results; BOARDLYN_JSON_FIELDS(FindOut, results) };
struct ImportOut { QList<QString> added; QList<QString> skipped; BOARDLYN_JSON_FIELDS(ImportOut, added, skipped) };
struct ImportPreviewOut { QList<PelmarImportRow> rows; BOARDLYN_JSON_FIELDS(ImportPreviewOut, rows) };
struct ChecklistOut { QString checklist; BOARDLYN_JSON_FIELDS(ChecklistOut, checklist) };

struct SearchBody { QString query; BOARDLYN_JSON_FIELDS(SearchBody, query) };
struct LookupBody { QString rcNumber; BOARDLYN_JSON_FIELDS(LookupBody, rcNumber) };
struct FromRegistryBody {
    QString rcNumber;
    QMap<QString, PelmarFact> answers;
    BOARDLYN_JSON_FIELDS(FromRegistryBody, rcNumber, answers)
};
struct KeepBody {
    QList<PelmarPersonIn> people;
    QMap<QString, PelmarFact> facts;
    BOARDLYN_JSON_FIELDS(KeepBody, people, facts)
};
struct ImportBody { QList<PelmarImportRow> rows; bool verifyCac = false; BOARDLYN_JSON_FIELDS(ImportBody, rows, verifyCac) };
struct IncorporationBody {
    QString proposedName;
    QString companyType;
    std::optional<QString> shareCapital;
    QString country;
    BOARDLYN_JSON_FIELDS(IncorporationBody, proposedName, companyType, shareCapital, country)
};

// ---- Registry ----
QCoro::Task<FindOut> searchRegistry(PelmarAPI& api, SearchBody body);
QCoro::Task<PelmarRegistryRecord> lookupRegistry(PelmarAPI& api, LookupBody body);
QCoro::Task<PelmarCompanyResponse> addCompanyFromRegistry(PelmarAPI& api, FromRegistryBody body);

// ---- Documents (multipart uploads) ----
QCoro::Task<PelmarStandingCheck> standingCheck(PelmarAPI& api, MultipartFile file);
QCoro::Task<PelmarStandingCheck> readDocument(PelmarAPI& api, const QString& companyId, MultipartFile file);
// The add-company flow takes a JSON null as no value; the registers' report reader takes it as the null value.
QCoro::Task<std::optional<PelmarJSON>> keepDocumentPeople(PelmarAPI& api, const QString& companyId, KeepBody body);
QCoro::Task<> keepReadReport(PelmarAPI& api, const QString& companyId, KeepBody body);

// ---- Import and incorporation ----
QCoro::Task<ImportPreviewOut> importPreview(PelmarAPI& api, MultipartFile file, const QString& country);
QCoro::Task<ImportOut> importCompanies(PelmarAPI& api, ImportBody body);
QCoro::Task<ChecklistOut> incorporationChecklist(PelmarAPI& api, IncorporationBody body);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::FindOut)
BOARDLYN_JSON_EXTERN(pelmar::ImportOut)
BOARDLYN_JSON_EXTERN(pelmar::ImportPreviewOut)
BOARDLYN_JSON_EXTERN(pelmar::ChecklistOut)
BOARDLYN_JSON_EXTERN(pelmar::SearchBody)
BOARDLYN_JSON_EXTERN(pelmar::LookupBody)
BOARDLYN_JSON_EXTERN(pelmar::FromRegistryBody)
BOARDLYN_JSON_EXTERN(pelmar::KeepBody)
BOARDLYN_JSON_EXTERN(pelmar::ImportBody)
BOARDLYN_JSON_EXTERN(pelmar::IncorporationBody)
