#pragma once
#include "book/records/PeopleRecords.h"
#include "platform/Clock.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// What the people tab, its rows and its sheets derive from a company's people: pure functions, no state.
namespace people {

// Today on the clock, in the clock's zone, as "yyyy-MM-dd".
QString todayISO(const Clock& clock = Clock::system());

// A decimal number typed or stored as text: the whole text must be [+-]digits[.digits][e[+-]digits] (or .digits),
// finite. Blanks, grouping separators, "nan", "inf" and hexadecimal give none.
std::optional<double> readNumber(const QString& text);

// A number of shares as the user's locale writes whole numbers ("1,250"); halves round to the even neighbour.
QString shareCountText(double shares);

// The avatar's initials: ASCII letters only, the first of the first and of the last word; "·" for none.
QString personInitials(const QString& name);

// The role sections of the tab, in order: (role id, title).
const QList<QPair<QString, QString>>& peopleSections();

// The people still in office, and the former ones (any cessation, an empty one too), in the record's order.
QList<PelmarPerson> currentPeople(const QList<PelmarPerson>& people);
QList<PelmarPerson> pastPeople(const QList<PelmarPerson>& people);
// Shares held by the current members; a member without shares counts 0.
double totalShares(const QList<PelmarPerson>& current);

// "1,000 ordinary shares · interest · amount · since 5 Apr 2021".
QString personDetailText(const PelmarPerson& person);
// "25%", "33.3%"; none when there is no total or the person holds no counted shares.
std::optional<QString> sharePercentText(const std::optional<double>& shares, double total);

// The add-person form as typed.
struct AddPersonForm {
    QString role = QStringLiteral("director");
    QString name;
    QString since;
    QString shares;
    QString shareClass = QStringLiteral("ordinary");
    QString interest;
    QString email;
    QString isNew = QStringLiteral("existing");
};
bool isOfficerRole(const QString& role);
// Why the form cannot be added yet, shown under its field; none when nothing typed is wrong.
std::optional<QString> addPersonSharesHint(const AddPersonForm& form);
// What the date field says while a new appointment has no date: the one thing Add then waits for.
std::optional<QString> addPersonDateProblem(const AddPersonForm& form);
bool canAddPerson(const AddPersonForm& form);
PelmarPersonIn addPersonBody(const AddPersonForm& form);

// The transfer's limits: `typed` must read as a number above 0 and no more than `held`, to a named recipient.
bool canTransfer(const QString& typed, double held, const QString& to);
std::optional<QString> transferSharesHint(const QString& typed, double held);

// The person with only the e-mail changed: set when `email` (trimmed of spaces and tabs) has text, else removed.
PelmarMeta metaWithEmail(const std::optional<PelmarMeta>& meta, const QString& email);

} // namespace people
