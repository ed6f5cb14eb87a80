#pragma once
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

class Clock;

// Reads a date-time the service sends. Tried in order: an internet date-time with an offset ("Z" or ±hh:mm), with
// or without fractional seconds; the same without an offset, or without seconds, read as UTC; last, the first ten
// characters as a "yyyy-MM-dd" day, giving midnight at the start of that day in the device's time zone. Absent when
// none of these reads the text. Strict: every form must match the whole text (the day form its first ten characters).
std::optional<QDateTime> parseISODateTime(const QString& text);

// A zone-less service date-time read as clock time in `zone` (none: the device's zone): exactly one of
// "yyyy-MM-ddTHH:mm:ss.SSSSSS" (six fraction digits), "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-dd" (the start of that day).
// Absent for any other text, a text with a zone included: callers try the zoned forms first.
std::optional<QDateTime> parseServerDateTime(const QString& text, const std::optional<QTimeZone>& zone = std::nullopt);

// How every page reads a service time: an internet date-time with a zone ("Z" or ±hh:mm), with or without a
// fraction of a second, else parseServerDateTime. Unlike parseISODateTime, zone-less text is local clock time.
std::optional<QDateTime> readServerDateTime(const QString& text, const std::optional<QTimeZone>& zone = std::nullopt);

// A date the service sends for a day or a moment: an internet date-time with a zone ("Z" or ±hh:mm, with or
// without a fraction of a second) is that instant; any other text is read by its first ten characters as a
// "yyyy-MM-dd" day, its first moment in `zone`, so a zone-less time of day is ignored. Absent when neither reads.
std::optional<QDateTime> readInstantOrDay(const std::optional<QString>& text, const QTimeZone& zone);

// Exactly "yyyy-MM-dd" with Western digits naming a real calendar day; any other text gives an invalid date.
QDate parseISODay(const QString& text);

// The "yyyy-MM-dd" local day of a service date-time (with or without fractional seconds or zone) in the clock's
// zone; today when the text is absent or does not read.
QString formatServerDay(const std::optional<QString>& text, const Clock& clock);

// `date` in the device's time zone, as British English text, by a Unicode date pattern ("d MMM yyyy", "HH:mm",
// "EEE d MMM, HH:mm").
QString formatDisplayDate(const QDateTime& date, const QString& pattern);
// The same in `zone`, the clock's.
QString formatDisplayDate(const QDateTime& date, const QString& pattern, const QTimeZone& zone);
