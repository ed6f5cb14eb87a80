#pragma once
#include "book/records/PelmarJSON.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// A client company as the companies list sees it, its compliance standing and deadlines, and the matters across the
// book that need the secretary. Read from the service only; dates stay the service's text.

struct PelmarExposure {
    std::optional<QString> currency;
    std::optional<double> amount;
    QString text;
    std::optional<QString> source;

    bool operator==(const PelmarExposure&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarExposure, currency, amount, text, source)
};
BOARDLYN_RECORD_HASH(PelmarExposure)

struct PelmarStandingReason {
    std::optional<QString> ruleId;
    QString level;
    QString text;
    std::optional<QString> source;
    std::optional<QString> dueDate;

    bool operator==(const PelmarStandingReason&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarStandingReason, ruleId, level, text, source, dueDate)
};
BOARDLYN_RECORD_HASH(PelmarStandingReason)

struct PelmarMissingFact {
    QString field;
    QString question;

    bool operator==(const PelmarMissingFact&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarMissingFact, field, question)
};
BOARDLYN_RECORD_HASH(PelmarMissingFact)

struct PelmarStanding {
    QString status; // "clear" is the only up-to-date verdict
    std::optional<PelmarExposure> exposure;
    QList<PelmarStandingReason> reasons;
    std::optional<QList<QString>> nextActions;
    QList<PelmarMissingFact> missingFacts;

    bool operator==(const PelmarStanding&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarStanding, status, exposure, reasons, nextActions, missingFacts)
};
BOARDLYN_RECORD_HASH(PelmarStanding)

struct PelmarDeadline {
    QString kind;
    QString title;
    QString dueDate;
    QString level;
    std::optional<QString> source;
    std::optional<QString> meetingId;
    std::optional<QString> filingId;
    std::optional<QString> detail;

    // Row identity: kind-title-dueDate.
    QString id() const;

    bool operator==(const PelmarDeadline&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarDeadline, kind, title, dueDate, level, source, meetingId, filingId, detail)
};
BOARDLYN_RECORD_HASH(PelmarDeadline)

struct PelmarCompany {
    QString id;
    QString name;
    std::optional<QString> assigneeUserId;
    PelmarStanding standing;
    std::optional<PelmarFacts> facts;
    std::optional<QString> country;
    std::optional<QString> rcNumber;
    std::optional<QString> companyType;
    std::optional<QString> registryStatus;
    std::optional<PelmarDeadline> nextDeadline;
    std::optional<qint64> directors;

    bool operator==(const PelmarCompany&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarCompany, id, name, assigneeUserId, standing, facts, country, rcNumber, companyType,
                         registryStatus, nextDeadline, directors)
};
BOARDLYN_RECORD_HASH(PelmarCompany)

// The reply of "/pelmar/companies".
struct PelmarCompaniesResponse {
    QList<PelmarCompany> companies;

    BOARDLYN_JSON_FIELDS(PelmarCompaniesResponse, companies)
};

struct PelmarAttentionItem {
    QString kind;
    QString level; // items at "review" do not count against a "clear" company
    QString text;
    std::optional<QString> dueDate;
    QString companyId;
    QString companyName;
    std::optional<QString> meetingId;
    std::optional<QString> filingId;
    std::optional<QString> packId;
    std::optional<QString> requestId;
    std::optional<QString> cost;

    // Row identity: companyId-kind-text-dueDate, with nothing after the last "-" when there is no due date.
    QString id() const;

    bool operator==(const PelmarAttentionItem&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarAttentionItem, kind, level, text, dueDate, companyId, companyName, meetingId, filingId,
                         packId, requestId, cost)
};
BOARDLYN_RECORD_HASH(PelmarAttentionItem)

// The reply of "/pelmar/attention".
struct PelmarAttentionResponse {
    QList<PelmarAttentionItem> items;

    BOARDLYN_JSON_FIELDS(PelmarAttentionResponse, items)
};

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(PelmarExposure)
BOARDLYN_JSON_EXTERN(PelmarStandingReason)
BOARDLYN_JSON_EXTERN(PelmarMissingFact)
BOARDLYN_JSON_EXTERN(PelmarStanding)
BOARDLYN_JSON_EXTERN(PelmarDeadline)
BOARDLYN_JSON_EXTERN(PelmarCompany)
BOARDLYN_JSON_EXTERN(PelmarCompaniesResponse)
BOARDLYN_JSON_EXTERN(PelmarAttentionItem)
BOARDLYN_JSON_EXTERN(PelmarAttentionResponse)
