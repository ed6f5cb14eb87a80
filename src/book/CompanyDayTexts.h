#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/PelmarJSON.h"
#include "platform/Clock.h"

#include <QPair>
#include <QString>
#include <optional>

class PelmarJurisdictions;

// The short texts every company screen writes from the service's day strings and a company's facts: "5 Mar 2024",
// a calendar badge's two halves, day counts and due wording. Days are read from the first ten characters; "today"
// is the clock's date in the clock's zone, read afresh on every call. Nothing here fails: unreadable input gives the
// function's fallback.
namespace company {

// "5 Mar 2024" (fixed English month abbreviations); no text gives "", an unreadable text comes back unchanged.
QString dayMonthYearText(const std::optional<QString>& text);
// The badge halves ("5", "Mar"); two empty strings when the day does not read.
QPair<QString, QString> dayMonthParts(const QString& text);
// Calendar days from today to the day (negative in the past); 0 when the day does not read.
qint64 daysUntil(const QString& text, const Clock& clock = Clock::system());
// "Due today", "Due tomorrow", "In 12 days", "In 3 months", "45 days overdue".
QString dueText(const QString& text, const Clock& clock = Clock::system());
// "1 day", "60 days", "2 months" (61 to 729 days), "3 years" (730 and more).
QString spanText(qint64 days);
// Weekdays after today up to and including the day; 0 for today, a past day or an unreadable text.
qint64 businessDaysUntil(const QString& text, const Clock& clock = Clock::system());
// How the details card shows one fact. `store` names countries; null or empty shows the code itself.
QString factDisplayText(const std::optional<PelmarFact>& fact, const QString& key,
                        const std::optional<PelmarJurisdiction>& jurisdiction,
                        const PelmarJurisdictions* store = nullptr);

// The day of a "yyyy-MM-dd" text (months and days may have one digit); invalid when it is no calendar day.
QDate readDay(const QString& text);

} // namespace company
