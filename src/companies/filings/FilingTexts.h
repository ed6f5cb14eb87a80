#pragma once
#include "book/CompanyCalls.h"
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "platform/Clock.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

// What the filings tab and its sheets derive from a company's filings and rule book: pure functions, no state.
namespace filings {

// The rule book's label of a filing kind; without a rule book the id with spaces for "_", and without a matching
// entry the same in title case ("Annual Return").
QString kindLabel(const QString& kind, const std::optional<PelmarJurisdiction>& rules);
// The registry's name, or `fallback` without a rule book.
QString registryName(const std::optional<PelmarJurisdiction>& rules, const QString& fallback = QStringLiteral("registry"));

// Drafts by due date (undated last, equal dates in the record's order) and the filed ones in the record's order.
QList<PelmarFiling> toFile(const QList<PelmarFiling>& all);
QList<PelmarFiling> filed(const QList<PelmarFiling>& all);

// How a draft reads: "File by 5 Mar 2025 · " then the due wording (its own colour), or "Prepared 5 Mar 2025".
struct DraftLine {
    QString lead;
    QString due; // empty without a due date
    bool overdue = false;
};
DraftLine draftLine(const PelmarFiling& filing, const Clock& clock = Clock::system());
// "Filed 3 Mar 2025 by Ada · Ref RC-1".
QString filedLine(const PelmarFiling& filing);

// The registry's portal when its address is a web address (http or https); none otherwise.
std::optional<QUrl> portalUrl(const std::optional<PelmarJurisdiction>& rules);

// The filing kinds by group, the groups in the order each first occurs, the kinds in the rule book's order.
QList<QPair<QString, QList<PelmarJurisdiction::FilingKind>>> kindGroups(const std::optional<PelmarJurisdiction>& rules);

// The prepare form as typed.
struct PrepareForm {
    QString person;
    QString change = QStringLiteral("appointed");
    QString effective;
    QString detail;
};
// Every need of the kind is filled (a need the form does not know never blocks).
bool kindReady(const PelmarJurisdiction::FilingKind& kind, const PrepareForm& form);
pelmar::FilingBody prepareBody(const PelmarJurisdiction::FilingKind& kind, const PrepareForm& form);
pelmar::MarkFiledBody markFiledBody(const QString& by, const QString& on, const QString& ref);

} // namespace filings
