#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One country's rule book: registry, company numbers, company types, notice rule, registers, filings and the
// country's sentences of the company pages. The app carries no country rules of its own. Keys of the four maps
// (fields, registers, texts, notice.daysByType) are data and travel as written.
struct PelmarJurisdiction {
    struct Number {
        QString label;
        QString shortName; // wire "short"
        QString placeholder;
        std::optional<QString> inputMode;
        std::optional<QString> pattern; // matched anywhere, ignoring case; absent: every number is valid

        bool operator==(const Number&) const = default;
        static constexpr auto jsonFields()
        {
            return std::tuple{json::field("label", &Number::label), json::field("short", &Number::shortName),
                              json::field("placeholder", &Number::placeholder),
                              json::field("inputMode", &Number::inputMode), json::field("pattern", &Number::pattern)};
        }
    };

    struct Portal {
        QString url;
        QString label;

        bool operator==(const Portal&) const = default;
        BOARDLYN_JSON_FIELDS(Portal, url, label)
    };

    struct CompanyType {
        QString id;
        QString label;
        QString shortName; // wire "short"

        bool operator==(const CompanyType&) const = default;
        static constexpr auto jsonFields()
        {
            return std::tuple{json::field("id", &CompanyType::id), json::field("label", &CompanyType::label),
                              json::field("short", &CompanyType::shortName)};
        }
    };

    struct Notice {
        qint64 days = 0;
        bool business = false; // business days rather than calendar days
        QMap<QString, qint64> daysByType; // "" serves a company whose type is absent
        QString cite;

        bool operator==(const Notice&) const = default;
        BOARDLYN_JSON_FIELDS(Notice, days, business, daysByType, cite)
    };

    struct Documents {
        QString officers;
        QString officersSource;

        bool operator==(const Documents&) const = default;
        BOARDLYN_JSON_FIELDS(Documents, officers, officersSource)
    };

    struct FieldText {
        std::optional<QString> label;
        std::optional<QString> hint;

        bool operator==(const FieldText&) const = default;
        BOARDLYN_JSON_FIELDS(FieldText, label, hint)
    };

    struct FilingKind {
        QString id;
        QString label;
        QList<QString> needs;
        std::optional<QString> detail;
        QString group;

        bool operator==(const FilingKind&) const = default;
        BOARDLYN_JSON_FIELDS(FilingKind, id, label, needs, detail, group)
    };

    struct Register {
        QString title;
        QString cite;

        bool operator==(const Register&) const = default;
        BOARDLYN_JSON_FIELDS(Register, title, cite)
    };

    struct Board {
        std::optional<QString> written;
        std::optional<bool> recusal;
        std::optional<QString> writtenNote;
        std::optional<QString> recusalNote;

        bool operator==(const Board&) const = default;
        BOARDLYN_JSON_FIELDS(Board, written, recusal, writtenNote, recusalNote)
    };

    QString code;
    QString name;
    QString registry;
    QString law;
    std::optional<QString> currency;
    Number number;
    Portal portal;
    QList<CompanyType> companyTypes;
    QList<QString> questions;
    std::optional<QList<QString>> agmTypes; // absent: "last_agm_date" is asked of every type
    QList<QString> facts;
    Notice notice;
    Documents documents;
    QMap<QString, FieldText> fields;
    QList<FilingKind> filingKinds;
    QMap<QString, Register> registers;
    QMap<QString, QString> texts;
    bool lookup = false;
    std::optional<Board> board;

    // Notice period in days for a company type (absent reads as ""): its own entry, even 0, else `notice.days`.
    qint64 noticeDays(const std::optional<QString>& companyType) const;
    // Display name of a type id: its label with em dashes turned into spaces, else the id itself made readable
    // ("private_unlimited" -> "Private Unlimited"); absent for an absent or empty id.
    std::optional<QString> companyTypeLabel(const std::optional<QString>& typeId) const;

    bool operator==(const PelmarJurisdiction&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarJurisdiction, code, name, registry, law, currency, number, portal, companyTypes,
                         questions, agmTypes, facts, notice, documents, fields, filingKinds, registers, texts, lookup,
                         board)
};

BOARDLYN_RECORD_HASH(PelmarJurisdiction::Number)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::Portal)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::CompanyType)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::Notice)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::Documents)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::FieldText)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::FilingKind)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::Register)
BOARDLYN_RECORD_HASH(PelmarJurisdiction::Board)
BOARDLYN_RECORD_HASH(PelmarJurisdiction)

// The reply of "/pelmar/jurisdictions", and the form the jurisdictions store caches.
struct PelmarJurisdictionsResponse {
    QList<PelmarJurisdiction> jurisdictions;
    std::optional<QString> suggested;
    QString defaultCode; // wire "default"

    bool operator==(const PelmarJurisdictionsResponse&) const = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("jurisdictions", &PelmarJurisdictionsResponse::jurisdictions),
                          json::field("suggested", &PelmarJurisdictionsResponse::suggested),
                          json::field("default", &PelmarJurisdictionsResponse::defaultCode)};
    }
};

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Number)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Portal)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::CompanyType)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Notice)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Documents)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::FieldText)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::FilingKind)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Register)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction::Board)
BOARDLYN_JSON_EXTERN(PelmarJurisdiction)
BOARDLYN_JSON_EXTERN(PelmarJurisdictionsResponse)
