#pragma once
// A company as the service derives it from its record: the book's company and the parts kept beside it (people,
// transfers, charges, filings, deadlines). Registers come from the people, transfers and charges; the deadlines from
// the filings still to file and the rows kept beside them; the standing, the next deadline and the attention items
// from those deadlines; the board from the directors. Derived at every read, so a change shows everywhere at once.
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace standin {

// The company's deadlines: one per filing still to file that has a due day (its level from `today`: "exposed" once
// overdue, "due" within 30 days, else "review") and the rows kept beside them less those naming a filing (their
// levels also from `today`), soonest first; with no filing in the record, the kept rows as kept.
QJsonArray recordDeadlines(const QJsonObject& extras, const QDate& today);
// The company as the book lists and the page opens it. Where its record holds filings with due days, the standing
// says what is overdue or near (reasons about those filings from before are replaced), its exposure is the penalty
// of an overdue filing, and the next deadline is the record's soonest; where it holds people, "directors" counts the
// current ones.
QJsonObject companyFromRecord(const QJsonObject& company, const QJsonObject& extras, const QDate& today);
// What the record adds to the book's attention list: each deadline overdue or due soon.
QJsonArray recordAttention(const QJsonObject& company, const QJsonObject& extras, const QDate& today);
// The current directors and secretaries, in the record's order: who sits on the board and its portal.
QJsonArray boardPeople(const QJsonObject& extras);
// The year an annual return is for: its "year", else the year before its due day.
int returnYear(const QJsonObject& filing);

} // namespace standin
