/*
 * Turns day strings and company facts into the wording shown on screen. Two readers serve it:
 * splitDay only cuts a text into pieces, for wording that repeats the day as written, while
 * readDay yields a real calendar date, for whatever has to be counted. dueText builds on daysUntil
 * and spanText, and factDisplayText passes facts shaped like days on to dayMonthYearText.
 */
#include "book/CompanyDayTexts.h"

#include "book/PelmarJurisdictions.h"
#include "platform/Graphemes.h"

#include <QRegularExpression>
#include <cmath>

namespace company {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A whole number with an optional sign and digits only.
std::optional<qint64> readWhole(const QString& piece)
{
    // Eighteen digits at most always fit a qint64, so the conversion below cannot overflow.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!whole.match(piece).hasMatch())
        return std::nullopt;
    return piece.toLongLong();
}

struct DayPieces {
    QString year;
    qint64 month = 0;
    qint64 day = 0;
};

// Three "-"-separated pieces (empty ones dropped), month 1 to 12; the day is not checked against the month.
std::optional<DayPieces> splitDay(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto month = readWhole(pieces.at(1));
    const auto day = readWhole(pieces.at(2));
    if (!month || !day || *month < 1 || *month > 12)
        return std::nullopt;
    return DayPieces{pieces.at(0), *month, *day};
}

QDate today(const Clock& clock)
{
    // The moment is moved into the clock's zone before its date is taken; otherwise, near
    // midnight, the neighbouring day could come out.
    return clock.now().toTimeZone(clock.timeZone()).date();
}

} // namespace

QDate readDay(const QString& text)
{
    static const QRegularExpression day(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const auto match = day.match(text);
    if (!match.hasMatch())
        return {};
    // A day the month lacks, such as "2024-02-30", matches the pattern but gives an invalid QDate,
    // which the callers here test with isValid().
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QString dayMonthYearText(const std::optional<QString>& text)
{
    if (!text)
        return {};
    // A text under ten characters is returned untouched, so "2024-3-5" is not reworded here,
    // although dayMonthParts splits it into "5" and "Mar".
    if (text->size() < 10)
        return *text;
    const auto pieces = splitDay(text->left(10));
    if (!pieces)
        return *text;
    return QString::number(pieces->day) + QLatin1Char(' ') + QLatin1String(kMonths[pieces->month - 1]) +
           QLatin1Char(' ') + pieces->year;
}

QPair<QString, QString> dayMonthParts(const QString& text)
{
    const auto pieces = splitDay(text.left(10));
    if (!pieces)
        return {};
    return {QString::number(pieces->day), QLatin1String(kMonths[pieces->month - 1])};
}

qint64 daysUntil(const QString& text, const Clock& clock)
{
    const QDate day = readDay(text.left(10));
    if (!day.isValid())
        return 0;
    // Counted in calendar days, so a change to or from summer time never shifts the count.
    return today(clock).daysTo(day);
}

QString spanText(qint64 days)
{
    if (days <= 60)
        return QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    // Months are rounded but years are cut down: 61 / 30.4 gives 2 months, 729 / 30.4 gives 24,
    // and 1094 / 365 gives 2 years.
    if (days < 730)
        return QString::number(qint64(std::round(double(days) / 30.4))) + QStringLiteral(" months");
    return QString::number(days / 365) + QStringLiteral(" years");
}

QString dueText(const QString& text, const Clock& clock)
{
    const qint64 d = daysUntil(text, clock);
    if (d == 0)
        return QStringLiteral("Due today");
    if (d == 1)
        return QStringLiteral("Due tomorrow");
    if (d < 0)
        return spanText(-d) + QStringLiteral(" overdue");
    // Here d is at least 2, so the plural holds; 61 goes on to spanText and reads "In 2 months".
    if (d <= 60)
        return QStringLiteral("In %1 days").arg(d);
    return QStringLiteral("In ") + spanText(d);
}

qint64 businessDaysUntil(const QString& text, const Clock& clock)
{
    const QDate target = readDay(text.left(10));
    if (!target.isValid())
        return 0;
    const QDate start = today(clock);
    const qint64 span = start.daysTo(target);
    if (span <= 0)
        return 0;
    // Whole weeks hold five weekdays each; the days left over are counted one by one.
    qint64 count = (span / 7) * 5;
    // From a Friday to the Tuesday eleven days later, one whole week gives 5 and moves day to the
    // next Friday; the loop then passes Saturday and Sunday and adds Monday and Tuesday, making 7.
    // Public holidays count like other weekdays.
    QDate day = start.addDays((span / 7) * 7);
    while (day < target) {
        day = day.addDays(1);
        if (day.dayOfWeek() < 6)
            ++count;
    }
    return count;
}

QString factDisplayText(const std::optional<PelmarFact>& fact, const QString& key,
                        const std::optional<PelmarJurisdiction>& jurisdiction, const PelmarJurisdictions* store)
{
    if (!fact)
        return {};
    if (const bool* flag = fact->value.flag())
        return *flag ? QStringLiteral("Yes") : QStringLiteral("No");
    const QString v = fact->value.text();

    if (key == QLatin1String("company_type")) {
        // With a rule book at hand this falls through only for an empty type, as companyTypeLabel
        // makes a name for unlisted ids too.
        if (jurisdiction) {
            if (const auto label = jurisdiction->companyTypeLabel(v))
                return *label;
        }
        return QString(v).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    if (key == QLatin1String("country")) {
        if (store) {
            if (const auto found = store->jurisdiction(v))
                return found->name;
        }
        return v;
    }
    if (key == QLatin1String("registry_status"))
        return v == QLatin1String("active") ? QStringLiteral("Active") : QStringLiteral("Inactive");
    if (key == QLatin1String("last_return_year"))
        return QStringLiteral("For ") + v;
    if (key == QLatin1String("rc_number"))
        return (jurisdiction ? jurisdiction->number.shortName : QStringLiteral("RC")) + QLatin1Char(' ') + v;

    static const QRegularExpression isoDay(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (isoDay.match(v).hasMatch())
        return dayMonthYearText(v);
    if (v.isEmpty())
        return v;
    // The rest is cut by the length of the original first character, since upper-casing can
    // lengthen it ("ß" becomes "SS").
    const QString first = Graphemes::left(v, 1);
    return first.toUpper() + v.mid(first.size());
}

} // namespace company
