#pragma once
#include "transcription/TranscriptionRun.h"

// A workflow cancelled: each part's upload stopped and aborted, its job cancelled on the service (a part that holds
// its transcript keeps it), then the staged audio and the checkpoint removed. A refusal leaves the checkpoint in its
// cancelling phase, so the cancellation can be tried again or the workflow discarded.
class TranscriptionCancellation {
public:
    explicit TranscriptionCancellation(TranscriptionRunContext& context) : m_context(context) {}

    QCoro::Task<void> runCancellation(TranscriptionRunPtr run, TranscriptionCheckpoint& working);

private:
    TranscriptionRunContext& m_context;
};
