#include "platform/DisplayDates.h"

#include "platform/Clock.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <memory>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace {
// Patterns end in \z, not $: a $ would also match before a final line break.

// Internet date-time with an offset, seconds required, fraction optional.
const QRegularExpression& withOffset()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})\z)"));
    return re;
}

// The same without an offset (read as UTC); seconds and fraction optional.
const QRegularExpression& withoutOffset()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]+))?)?\z)"));
    return re;
}

const QRegularExpression& dayOnly()
{
    static const QRegularExpression re(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})\z)"));
    return re;
}

int field(const QRegularExpressionMatch& m, int n) { return m.captured(n).toInt(); }

// Date and time of day from captures 1-7; invalid when a field is out of range.
QDateTime wallTime(const QRegularExpressionMatch& m)
{
    const QDate date(field(m, 1), field(m, 2), field(m, 3));
    const int hour = field(m, 4), minute = field(m, 5);
    const int second = m.hasCaptured(6) ? field(m, 6) : 0;
    // Milliseconds from the first three fraction digits; finer digits are dropped.
    const int ms = m.hasCaptured(7) ? m.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return {};
    return QDateTime(date, QTime(hour, minute, second, ms), Qt::UTC);
}

std::optional<int> offsetSeconds(QStringView text)
{
    if (text == u"Z")
        return 0;
    const int hours = text.mid(1, 2).toInt();
    const int minutes = text.mid(4, 2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return text.front() == u'-' ? -seconds : seconds;
}

// An internet date-time with an offset as its instant; absent when the text is not one or a field is out of range.
std::optional<QDateTime> zonedInstant(const QString& text)
{
    const auto m = withOffset().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDateTime wall = wallTime(m);
    const auto offset = offsetSeconds(m.capturedView(8));
    if (!wall.isValid() || !offset)
        return std::nullopt;
    return wall.addSecs(-*offset);
}

// `date` as British English text by a Unicode pattern, `offsetMs` from UTC.
QString formatAtOffset(const QDateTime& date, const QString& pattern, int offsetMs)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString icuPattern(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
    icu::SimpleDateFormat formatter(icuPattern, icu::Locale("en_GB"), status);
    if (U_FAILURE(status))
        return {};
    formatter.adoptTimeZone(new icu::SimpleTimeZone(offsetMs, icu::UnicodeString(u"shown")));
    icu::UnicodeString out;
    formatter.format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace

std::optional<QDateTime> parseISODateTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;

    if (const std::optional<QDateTime> instant = zonedInstant(text))
        return instant;
    if (const auto m = withoutOffset().match(text); m.hasMatch()) {
        const QDateTime wall = wallTime(m);
        if (wall.isValid())
            return wall;
    }
    // The first moment of the day in the device's zone (midnight, or later when a clock change skips it).
    if (const QDate day = parseISODay(text.left(10)); day.isValid())
        return day.startOfDay(Qt::LocalTime).toUTC();
    return std::nullopt;
}

std::optional<QDateTime> parseServerDateTime(const QString& text, const std::optional<QTimeZone>& zone)
{
    static const QRegularExpression plain(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{6}))?)?\z)"));
    const auto m = plain.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(field(m, 1), field(m, 2), field(m, 3));
    if (!date.isValid())
        return std::nullopt;
    if (!m.hasCaptured(4))
        return zone ? date.startOfDay(*zone).toUTC() : date.startOfDay(Qt::LocalTime).toUTC();
    const QTime time(field(m, 4), field(m, 5), field(m, 6), m.hasCaptured(7) ? m.captured(7).left(3).toInt() : 0);
    if (!time.isValid())
        return std::nullopt;
    const QDateTime local = zone ? QDateTime(date, time, *zone) : QDateTime(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

std::optional<QDateTime> readServerDateTime(const QString& text, const std::optional<QTimeZone>& zone)
{
    if (withOffset().match(text).hasMatch())
        return zonedInstant(text);
    return parseServerDateTime(text, zone);
}

std::optional<QDateTime> readInstantOrDay(const std::optional<QString>& text, const QTimeZone& zone)
{
    if (!text)
        return std::nullopt;
    if (const std::optional<QDateTime> instant = zonedInstant(*text))
        return instant;
    const QDate day = parseISODay(text->left(10));
    if (!day.isValid())
        return std::nullopt;
    return day.startOfDay(zone).toUTC();
}

QDate parseISODay(const QString& text)
{
    const auto m = dayOnly().match(text);
    return m.hasMatch() ? QDate(field(m, 1), field(m, 2), field(m, 3)) : QDate();
}

QString formatDisplayDate(const QDateTime& date, const QString& pattern)
{
    if (!date.isValid())
        return {};
    // The device's zone as Qt sees it, at this instant: ICU caches its own idea of the zone, Qt follows TZ.
    return formatAtOffset(date, pattern, date.toLocalTime().offsetFromUtc() * 1000);
}

QString formatDisplayDate(const QDateTime& date, const QString& pattern, const QTimeZone& zone)
{
    if (!date.isValid())
        return {};
    return formatAtOffset(date, pattern, zone.offsetFromUtc(date) * 1000);
}

QString formatServerDay(const std::optional<QString>& text, const Clock& clock)
{
    const QTimeZone zone = clock.timeZone();
    QDateTime instant = clock.now();
    if (text) {
        if (const std::optional<QDateTime> read = readServerDateTime(*text, zone))
            instant = *read;
    }
    return instant.toTimeZone(zone).date().toString(Qt::ISODate);
}
