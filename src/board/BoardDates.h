#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Dates of the board screens. A date-time with a zone ("Z" or an offset, with or without a fraction of a second)
// is that instant; any other text is read by its first ten characters as a day ("yyyy-MM-dd"), giving midnight of
// that day on the device's clock, so a zone-less time of day is ignored. Absent when neither reads.
std::optional<QDateTime> parseServerDate(const std::optional<QString>& text);

// `date` on the device's clock in British English, by a Unicode pattern ("EEE, d MMMM yyyy 'at' HH:mm", "d MMM yyyy").
QString formatDateGB(const QString& pattern, const QDateTime& date);
