/*
 * Builds the short texts that describe a transcript source from its stored date, duration and
 * segments. An absent or unreadable date gives an empty clock time, and sourceMetaLine drops empty
 * parts before joining, so no separator stands beside a gap.
 */
#include "minutes/generation/SourceTexts.h"

#include "book/DisplayHelpers.h"
#include "platform/Clock.h"
#include "platform/DisplayDates.h"

#include <QSet>

QString clockTimeLabel(const std::optional<QString>& createdAt)
{
    if (!createdAt)
        return {};
    const std::optional<QDateTime> date = readServerDateTime(*createdAt);
    return date ? formatDisplayDate(*date, QStringLiteral("HH:mm")) : QString();
}

QString meetingDurationText(const std::optional<QString>& duration, const QList<NativeTranscriptSegment>& segments)
{
    // The emptiness test comes first because constLast must not be called on an empty list.
    return book::durationText(duration.value_or(QString()),
                              segments.isEmpty() ? QString() : segments.constLast().timestamp);
}

QString sourceMetaLine(const std::optional<QString>& createdAt, const std::optional<QString>& duration,
                       const QList<NativeTranscriptSegment>& segments, const Clock& clock)
{
    // A set, so a speaker with twenty segments counts once.
    QSet<QString> speakers;
    for (const NativeTranscriptSegment& segment : segments)
        speakers.insert(segment.speaker);
    QString speakerText;
    if (!speakers.isEmpty())
        speakerText = QStringLiteral("%1 speaker%2").arg(speakers.size()).arg(speakers.size() == 1 ? "" : "s");
    QStringList parts{book::shortDateLabel(createdAt.value_or(QString()), clock), clockTimeLabel(createdAt),
                      meetingDurationText(duration, segments), speakerText};
    // In Qt a null string equals an empty one, so this removes both kinds.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}
