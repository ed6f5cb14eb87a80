/*
 * Turns a transcription state and the time since transcribing began into the texts, percentage and
 * step shown to the user. The functions keep no state: the caller passes in both the start time
 * and the current time. percent and secondsLeft both work from a fixed 90-second estimate, and
 * estimateText words what secondsLeft returns.
 */
#include "transcription/TranscriptionProgress.h"

#include <algorithm>
#include <cmath>

namespace TranscriptionProgress {

using Kind = NativeTranscriptionState::Kind;

QString stepTitle(int index)
{
    switch (index) {
    case 0: return QStringLiteral("Recording saved");
    case 1: return QStringLiteral("Writing the transcript");
    case 2: return QStringLiteral("Telling speakers apart");
    default: return QStringLiteral("Ready for minutes");
    }
}

QString heading(const NativeTranscriptionState& state)
{
    if (state.kind == Kind::Failed)
        return QStringLiteral("Couldn\u2019t transcribe");
    if (state.kind == Kind::Uploading)
        return QStringLiteral("Uploading");
    return QStringLiteral("Transcribing");
}

bool showsPercent(const NativeTranscriptionState& state) { return state.kind != Kind::Failed; }

int percent(const NativeTranscriptionState& state, const std::optional<QDateTime>& transcribingSince,
            const QDateTime& now)
{
    switch (state.kind) {
    case Kind::Uploading: {
        // A value outside 0 to 1 is never published; it is held to the bar's ends all the same.
        const double share = std::isfinite(state.progress) ? std::clamp(state.progress, 0.0, 1.0) : 0.0;
        // Truncated, so 0.999 shows 99 and only a full share shows 100.
        return int(std::trunc(share * 100.0));
    }
    case Kind::Transcribing: {
        if (!transcribingSince)
            return 1;
        const double elapsed = double(transcribingSince->msecsTo(now)) / 1000.0;
        // At 45 seconds this gives 50; at 90 seconds it gives 100, which the clamp holds to 95
        // until the state itself changes. A clock set back gives a negative value, shown as 1.
        const long p = std::lround(elapsed / 90.0 * 100.0);
        return int(std::clamp<long>(p, 1, 95));
    }
    // Matches the cap above, so the bar does not move backwards when this state follows.
    case Kind::IdentifyingSpeakers: return 95;
    case Kind::Completed: return 100;
    case Kind::Failed:
    case Kind::Idle:
    case Kind::Cancelling: return 0;
    }
    return 0;
}

int currentStep(const NativeTranscriptionState& state)
{
    switch (state.kind) {
    case Kind::Uploading: return 0;
    case Kind::IdentifyingSpeakers: return 2;
    // One past the last step index, 3, so no step is left as the current one.
    case Kind::Completed: return 4;
    default: return 1;
    }
}

int secondsLeft(const std::optional<QDateTime>& transcribingSince, const QDateTime& now)
{
    // Whole seconds, rounded down: 30.9 seconds elapsed counts as 30 and leaves 60. Without a
    // start time the full 90 remain.
    const qint64 elapsed = transcribingSince ? transcribingSince->msecsTo(now) / 1000 : 0;
    return int(std::max<qint64>(0, 90 - elapsed));
}

QString estimateText(const NativeTranscriptionState& state, const std::optional<QDateTime>& transcribingSince,
                     const QDateTime& now)
{
    if (state.kind == Kind::Failed)
        return state.message;
    // With 90 seconds left, 1.5 rounds to "About 2 minutes"; 61 to 89 give "About 1 minute", and
    // 60 already counts as less than a minute.
    const int left = secondsLeft(transcribingSince, now);
    QString text;
    if (left == 0)
        text = QStringLiteral("Almost done.");
    else if (left <= 60)
        text = QStringLiteral("Less than a minute left.");
    else if (const long minutes = std::lround(double(left) / 60.0); minutes == 1)
        text = QStringLiteral("About 1 minute left.");
    else
        text = QStringLiteral("About %1 minutes left.").arg(minutes);
    return text + QStringLiteral(" You can leave this page; we\u2019ll let you know when it\u2019s ready.");
}

} // namespace TranscriptionProgress
