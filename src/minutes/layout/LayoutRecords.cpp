/*
 * Turns a minutes format into its display name and its meeting kind, and tells whether a header or
 * footer has anything to show.
 */
#include "minutes/layout/LayoutRecords.h"

bool LetterheadPart::isEmpty() const
{
    // An absent list counts the same as an empty one.
    return !band && (!images || images->isEmpty()) && (!lines || lines->isEmpty());
}

// minutesFormatForTemplate matches on this exact text, so the four names must stay distinct.
QString minutesFormatName(MinutesFormat format)
{
    switch (format) {
    case MinutesFormat::committee: return QStringLiteral("Committee Meeting Template");
    case MinutesFormat::board: return QStringLiteral("Board Meeting Template");
    case MinutesFormat::agm: return QStringLiteral("General Meeting Template");
    case MinutesFormat::summary: return QStringLiteral("Summary Minutes Template");
    }
    return {};
}

QString minutesFormatMeetingKind(MinutesFormat format)
{
    switch (format) {
    case MinutesFormat::committee: return QStringLiteral("committee");
    case MinutesFormat::board: return QStringLiteral("board");
    case MinutesFormat::agm: return QStringLiteral("general");
    case MinutesFormat::summary: return QStringLiteral("summary");
    }
    return {};
}
