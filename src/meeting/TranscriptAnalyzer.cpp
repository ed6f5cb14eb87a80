/*
 * Awaits the job client's analyze call and hands on its summary and action items; an exception
 * thrown there reaches the caller through co_await.
 */
#include "meeting/TranscriptAnalyzer.h"

#include "transcription/TranscriptionJobAPI.h"

QCoro::Task<MeetingAnalyzer::Analysis> TranscriptAnalyzer::analyze(QString title,
                                                                   QList<NativeTranscriptSegment> segments)
{
    QCoro::Task<TranscriptionAnalysis> asking = m_jobs.analyze(std::move(title), std::move(segments));
    const TranscriptionAnalysis answer = co_await asking;
    co_return Analysis{answer.summary, answer.actionItems};
}
