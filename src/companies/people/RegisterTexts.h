#pragma once
#include "book/JurisdictionRecords.h"
#include "book/PeopleCalls.h"
#include "book/records/PeopleRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the registers tab derives from the registers the service keeps: the five registers in order, a person's
// four cells, and the register of charges' texts and states.
namespace registers {

struct RegisterKind {
    QString key;
    QString fallbackTitle;
    QString secondHeading;
};
const QList<RegisterKind>& registerKinds();
bool isHoldingRegister(const QString& key);

// The rule book's title and citation of a register, else the fallback title and no citation.
QString registerTitle(const std::optional<PelmarJurisdiction>& rules, const QString& key, const QString& fallback);
std::optional<QString> registerCite(const std::optional<PelmarJurisdiction>& rules, const QString& key);

// Name, the register's second column, from and to.
QStringList personCells(const PelmarPerson& person, const QString& key);

// "Chargee · amount", leaving out what is absent or empty; "—" for neither.
QString chargeParties(const PelmarCharge& charge);
struct ChargeState {
    QString status;
    bool muted = false;
    bool offersRegistered = false;
    bool offersSatisfied = false;
};
ChargeState chargeState(const PelmarCharge& charge);
// The rule book's registry, or "the registry" without one.
QString registryName(const std::optional<PelmarJurisdiction>& rules);
// "R" for rand, else "₦".
QString currencySign(const std::optional<PelmarJurisdiction>& rules);
// The add-charge body: texts trimmed of spaces and tabs, empty ones left out; the date as picked.
pelmar::ChargeBody chargeBody(const QString& description, const QString& chargee, const QString& amount,
                              const QString& created);

} // namespace registers
