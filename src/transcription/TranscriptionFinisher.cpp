/*
 * Brings a run whose parts are transcribed to one final result, held in the checkpoint.
 * finishWorkflow collects the part results, takes a lone one as it is or has several merged, then
 * asks for speakers (single part only) and last for the analysis. Before each of these requests
 * the checkpoint is persisted with a phase or flag saying it was asked, so a resumed run knows
 * what may already have happened. A failed merge ends the workflow, while a failed speaker or
 * analysis request leaves the transcript as it was.
 */
#include "transcription/TranscriptionFinisher.h"

#include "transcription/TranscriptionJobAPI.h"
#include "transcription/TranscriptionJobFollower.h"

namespace {

// The name comes from the parts, not from the job: "a.mp3" and "b.mp3" give "a.mp3 + b.mp3". The
// rest, including the ID, is the merged job's.
NativeTranscriptionResult mergedTranscript(const TranscriptionJob& job, const QList<NativeTranscriptionResult>& results)
{
    NativeTranscriptionResult merged;
    merged.jobID = job.id;
    QStringList names;
    for (const NativeTranscriptionResult& result : results)
        names.append(result.filename);
    merged.filename = names.join(QStringLiteral(" + "));
    merged.segments = job.segments;
    merged.summary = job.summary;
    merged.actionItems = job.actionItems;
    merged.durationText = job.duration;
    return merged;
}

// The merged job holds every non-blank segment of the parts, in order, each tagged with its part's name.
bool isMergeOf(const TranscriptionJob& job, const QList<NativeTranscriptionResult>& results)
{
    QList<QPair<QString, QString>> expected;
    for (const NativeTranscriptionResult& result : results)
        for (const NativeTranscriptSegment& segment : result.segments)
            if (!segment.text.trimmed().isEmpty())
                expected.append({segment.text, result.filename});
    // The equal sizes also keep the at(i) calls below within both lists.
    if (job.segments.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (job.segments.at(i).text != expected.at(i).first || job.segments.at(i).part != expected.at(i).second)
            return false;
    return true;
}

} // namespace

QCoro::Task<void> TranscriptionFinisher::finishWorkflow(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    m_context.host.showWorking(working, NativeTranscriptionState::of(NativeTranscriptionState::Kind::IdentifyingSpeakers));
    QList<NativeTranscriptionResult> results;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts))
        if (part.result)
            results.append(*part.result);
    // Parts without a result were skipped above, so a shorter list means a gap; the empty test
    // also catches a checkpoint with no parts.
    if (results.isEmpty() || results.size() < working.parts.size())
        throw WorkflowIssue(QStringLiteral("A transcript part is missing."), false);

    // A resumed run that already holds its final result goes straight on to speakers and analysis.
    if (!working.finalResult) {
        if (results.size() == 1) {
            working.finalResult = results.first();
            working.phase = TranscriptionCheckpoint::Phase::Finalizing;
            persistRun(working, *run);
        } else {
            QCoro::Task<void> merging = mergeParts(run, working, results);
            co_await merging;
        }
    }
    if (!working.finalResult)
        throw WorkflowIssue(QStringLiteral("Missing final transcript."), false);

    if (results.size() == 1 && !working.speakersRequested) {
        QCoro::Task<void> identifying = identifySpeakers(run, working);
        co_await identifying;
    }
    QCoro::Task<void> analysing = analyze(run, working);
    co_await analysing;
}

QCoro::Task<void> TranscriptionFinisher::mergeParts(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                    QList<NativeTranscriptionResult> results)
{
    using Phase = TranscriptionCheckpoint::Phase;
    // Read before the phase is overwritten below: Merging at entry means an earlier request went
    // out without a recorded answer.
    const bool askedBefore = working.phase == Phase::Merging;
    if (askedBefore) {
        // The merge was asked for and its answer never recorded: check its effect, never merge twice. Parts that
        // are not merged show the request never took effect (a 5xx or a time-out), so it is sent again.
        QCoro::Task<TranscriptionJob> fetching = m_follower.fetchJob(run, results.first().jobID, working.ownerID);
        const TranscriptionJob job = co_await fetching;
        if (isMergeOf(job, results)) {
            working.finalResult = mergedTranscript(job, results);
            working.phase = Phase::Finalizing;
            persistRun(working, *run);
            co_return;
        }
    }
    // A refusal of a merge asked again leaves the checkpoint as before its first request.
    const Phase before = askedBefore ? Phase::Transcribing : working.phase;
    // Persisted before the request goes out; otherwise an interruption during the call would look
    // like a merge never asked for, and a resume would send it twice.
    working.phase = Phase::Merging;
    persistRun(working, *run);
    // The order of the parts sets the order of the merged transcript, which isMergeOf later
    // expects.
    QList<QString> ids;
    for (const NativeTranscriptionResult& result : std::as_const(results))
        ids.append(result.jobID);
    std::optional<TranscriptionJob> answer;
    // The failure is held back so that the check of the run comes first on both paths, before the
    // checkpoint is written again.
    std::exception_ptr failure;
    bool refused = false;
    try {
        QCoro::Task<TranscriptionJob> merging = m_context.api.merge(ids);
        answer = co_await merging;
    } catch (const TranscriptionAPIError& error) {
        // A 4xx, or no session to send it with: nothing was merged, so a resume may ask again.
        refused = error.isRefusal();
        failure = std::current_exception();
    }
    ensureRunCurrent(*run, working.ownerID);
    if (failure) {
        // A 422 puts the earlier phase back, so a resume asks directly. A 503, a time-out or an
        // unreadable answer leaves Merging in place, and the resume looks at the job first.
        if (refused) {
            working.phase = before;
            persistRun(working, *run);
        }
        std::rethrow_exception(failure);
    }
    working.finalResult = mergedTranscript(*answer, results);
    working.phase = Phase::Finalizing;
    persistRun(working, *run);
}

// Works on a copy and writes it back at the end, so after a failure the final result keeps its old
// segments and the run goes on.
QCoro::Task<void> TranscriptionFinisher::identifySpeakers(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    NativeTranscriptionResult outcome = *working.finalResult;
    // Set before the call and never cleared here: a failed or interrupted request is not repeated
    // on resume.
    working.speakersRequested = true;
    persistRun(working, *run);
    try {
        const QString jobID = outcome.jobID;
        QCoro::Task<QList<NativeTranscriptSegment>> identifying = m_context.api.identifySpeakers(jobID);
        const QList<NativeTranscriptSegment> named = co_await identifying;
        ensureRunCurrent(*run, working.ownerID);
        if (!named.isEmpty())
            outcome.segments = named;
    } catch (const TranscriptionRunCancelled&) {
        // A cancellation must leave the coroutine instead of being treated as a harmless failure
        // by the next handler.
        throw;
    } catch (const std::exception&) {
        ensureRunCurrent(*run, working.ownerID); // a failure only matters to a run that is still current
    }
    working.finalResult = outcome;
    persistRun(working, *run);
}

QCoro::Task<void> TranscriptionFinisher::analyze(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    if (working.analysisRequested)
        co_return;
    NativeTranscriptionResult outcome = *working.finalResult;
    // An empty summary counts as none, so it is asked for and may be replaced.
    const bool hasSummary = outcome.summary && !outcome.summary->isEmpty();
    if (!outcome.actionItems.isEmpty() && hasSummary)
        co_return;
    working.analysisRequested = true;
    persistRun(working, *run);
    try {
        const QString title = outcome.filename;
        const QList<NativeTranscriptSegment> segments = outcome.segments;
        QCoro::Task<TranscriptionAnalysis> analysing = m_context.api.analyze(title, segments);
        const TranscriptionAnalysis analysis = co_await analysing;
        ensureRunCurrent(*run, working.ownerID);
        // Only gaps are filled: a transcript with a summary but no action items keeps its summary
        // and takes just the items.
        if (!hasSummary && analysis.summary)
            outcome.summary = analysis.summary;
        if (outcome.actionItems.isEmpty())
            outcome.actionItems = analysis.actionItems;
    } catch (const TranscriptionRunCancelled&) {
        throw;
    } catch (const std::exception&) {
        ensureRunCurrent(*run, working.ownerID);
    }
    working.finalResult = outcome;
    persistRun(working, *run);
}
