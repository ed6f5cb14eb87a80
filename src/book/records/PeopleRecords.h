#pragma once
#include "book/records/PelmarJSON.h"
#include "json/RecordHash.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// People, registers, charges, obligations and policies of a company. Days stay the service's text.

// Particulars of a person keyed as written ("shares", "share_class", "interest", "address", "amount", "email", ...).
using PelmarMeta = QMap<QString, PelmarJSON>;

// Shares held, from meta["shares"]: a number, or text that reads whole as a number in the C locale (no leading
// blank, nothing after it, finite). Anything else gives nothing.
std::optional<double> pelmarSharesFromMeta(const std::optional<PelmarMeta>& meta);

struct PelmarPerson {
    QString id;
    QString name;
    QString role;
    std::optional<QString> appointedOn;
    std::optional<QString> ceasedOn;
    std::optional<PelmarMeta> meta;

    std::optional<double> shares() const { return pelmarSharesFromMeta(meta); }
    // Display text of meta["share_class"]; "ordinary" when there is none.
    QString shareClass() const;

    bool operator==(const PelmarPerson&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarPerson, id, name, role, appointedOn, ceasedOn, meta)
};
BOARDLYN_RECORD_HASH(PelmarPerson)

struct PelmarPersonIn {
    QString name;
    QString role;
    std::optional<QString> appointedOn;
    std::optional<QString> ceasedOn;
    std::optional<PelmarMeta> meta;
    std::optional<bool> onRecord;
    std::optional<bool> notify;

    std::optional<double> shares() const { return pelmarSharesFromMeta(meta); }

    bool operator==(const PelmarPersonIn&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarPersonIn, name, role, appointedOn, ceasedOn, meta, onRecord, notify)
};
BOARDLYN_RECORD_HASH(PelmarPersonIn)

struct PelmarRegister {
    QList<PelmarPerson> current;
    QList<PelmarPerson> past;

    bool operator==(const PelmarRegister&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarRegister, current, past)
};
BOARDLYN_RECORD_HASH(PelmarRegister)

struct PelmarCharge {
    QString id;
    QString description;
    std::optional<QString> chargee;
    std::optional<QString> amount;
    std::optional<QString> createdOn;
    std::optional<QString> registeredOn;
    std::optional<QString> satisfiedOn;

    bool operator==(const PelmarCharge&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarCharge, id, description, chargee, amount, createdOn, registeredOn, satisfiedOn)
};
BOARDLYN_RECORD_HASH(PelmarCharge)

struct PelmarChargeRegister {
    QList<PelmarCharge> current;
    QList<PelmarCharge> past;

    bool operator==(const PelmarChargeRegister&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarChargeRegister, current, past)
};
BOARDLYN_RECORD_HASH(PelmarChargeRegister)

struct PelmarRegisters {
    PelmarRegister directors;
    PelmarRegister secretaries;
    PelmarRegister members;
    PelmarRegister pscs;
    PelmarRegister directorsShareholdings;
    PelmarChargeRegister charges;
    QString text;

    // The register for a register key, compared exactly; any other key (even "charges") gives the register of
    // directors' shareholdings. Named registerFor because `register` is reserved in C++.
    const PelmarRegister& registerFor(const QString& key) const;

    bool operator==(const PelmarRegisters&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarRegisters, directors, secretaries, members, pscs, directorsShareholdings, charges, text)
};
BOARDLYN_RECORD_HASH(PelmarRegisters)

struct PelmarObligation {
    QString id;
    QString title;
    QString regulator;
    QString cycle;

    bool operator==(const PelmarObligation&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarObligation, id, title, regulator, cycle)
};
BOARDLYN_RECORD_HASH(PelmarObligation)

struct PelmarObligations {
    QList<PelmarObligation> applicable;
    QList<QString> missing;

    bool operator==(const PelmarObligations&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarObligations, applicable, missing)
};
BOARDLYN_RECORD_HASH(PelmarObligations)

struct PelmarInstrument {
    QString id;
    QString name;
    std::optional<QString> focus;

    bool operator==(const PelmarInstrument&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarInstrument, id, name, focus)
};
BOARDLYN_RECORD_HASH(PelmarInstrument)

struct PelmarPolicyKind {
    QString kind;
    QString title;
    QList<QString> sections;

    bool operator==(const PelmarPolicyKind&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarPolicyKind, kind, title, sections)
};
BOARDLYN_RECORD_HASH(PelmarPolicyKind)

struct PelmarSector {
    QString id; // the sector's key, not an identity
    QString label;

    bool operator==(const PelmarSector&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarSector, id, label)
};
BOARDLYN_RECORD_HASH(PelmarSector)

struct PelmarPolicyCatalog {
    QList<PelmarPolicyKind> kinds;
    QList<PelmarSector> sectors;

    BOARDLYN_JSON_FIELDS(PelmarPolicyCatalog, kinds, sectors)
};

struct PelmarPolicy {
    QString id;
    QString kind;
    QString title;
    QString status;
    QString content;
    QList<PelmarInstrument> instruments;
    std::optional<QString> adoptedOn;

    bool operator==(const PelmarPolicy&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarPolicy, id, kind, title, status, content, instruments, adoptedOn)
};
BOARDLYN_RECORD_HASH(PelmarPolicy)

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(PelmarPerson)
BOARDLYN_JSON_EXTERN(PelmarPersonIn)
BOARDLYN_JSON_EXTERN(PelmarRegister)
BOARDLYN_JSON_EXTERN(PelmarCharge)
BOARDLYN_JSON_EXTERN(PelmarChargeRegister)
BOARDLYN_JSON_EXTERN(PelmarRegisters)
BOARDLYN_JSON_EXTERN(PelmarObligation)
BOARDLYN_JSON_EXTERN(PelmarObligations)
BOARDLYN_JSON_EXTERN(PelmarInstrument)
BOARDLYN_JSON_EXTERN(PelmarPolicyKind)
BOARDLYN_JSON_EXTERN(PelmarSector)
BOARDLYN_JSON_EXTERN(PelmarPolicyCatalog)
BOARDLYN_JSON_EXTERN(PelmarPolicy)
