/*
 * Turns people records and typed form text into what the people tab shows and sends. Typed numbers
 * go through readNumber(), so the hints, the checks that allow an action and the request body
 * agree on what counts as a number. The add-person and transfer checks decide whether a form may
 * be sent; addPersonBody() and metaWithEmail() then build the data without repeating those checks.
 */
#include "companies/people/PeopleTexts.h"

#include "book/PersonRoleLabels.h"
#include "book/CompanyDayTexts.h"
#include "platform/Graphemes.h"
#include "platform/TextTrim.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace people {

// The zone decides the day: 23:30 UTC on 4 April is already 5 April on a clock two hours ahead.
QString todayISO(const Clock& clock)
{
    return clock.now().toTimeZone(clock.timeZone()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// "5.", ".5" and "1e3" are read; "1,000", "1 000" and an empty text give none.
std::optional<double> readNumber(const QString& text)
{
    static const QRegularExpression grammar(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    // \d would take any script's digits; the strict form is ASCII only.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    if (!grammar.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The grammar sets no limit on size: "1e999" matches it but does not fit in a double, and is
    // refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString shareCountText(double shares)
{
    if (!std::isfinite(shares))
        return QString::number(shares, 'f', 0);
    // 2.5 becomes 2 and 3.5 becomes 4.
    const double whole = std::nearbyint(shares); // the default rounding mode: halves to even
    // A qint64 ends a little above 9.22e18, and casting a larger double to it is undefined. Such
    // numbers are written without the locale's grouping.
    if (std::fabs(whole) >= 9.2e18)
        return QString::number(whole, 'f', 0);
    return QLocale().toString(qint64(whole));
}

QString personInitials(const QString& name)
{
    // Letters of any script with their accents count; anything else ("O'Brien", "Smith-Jones") parts words.
    QString letters = name;
    for (QChar& c : letters) {
        // A letter outside the basic plane is stored as two surrogates, neither of them a letter
        // by itself; blanking them would lose it. "O'Brien" becomes "O Brien".
        if (!c.isLetter() && !c.isMark() && !c.isSurrogate())
            c = QLatin1Char(' ');
    }
    const QString initials = Graphemes::initials(letters, {.lastWord = true});
    return initials.isEmpty() ? QStringLiteral("\u00B7") : initials;
}

const QList<QPair<QString, QString>>& peopleSections()
{
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const QList<QPair<QString, QString>> sections{
        {QStringLiteral("director"), QStringLiteral("Directors")},
        {QStringLiteral("secretary"), QStringLiteral("Company secretary")},
        {QStringLiteral("member"), QStringLiteral("Shareholders")},
        {QStringLiteral("psc"), QStringLiteral("Persons with significant control")},
    };
    return sections;
}

QList<PelmarPerson> currentPeople(const QList<PelmarPerson>& people)
{
    QList<PelmarPerson> out;
    for (const PelmarPerson& person : people) {
        if (!person.ceasedOn)
            out.append(person);
    }
    return out;
}

QList<PelmarPerson> pastPeople(const QList<PelmarPerson>& people)
{
    QList<PelmarPerson> out;
    for (const PelmarPerson& person : people) {
        if (person.ceasedOn)
            out.append(person);
    }
    return out;
}

double totalShares(const QList<PelmarPerson>& current)
{
    double total = 0;
    for (const PelmarPerson& person : current) {
        // Other roles are passed over even if their meta carries shares, so percentages are
        // measured against the shareholders alone.
        if (person.role == QLatin1String("member"))
            total += person.shares().value_or(0);
    }
    return total;
}

QString personDetailText(const PelmarPerson& person)
{
    QStringList pieces;
    if (const auto shares = person.shares())
        pieces << shareCountText(*shares) + QLatin1Char(' ') + person.shareClass() + QStringLiteral(" shares");
    for (const char* key : {"interest", "amount"}) {
        if (!person.meta)
            break;
        const auto it = person.meta->constFind(QString::fromLatin1(key));
        // A missing entry, or one without a text, adds no piece and so no stray separator.
        if (it == person.meta->cend())
            continue;
        if (const auto text = it->text())
            pieces << *text;
    }
    // A cessation replaces the appointment date: a former director shows "ceased ...", not both.
    if (person.ceasedOn)
        pieces << QStringLiteral("ceased ") + company::dayMonthYearText(person.ceasedOn);
    else if (person.appointedOn)
        pieces << QStringLiteral("since ") + company::dayMonthYearText(person.appointedOn);
    return pieces.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> sharePercentText(const std::optional<double>& shares, double total)
{
    // Written as !(total > 0) so that a NaN total is refused along with zero and negative ones.
    if (!shares || !(total > 0))
        return std::nullopt;
    const double p = *shares / total * 100;
    if (!std::isfinite(p))
        return std::nullopt;
    // Whole percentages lose their decimal: 250 of 1000 gives "25%", while 1 of 3 gives "33.3%".
    if (p == std::round(p))
        return QString::asprintf("%.0f%%", p);
    return QString::asprintf("%.1f%%", p);
}

bool isOfficerRole(const QString& role)
{
    return role == QLatin1String("director") || role == QLatin1String("secretary");
}

// "0" and "-5" give the hint. An empty field reads as no number and passes, because a shareholder
// may be added without a holding.
std::optional<QString> addPersonSharesHint(const AddPersonForm& form)
{
    if (form.role != QLatin1String("member"))
        return std::nullopt;
    const auto shares = readNumber(form.shares);
    if (shares && *shares <= 0)
        return QStringLiteral("Enter a number of shares above 0, or leave it empty.");
    return std::nullopt;
}

std::optional<QString> addPersonDateProblem(const AddPersonForm& form)
{
    // The date is required of a director or secretary marked "new"; an existing officer or another
    // role may go without one.
    if (isOfficerRole(form.role) && form.isNew == QLatin1String("new") && form.since.isEmpty())
        return QStringLiteral("Choose the date of the appointment.");
    return std::nullopt;
}

// Built on the same functions that produce the messages, so a form that shows a problem cannot be
// added.
bool canAddPerson(const AddPersonForm& form)
{
    if (trimSpacesAndTabs(form.name).isEmpty())
        return false;
    if (addPersonDateProblem(form))
        return false;
    // A holding of nothing or less is no holding: the register would show it.
    return !addPersonSharesHint(form);
}

PelmarPersonIn addPersonBody(const AddPersonForm& form)
{
    PelmarMeta meta;
    if (form.role == QLatin1String("member")) {
        // The share class is sent only together with a number; on its own it would describe no
        // holding.
        if (const auto shares = readNumber(form.shares)) {
            meta.insert(QStringLiteral("shares"), PelmarJSON(*shares));
            meta.insert(QStringLiteral("share_class"), PelmarJSON(form.shareClass));
        }
    }
    if (form.role == QLatin1String("psc") && !form.interest.isEmpty())
        meta.insert(QStringLiteral("interest"), PelmarJSON(form.interest));
    if (const QString email = trimSpacesAndTabs(form.email); !email.isEmpty())
        meta.insert(QStringLiteral("email"), PelmarJSON(email));
    PelmarPersonIn person;
    person.name = trimSpacesAndTabs(form.name);
    person.role = form.role;
    if (!form.since.isEmpty())
        person.appointedOn = form.since;
    person.meta = meta;
    // The same condition under which addPersonDateProblem() demands a date, so a form that passed
    // canAddPerson() has one whenever notify is set.
    person.notify = isOfficerRole(form.role) && form.isNew == QLatin1String("new");
    return person;
}

bool canTransfer(const QString& typed, double held, const QString& to)
{
    const auto n = readNumber(typed);
    // The whole holding may go: with 100 held, "100" passes while "100.5" and "0" do not.
    return n && *n > 0 && *n <= held && !trimSpacesAndTabs(to).isEmpty();
}

std::optional<QString> transferSharesHint(const QString& typed, double held)
{
    // An untouched field shows no complaint, though canTransfer() still refuses it.
    if (typed.isEmpty())
        return std::nullopt;
    const auto n = readNumber(typed);
    if (n && *n > 0 && *n <= held)
        return std::nullopt;
    // Comes before the general hint, which would otherwise ask for a number above 0, up to 0.
    if (!(held > 0))
        return QStringLiteral("No shares are recorded for this shareholder.");
    return QStringLiteral("Enter a number above 0, up to %1.").arg(shareCountText(held));
}

// Works on a copy and leaves the other entries alone. saveEmail() depends on this, since it sends
// the whole meta back and a dropped share count or interest would be lost.
PelmarMeta metaWithEmail(const std::optional<PelmarMeta>& meta, const QString& email)
{
    PelmarMeta out = meta.value_or(PelmarMeta());
    const QString trimmed = trimSpacesAndTabs(email);
    if (trimmed.isEmpty())
        out.remove(QStringLiteral("email"));
    else
        out.insert(QStringLiteral("email"), PelmarJSON(trimmed));
    return out;
}

} // namespace people
