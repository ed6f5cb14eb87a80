#pragma once
#include "transcription/TranscriptRecord.h"

#include <QList>
#include <QString>
#include <optional>

class Clock;

// The clock time of a service date as "HH:mm" in the device's zone; "" when absent or unreadable.
QString clockTimeLabel(const std::optional<QString>& createdAt);

// A transcript source in one line: its day, clock time, length and number of speakers, the empty ones left out,
// joined by " · ".
QString sourceMetaLine(const std::optional<QString>& createdAt, const std::optional<QString>& duration,
                       const QList<NativeTranscriptSegment>& segments, const Clock& clock);

// The length of a meeting from its duration text, else its last line's time stamp ("" under a second).
QString meetingDurationText(const std::optional<QString>& duration, const QList<NativeTranscriptSegment>& segments);
