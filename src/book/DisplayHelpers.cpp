#include "book/DisplayHelpers.h"

#include "platform/Graphemes.h"
#include "platform/DisplayDates.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace book {

namespace {

// Strict day fields: Qt's own readers accept one-digit months and days and other leniencies.
std::optional<QDate> readDay(QStringView year, QStringView month, QStringView day)
{
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> readTime(QStringView hour, QStringView minute, QStringView second, int ms = 0)
{
    const QTime time(hour.toInt(), minute.toInt(), second.toInt(), ms);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> readDayAtNoon(const QString& text, const QTimeZone& zone)
{
    const QDate day = parseISODay(text);
    if (!day.isValid())
        return std::nullopt;
    // Noon keeps the day the same in every nearby zone; counted from the day's real start on summer-time days.
    return day.startOfDay(zone).addSecs(43200);
}

// An internet date-time (RFC 3339): the zone designator is required, a fraction of a second is not.
std::optional<QDateTime> readInternetDateTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})\\z"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto day = readDay(match.capturedView(1), match.capturedView(2), match.capturedView(3));
    int ms = 0;
    if (match.hasCaptured(7))
        ms = match.captured(7).leftJustified(3, QLatin1Char('0'), true).toInt();
    const auto time = readTime(match.capturedView(4), match.capturedView(5), match.capturedView(6), ms);
    if (!day || !time)
        return std::nullopt;
    const QStringView zone = match.capturedView(8);
    int offset = 0;
    if (zone != u"Z") {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    return QDateTime(*day, *time, QTimeZone(offset)).toUTC();
}

std::optional<QDateTime> readZonelessPrefix(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\z"));
    const auto match = pattern.match(text.left(19));
    if (!match.hasMatch())
        return std::nullopt;
    const auto day = readDay(match.capturedView(1), match.capturedView(2), match.capturedView(3));
    const auto time = readTime(match.capturedView(4), match.capturedView(5), match.capturedView(6));
    if (!day || !time)
        return std::nullopt;
    return QDateTime(*day, *time, QTimeZone::utc());
}

const QLocale& displayLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

// A whole number of ASCII digits; nullopt when it does not fit.
std::optional<qint64> readDigits(QStringView digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// total * 60 + piece, or nullopt on overflow.
std::optional<qint64> foldSixty(qint64 total, qint64 piece)
{
    qint64 product = 0;
    qint64 sum = 0;
    if (__builtin_mul_overflow(total, qint64(60), &product) || __builtin_add_overflow(product, piece, &sum))
        return std::nullopt;
    return sum;
}

// h * 3600 + m * 60 + s; 0 when the total does not fit.
qint64 totalSeconds(qint64 hours, qint64 minutes, qint64 seconds)
{
    const auto hm = foldSixty(hours, minutes);
    if (!hm)
        return 0;
    const auto hms = foldSixty(*hm, seconds);
    return hms.value_or(0);
}

qint64 phraseSeconds(const QString& text)
{
    static const QRegularExpression phrase(
        QStringLiteral("(?:(\\d+)\\s*h)?\\s*(?:(\\d+)\\s*m(?:in)?)?\\s*(?:(\\d+)\\s*s)?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = phrase.match(text);
    if (!match.hasMatch())
        return 0;
    bool anyGroup = false;
    qint64 parts[3] = {0, 0, 0};
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) < 0)
            continue;
        anyGroup = true;
        parts[group - 1] = readDigits(match.capturedView(group)).value_or(0);
    }
    if (!anyGroup)
        return 0;
    return totalSeconds(parts[0], parts[1], parts[2]);
}

qint64 clockFormSeconds(const QString& text)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d+):(\\d{2})(?::(\\d{2}))?\\z"));
    const auto match = clock.match(text);
    if (!match.hasMatch())
        return -1;
    const auto first = readDigits(match.capturedView(1));
    const qint64 second = match.capturedView(2).toLongLong();
    if (!first)
        return 0;
    if (match.capturedStart(3) >= 0)
        return totalSeconds(*first, second, match.capturedView(3).toLongLong());
    return totalSeconds(0, *first, second);
}

} // namespace

std::optional<QDateTime> parseLenientDate(const QString& text, const Clock& clock)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 10)
        return readDayAtNoon(text, clock.timeZone());
    if (auto when = readInternetDateTime(text))
        return when;
    return readZonelessPrefix(text);
}

QString shortDateLabel(const QString& text, const Clock& clock)
{
    const auto when = parseLenientDate(text, clock);
    if (!when)
        return {};
    const QTimeZone zone = clock.timeZone();
    const QDateTime local = when->toTimeZone(zone);
    const bool thisYear = local.date().year() == clock.now().toTimeZone(zone).date().year();
    return displayLocale().toString(local, thisYear ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy"));
}

QString dayLabel(const QString& text, const Clock& clock)
{
    const auto when = parseLenientDate(text, clock);
    if (!when)
        return {};
    const QTimeZone zone = clock.timeZone();
    const QDate day = when->toTimeZone(zone).date();
    const QDate today = clock.now().toTimeZone(zone).date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return shortDateLabel(text, clock);
}

qint64 clockSeconds(const QString& text)
{
    static const QRegularExpression piecePattern(QStringLiteral("^[+-]?[0-9]+\\z"));
    const auto pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    qint64 total = 0;
    for (const QStringView piece : pieces) {
        if (!piecePattern.match(piece).hasMatch())
            return 0;
        const auto value = readDigits(piece);
        if (!value)
            return 0;
        const auto next = foldSixty(total, *value);
        if (!next)
            return 0;
        total = *next;
    }
    return total;
}

qint64 parseDurationSeconds(const QString& duration, const QString& lastTimestamp)
{
    if (!duration.isNull()) {
        qint64 seconds = clockFormSeconds(duration);
        if (seconds < 0)
            seconds = phraseSeconds(duration);
        if (seconds != 0)
            return seconds;
    }
    return lastTimestamp.isEmpty() ? 0 : clockSeconds(lastTimestamp);
}

QString durationText(const QString& duration, const QString& lastTimestamp)
{
    const qint64 seconds = parseDurationSeconds(duration, lastTimestamp);
    if (seconds < 1)
        return {};
    const qint64 minutes = std::max<qint64>(1, std::llround(double(seconds) / 60.0));
    if (minutes > 59)
        return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 min").arg(minutes);
}

QString companyMonogram(const QString& name)
{
    static const QRegularExpression formWords(QStringLiteral("\\b(ltd|limited|plc|llc|inc)\\b\\.?"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString rest = name;
    rest.remove(formWords);
    const QStringList words = rest.split(space, Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        letters += Graphemes::left(words.at(i), 1);
    if (letters.isEmpty())
        letters = Graphemes::left(name, 2);
    return letters.toUpper();
}

QString greetingText(const Clock& clock)
{
    const int hour = clock.now().toTimeZone(clock.timeZone()).time().hour();
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good morning,");
    if (hour >= 12 && hour <= 16)
        return QStringLiteral("Good afternoon,");
    return QStringLiteral("Good evening,");
}

} // namespace book
