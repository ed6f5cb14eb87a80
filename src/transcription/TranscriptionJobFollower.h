#pragma once
#include "transcription/TranscriptionRun.h"

class TranscriptionJobSubmission;
struct TranscriptionJob;

// A part's job followed to its transcript: the status read at intervals (busy answers retried), an upload that
// stalled sent or submitted again from what the checkpoint holds, and the transcript recorded once it is there.
class TranscriptionJobFollower {
public:
    TranscriptionJobFollower(TranscriptionRunContext& context, TranscriptionJobSubmission& submission)
        : m_context(context), m_submission(submission)
    {
    }

    // Returns once the part's transcript is saved in the checkpoint.
    QCoro::Task<void> followJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);
    // The job's status, retried a few times while the service is busy or does not answer.
    QCoro::Task<TranscriptionJob> fetchJob(TranscriptionRunPtr run, QString jobID, QString ownerID);

private:
    void recordTranscript(const TranscriptionRun& run, TranscriptionCheckpoint& working, int index,
                          const TranscriptionJob& job);

    TranscriptionRunContext& m_context;
    TranscriptionJobSubmission& m_submission;
};
