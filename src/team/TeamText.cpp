/*
 * Makes the short texts on the team's faces: word pieces and letters from names, and days and
 * durations from the service's values. The date functions read their text through
 * readServerDateTime() and give the empty text when that fails. Those that compare with today take
 * the moment as an argument instead of reading a clock.
 */
#include "team/TeamText.h"

#include "platform/Graphemes.h"

#include <QRegularExpression>

namespace team {
namespace {
bool startsWithLetterOrNumber(const QString& piece)
{
    // Two UTF-16 units are taken because a character outside the basic plane is a surrogate pair;
    // toUcs4() joins it into one code point.
    const QList<uint> points = QStringView(piece).left(2).toUcs4();
    return !points.isEmpty() && QChar::isLetterOrNumber(char32_t(points.first()));
}
} // namespace

QStringList splitWords(const QString& text)
{
    static const QRegularExpression cuts(QStringLiteral("[\\s@.]+"));
    return text.split(cuts, Qt::SkipEmptyParts);
}

QString initials(const QString& text)
{
    return Graphemes::initials(text, {.cuts = QStringLiteral("@.")});
}

QString monogram(const QString& name)
{
    QString spaced = name;
    // A blank in place of "&" parts the words around it: "R&D Lab" becomes "R D Lab" and gives
    // "RD".
    spaced.replace(QLatin1Char('&'), QLatin1Char(' '));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString& piece : spaced.split(space, Qt::SkipEmptyParts))
        if (startsWithLetterOrNumber(piece))
            words.append(piece);
    // "Blue Harbour" gives "BH", "- Acme" gives "AC" as the dash is no word, and "!?" has no word
    // and stays "!?".
    QString letters;
    if (words.size() >= 2)
        letters = Graphemes::left(words.at(0), 1) + Graphemes::left(words.at(1), 1);
    else if (words.size() == 1)
        letters = Graphemes::left(words.at(0), 2);
    else
        letters = Graphemes::left(name, 2);
    return letters.toUpper();
}

} // namespace team

#include "platform/DisplayDates.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace team {

QString dateText(const std::optional<QString>& text, const QString& pattern)
{
    if (!text)
        return {};
    const std::optional<QDateTime> at = readServerDateTime(*text);
    return at ? formatDisplayDate(*at, pattern) : QString();
}

QString dayText(const QString& text, const QDateTime& now)
{
    const std::optional<QDateTime> at = readServerDateTime(text);
    if (!at)
        return {};
    // Local dates are compared, not hours: from 23:50 to 00:10 is one day, so "Yesterday". A time
    // ahead gives a negative count and falls through to "Today".
    const qint64 days = at->toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days >= 2)
        return formatDisplayDate(*at, QStringLiteral("d MMM"));
    return QStringLiteral("Today");
}

QString daysAgoText(const QString& text, const QDateTime& now)
{
    const std::optional<QDateTime> at = readServerDateTime(text);
    if (!at)
        return {};
    // 11 hours is 0.46 days and gives "today"; 36 hours is 1.5 and gives "2 days ago".
    const double days = std::round(double(at->msecsTo(now)) / 1000.0 / 86400.0);
    if (days <= 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("yesterday");
    return QString::number(qint64(days)) + QStringLiteral(" days ago");
}

QString durationText(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0 min");
    // Beyond what 64-bit whole numbers hold the figure is meaningless anyway: cap it.
    constexpr double kCap = 1e15;
    seconds = std::clamp(seconds, -kCap, kCap);
    if (seconds >= 3600) {
        // Counted in tenths of an hour: 5400 s is 15 tenths, "1.5 h"; 7200 s is 20, which divides
        // by ten and gives "2 h".
        const double tenths = std::round(seconds / 360.0);
        if (std::fmod(tenths, 10.0) == 0)
            return QString::number(qint64(tenths / 10)) + QStringLiteral(" h");
        return QString::number(tenths / 10.0, 'g', QLocale::FloatingPointShortest) + QStringLiteral(" h");
    }
    return QString::number(qint64(std::round(seconds / 60.0))) + QStringLiteral(" min");
}

} // namespace team
