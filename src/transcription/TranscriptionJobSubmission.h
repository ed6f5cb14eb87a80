#pragma once
#include "transcription/TranscriptionRun.h"

// A part's way into its job: the recording sent into the job's multipart upload by a child task the run watches,
// the upload completed, and the job submitted. Each answer is saved before the next request, each request flagged
// before it is sent, so a resume never sends, completes or submits twice.
class TranscriptionJobSubmission {
public:
    explicit TranscriptionJobSubmission(TranscriptionRunContext& context) : m_context(context) {}

    // Sends the saved plan (again, on a resume), then completes and submits.
    QCoro::Task<void> runUpload(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);
    QCoro::Task<void> completeUpload(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index);
    QCoro::Task<void> submitJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);

private:
    TranscriptionRunContext& m_context;
};
