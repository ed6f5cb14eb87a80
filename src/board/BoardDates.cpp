/*
 * Reads date texts, first as a zoned instant and then as a plain day, and formats dates for
 * display.
 */
#include "board/BoardDates.h"

#include "platform/DisplayDates.h"

#include <QRegularExpression>

std::optional<QDateTime> parseServerDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression zoned(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (zoned.match(*text).hasMatch()) {
        if (std::optional<QDateTime> instant = parseISODateTime(*text))
            return instant;
    }
    // Also reached when the pattern fits but the instant does not parse; the day may still be
    // readable.
    const QDate day = parseISODay(text->left(10));
    if (!day.isValid())
        return std::nullopt;
    return day.startOfDay();
}

QString formatDateGB(const QString& pattern, const QDateTime& date) { return formatDisplayDate(date, pattern); }
