#include "book/DisplayHelpers.h"

#include "platform/Graphemes.h"
#include "platform/DisplayDates.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace book {

namespace {

// The value of the `count` ASCII digits at `at`; none when the text is shorter or any of them is not one.
std::optional<int> digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    if (at < 0 || count < 1 || at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// How many ASCII digits run from `at`.
qsizetype digitRun(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return end - at;
}

// "YYYY-MM-DDTHH:MM:SS" at the start of `text`, as a strict day and time (Qt's own readers accept one-digit months
// and days and other leniencies); none when the fields are not all there or name no real day or time.
std::optional<std::pair<QDate, QTime>> readDayAndTime(QStringView text, int ms = 0)
{
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != u'-' || text[7] != u'-'
        || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair{date, time};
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
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM), the whole text.
    qsizetype at = 19;
    int ms = 0;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype digits = digitRun(text, at + 1);
        if (digits == 0)
            return std::nullopt;
        // Milliseconds: the first three digits, a shorter fraction read as tenths or hundredths.
        ms = *digitsAt(text, at + 1, std::min<qsizetype>(digits, 3));
        for (qsizetype shorter = digits; shorter < 3; ++shorter)
            ms *= 10;
        at += 1 + digits;
    }
    const auto dayAndTime = readDayAndTime(text, ms);
    if (!dayAndTime)
        return std::nullopt;
    const QStringView zone = QStringView(text).mid(at);
    int offset = 0;
    if (zone != u"Z") {
        const auto hours = digitsAt(zone, 1, 2), minutes = digitsAt(zone, 4, 2);
        if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || zone[3] != u':' || !hours || !minutes
            || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offset = (*hours * 3600 + *minutes * 60) * (zone[0] == u'-' ? -1 : 1);
    }
    // Counted from UTC: Qt's offset zones stop at 14 hours, the format's offsets do not.
    return QDateTime(dayAndTime->first, dayAndTime->second, QTimeZone::utc()).addSecs(-offset);
}

std::optional<QDateTime> readZonelessPrefix(const QString& text)
{
    const auto dayAndTime = readDayAndTime(QStringView(text).left(19));
    if (!dayAndTime)
        return std::nullopt;
    return QDateTime(dayAndTime->first, dayAndTime->second, QTimeZone::utc());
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

// "M:SS" or "H:MM:SS" (any number of digits first), the whole text; -1 when it is not in that form.
qint64 clockFormSeconds(const QString& text)
{
    const qsizetype lead = digitRun(text, 0);
    const auto second = digitsAt(text, lead + 1, 2);
    if (lead == 0 || !second || text[lead] != u':')
        return -1;
    const auto first = readDigits(QStringView(text).left(lead));
    if (text.size() == lead + 3)
        return first ? totalSeconds(0, *first, *second) : 0;
    const auto third = digitsAt(text, lead + 4, 2);
    if (text.size() != lead + 6 || text[lead + 3] != u':' || !third)
        return -1;
    return first ? totalSeconds(*first, *second, *third) : 0;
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
    const auto pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    qint64 total = 0;
    for (const QStringView piece : pieces) {
        const qsizetype sign = piece.startsWith(u'+') || piece.startsWith(u'-') ? 1 : 0;
        if (piece.size() == sign || digitRun(piece, sign) != piece.size() - sign)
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
