#pragma once
#include "transcription/TranscriptionRun.h"

class TranscriptionJobFollower;

// The end of a workflow whose parts all hold their transcripts: the parts merged into one (a merge asked for and
// never answered is checked first and asked again only when it did not happen), speakers named and the analysis
// added, each asked at most once.
class TranscriptionFinisher {
public:
    TranscriptionFinisher(TranscriptionRunContext& context, TranscriptionJobFollower& follower)
        : m_context(context), m_follower(follower)
    {
    }

    // Leaves the final result in the working checkpoint, saved.
    QCoro::Task<void> finishWorkflow(TranscriptionRunPtr run, TranscriptionCheckpoint& working);

private:
    QCoro::Task<void> mergeParts(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                 QList<NativeTranscriptionResult> results);
    QCoro::Task<void> identifySpeakers(TranscriptionRunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> analyze(TranscriptionRunPtr run, TranscriptionCheckpoint& working);

    TranscriptionRunContext& m_context;
    TranscriptionJobFollower& m_follower;
};
