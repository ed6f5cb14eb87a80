#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Reads a date-time the service sends. Tried in order: an internet date-time with an offset ("Z" or ±hh:mm), with
// or without fractional seconds; the same without an offset, or without seconds, read as UTC; last, the first ten
// characters as a "yyyy-MM-dd" day, giving midnight at the start of that day in the device's time zone. Absent when
// none of these reads the text. Strict: every form must match the whole text (the day form its first ten characters).
std::optional<QDateTime> parseISODateTime(const QString& text);

// Exactly "yyyy-MM-dd" with Western digits naming a real calendar day; any other text gives an invalid date.
QDate parseISODay(const QString& text);

// `date` in the device's time zone, as British English text, by a Unicode date pattern ("d MMM yyyy", "HH:mm",
// "EEE d MMM, HH:mm").
QString formatDisplayDate(const QDateTime& date, const QString& pattern);
