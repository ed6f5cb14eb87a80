#pragma once
#include "transcription/TranscriptionRun.h"

// The start of a workflow: its recordings copied into the workflow's own folder, then a job and its multipart
// upload made for each part, recorded in the checkpoint before anything is sent into them.
class TranscriptionJobSetup {
public:
    explicit TranscriptionJobSetup(TranscriptionRunContext& context) : m_context(context) {}

    QCoro::Task<void> stageParts(TranscriptionRunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> createJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index);

private:
    TranscriptionRunContext& m_context;
};
