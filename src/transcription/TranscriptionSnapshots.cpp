/*
 * Turns a checkpoint, or just an error message, into the snapshot that the pages draw. Every
 * builder starts from a default snapshot and fills in what its case needs, so a field it leaves
 * alone keeps its default. These are plain functions without shared state; stopped() builds on
 * working(), and the others stand alone.
 */
#include "transcription/TranscriptionSnapshots.h"

namespace {

const QString kSnapshotResume = QStringLiteral("Resume Transcription");
const QString kSnapshotRetryCancellation = QStringLiteral("Retry Cancellation");

QStringList snapshotFilenames(const TranscriptionCheckpoint& checkpoint)
{
    QStringList names;
    for (const TranscriptionCheckpoint::Part& part : checkpoint.parts)
        names.append(part.filename);
    return names;
}

} // namespace

namespace TranscriptionSnapshots {

using Phase = TranscriptionCheckpoint::Phase;
using Kind = NativeTranscriptionState::Kind;

TranscriptionSnapshot working(const TranscriptionCheckpoint& checkpoint, const NativeTranscriptionState& state)
{
    TranscriptionSnapshot next;
    next.state = state;
    next.filenames = snapshotFilenames(checkpoint);
    // Anything short of Completed still counts as a workflow to come back to, an unfinished
    // cancellation included.
    next.hasPendingWorkflow = checkpoint.phase != Phase::Completed;
    next.resumeTitle = checkpoint.phase == Phase::Cancelling ? kSnapshotRetryCancellation : kSnapshotResume;
    return next;
}

TranscriptionSnapshot completed(const TranscriptionCheckpoint& checkpoint)
{
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::of(Kind::Completed);
    next.result = checkpoint.finalResult;
    next.filenames = snapshotFilenames(checkpoint);
    return next;
}

TranscriptionSnapshot failed(const QString& message, bool canResume)
{
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::failed(message);
    next.canResume = canResume;
    return next;
}

// Starts from working() so that the file names, the pending flag and the resume title follow the
// phase, then adds the choices of a failure.
TranscriptionSnapshot stopped(const TranscriptionCheckpoint& checkpoint, const QString& message, bool recoverable)
{
    TranscriptionSnapshot next = working(checkpoint, NativeTranscriptionState::failed(message));
    next.canResume = recoverable;
    next.canDiscard = checkpoint.phase == Phase::Cancelling;
    return next;
}

TranscriptionSnapshot cancellationNotSaved(const TranscriptionCheckpoint& checkpoint, const QString& message)
{
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::failed(message);
    next.filenames = snapshotFilenames(checkpoint);
    next.hasPendingWorkflow = true;
    next.canResume = true;
    // Set outright instead of read from the phase: the cancellation was not recorded, so the
    // checkpoint may still hold an earlier phase.
    next.resumeTitle = kSnapshotRetryCancellation;
    return next;
}

NativeTranscriptionState launchState(Phase phase)
{
    switch (phase) {
    case Phase::Preparing: return NativeTranscriptionState::uploading(0);
    case Phase::Cancelling: return NativeTranscriptionState::of(Kind::Cancelling);
    // Phases other than the two above, Completed too, open as Transcribing.
    default: return NativeTranscriptionState::of(Kind::Transcribing);
    }
}

} // namespace TranscriptionSnapshots
