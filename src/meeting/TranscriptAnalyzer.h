#pragma once
#include "meeting/MeetingSeams.h"

class TranscriptionJobAPI;

// The meeting page's analysis over the transcription job calls ("analyze"): the service reads the transcript and
// answers with a summary and action items. Errors are the job client's, with their texts.
class TranscriptAnalyzer final : public MeetingAnalyzer {
public:
    explicit TranscriptAnalyzer(TranscriptionJobAPI& jobs) : m_jobs(jobs) {}
    QCoro::Task<Analysis> analyze(QString title, QList<NativeTranscriptSegment> segments) override;

private:
    TranscriptionJobAPI& m_jobs;
};
