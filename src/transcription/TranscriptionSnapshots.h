#pragma once
#include "transcription/ProductionTranscriptionSession.h"
#include "transcription/TranscriptionCheckpoint.h"

// What the pages are shown of a workflow at each point of its life.
namespace TranscriptionSnapshots {

TranscriptionSnapshot working(const TranscriptionCheckpoint& checkpoint, const NativeTranscriptionState& state);
TranscriptionSnapshot completed(const TranscriptionCheckpoint& checkpoint);
// A failure before any workflow was there to keep.
TranscriptionSnapshot failed(const QString& message, bool canResume = false);
// A run of the workflow that ended in a failure; a cancellation that failed may also be discarded.
TranscriptionSnapshot stopped(const TranscriptionCheckpoint& checkpoint, const QString& message, bool recoverable);
// A cancellation that could not even be recorded: it is offered again.
TranscriptionSnapshot cancellationNotSaved(const TranscriptionCheckpoint& checkpoint, const QString& message);
// The first state a run shows for the phase it starts in.
NativeTranscriptionState launchState(TranscriptionCheckpoint::Phase phase);

} // namespace TranscriptionSnapshots
