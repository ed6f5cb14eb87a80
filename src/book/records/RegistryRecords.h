/*
 * Defines plain value records that pass between JSON and the rest of the program. Each record
 * lists its members once for the JSON coding, and the hash walks that same list in order, while
 * the defaulted == compares the members themselves. A member added to a struct but not to its list
 * would count in == yet go unhashed. The four records that have no == have no hash either, so they
 * cannot be keys in a QHash or QSet.
 */
#pragma once
#include "book/records/PeopleRecords.h"
#include "book/records/PelmarJSON.h"
#include "json/RecordHash.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Registry search and lookup, what was read from a document, approval previews, information requests, books,
// import rows, practice details and alert settings.

struct PelmarRegistryHit {
    QString name;
    QString rcNumber;
    std::optional<QString> registrationDate;
    std::optional<QString> status;

    // Derived from rcNumber and absent from the JSON list. The reference points into this hit and
    // must not outlive it.
    const QString& id() const { return rcNumber; }

    bool operator==(const PelmarRegistryHit&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarRegistryHit, name, rcNumber, registrationDate, status)
};
// Covers all four fields, not id() alone, so two hits with one rcNumber but different status are
// separate entries in a QSet.
BOARDLYN_RECORD_HASH(PelmarRegistryHit)

struct PelmarRegistryRecord {
    PelmarFacts facts;
    std::optional<QString> fetchedAt;
    std::optional<QString> existingCompanyId;

    BOARDLYN_JSON_FIELDS(PelmarRegistryRecord, facts, fetchedAt, existingCompanyId)
};

struct PelmarStandingCheck {
    PelmarFacts facts;
    // PelmarPersonIn has no id, unlike PelmarPerson, so these people can be told apart only by
    // their content.
    QList<PelmarPersonIn> people;

    BOARDLYN_JSON_FIELDS(PelmarStandingCheck, facts, people)
};

struct PelmarEffect {
    QString effect;
    std::optional<QString> role;
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> effective;
    // No number is not the same as 0: the hash feeds a presence marker first, and == tells the two
    // apart as well.
    std::optional<qint64> resolution;
    QString label;

    bool operator==(const PelmarEffect&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarEffect, effect, role, name, detail, effective, resolution, label)
};
BOARDLYN_RECORD_HASH(PelmarEffect)

struct PelmarApprovalPreview {
    QList<QString> resolutions;
    QList<PelmarEffect> effects;

    BOARDLYN_JSON_FIELDS(PelmarApprovalPreview, resolutions, effects)
};

struct PelmarInfoRequest {
    QString id;
    QString kind;
    QString personName;
    std::optional<QString> email;
    QString status;
    QString link;
    // QMap keeps its keys sorted, so the order of the answers in the JSON affects neither == nor
    // the hash. No map at all and an empty map are unequal.
    std::optional<QMap<QString, PelmarJSON>> answers;
    QString createdAt;

    bool operator==(const PelmarInfoRequest&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarInfoRequest, id, kind, personName, email, status, link, answers, createdAt)
};
BOARDLYN_RECORD_HASH(PelmarInfoRequest)

struct PelmarBookMember {
    QString id;
    QString email;
    QString role;
    QString status;
    std::optional<QString> userId;
    std::optional<QString> name;

    bool operator==(const PelmarBookMember&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarBookMember, id, email, role, status, userId, name)
};
BOARDLYN_RECORD_HASH(PelmarBookMember)

// Kept by the open book under its plain field names (json::KeyStyle::AsGiven); the service sends snake_case.
struct PelmarOpenBook {
    QString ownerId;
    QString ownerName;
    std::optional<QString> firmName;
    QString role;

    bool operator==(const PelmarOpenBook&) const = default;
    // The member names are also the keys of the kept book, so renaming one would no longer match
    // books already kept.
    BOARDLYN_JSON_FIELDS(PelmarOpenBook, ownerId, ownerName, firmName, role)
};
BOARDLYN_RECORD_HASH(PelmarOpenBook)

struct PelmarBooksResponse {
    QList<PelmarBookMember> members;
    QList<PelmarOpenBook> sharedWithMe;
    QString me;

    BOARDLYN_JSON_FIELDS(PelmarBooksResponse, members, sharedWithMe, me)
};

struct PelmarImportRow {
    QString name;
    QString country;
    std::optional<QString> number;
    std::optional<QString> companyType;
    std::optional<QString> incorporationDate;
    std::optional<QString> lastAgmDate;
    std::optional<qint64> lastReturnYear;
    std::optional<QString> financialYearEnd;
    // As the file gave it, a figure or text: checked before the row may go.
    std::optional<PelmarFactValue> shareCapital;
    QList<QString> issues;
    // Three states: testing the optional itself asks only whether a value was given, and is true
    // even when that value is false. Use value_or(false) for the flag.
    std::optional<bool> duplicate;

    bool operator==(const PelmarImportRow&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarImportRow, name, country, number, companyType, incorporationDate, lastAgmDate,
                         lastReturnYear, financialYearEnd, shareCapital, issues, duplicate)
};
BOARDLYN_RECORD_HASH(PelmarImportRow)

struct PelmarPractice {
    // Every field may be absent, which == treats as different from an empty string.
    std::optional<QString> firmName;
    std::optional<QString> address;
    std::optional<QString> secretaryName;
    std::optional<QString> membership;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> logo;

    bool operator==(const PelmarPractice&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarPractice, firmName, address, secretaryName, membership, email, phone, logo)
};
BOARDLYN_RECORD_HASH(PelmarPractice)

struct PelmarAlertSettings {
    // The defaults matter: without them a default-initialised record would hold indeterminate
    // bools, and comparing or hashing it would be undefined.
    bool email = false;
    bool push = false;
    bool weekly = false;

    bool operator==(const PelmarAlertSettings&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarAlertSettings, email, push, weekly)
};
BOARDLYN_RECORD_HASH(PelmarAlertSettings)

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(PelmarRegistryHit)
BOARDLYN_JSON_EXTERN(PelmarRegistryRecord)
BOARDLYN_JSON_EXTERN(PelmarStandingCheck)
BOARDLYN_JSON_EXTERN(PelmarEffect)
BOARDLYN_JSON_EXTERN(PelmarApprovalPreview)
BOARDLYN_JSON_EXTERN(PelmarInfoRequest)
BOARDLYN_JSON_EXTERN(PelmarBookMember)
BOARDLYN_JSON_EXTERN(PelmarOpenBook)
BOARDLYN_JSON_EXTERN(PelmarBooksResponse)
BOARDLYN_JSON_EXTERN(PelmarImportRow)
BOARDLYN_JSON_EXTERN(PelmarPractice)
BOARDLYN_JSON_EXTERN(PelmarAlertSettings)
