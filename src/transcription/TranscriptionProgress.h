#pragma once
#include "transcription/TranscriptRecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the progress page derives from a transcription state and its own clock. The page remembers when it first saw
// the transcribing state; the estimate counts down 90 seconds from there.
namespace TranscriptionProgress {

inline constexpr int stepCount = 4;
QString stepTitle(int index); // "Recording saved", "Writing the transcript", "Telling speakers apart", "Ready for minutes"

QString heading(const NativeTranscriptionState& state);
bool showsPercent(const NativeTranscriptionState& state);
int percent(const NativeTranscriptionState& state, const std::optional<QDateTime>& transcribingSince,
            const QDateTime& now);
// 0 uploading, 2 identifying speakers, 4 completed (every step done), 1 otherwise.
int currentStep(const NativeTranscriptionState& state);
int secondsLeft(const std::optional<QDateTime>& transcribingSince, const QDateTime& now);
QString estimateText(const NativeTranscriptionState& state, const std::optional<QDateTime>& transcribingSince,
                     const QDateTime& now);

} // namespace TranscriptionProgress
