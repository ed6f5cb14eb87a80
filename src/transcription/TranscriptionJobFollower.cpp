/*
 * Polls one part's job until its transcript is in the checkpoint, and meanwhile works out which
 * step of the upload is still owed. followJob drives the loop: fetchJob reads the status, the
 * answer picks a branch, and a sleep separates one pass from the next. While the service still
 * reports "uploading", the part's saved flags are consulted first and the uploader's own state
 * second, and the owed step is handed to m_submission, which updates the same checkpoint. A
 * finished job goes to recordTranscript, which ends the loop. Every other ending leaves as an
 * exception.
 */
#include "transcription/TranscriptionJobFollower.h"

#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/TranscriptionJobAPI.h"
#include "transcription/TranscriptionJobSubmission.h"

#include <algorithm>

namespace {

// Waits on a status check worth another try: the service was busy or the answer never came.
bool isPassingStatusFailure(const TranscriptionAPIError& error)
{
    if (error.kind() == TranscriptionAPIError::Kind::Transport)
        return true;
    // A 503 or 429 is asked again, while a 403 goes straight to the caller.
    return error.kind() == TranscriptionAPIError::Kind::Http
        && (error.status() == 408 || error.status() == 429 || (error.status() >= 500 && error.status() <= 599));
}

bool hasUploadPlan(const TranscriptionCheckpoint::Part& part)
{
    // runUpload dereferences the file, upload ID, part size and part list without checking them,
    // so all of them must be present before it is called.
    return part.file && part.uploadID && part.partSize && part.uploadParts && !part.uploadParts->isEmpty();
}

} // namespace

// Makes at most four requests, sleeping between them. Only failures that isPassingStatusFailure
// accepts are repeated. Whether the run is still current is checked before each request and again
// after its answer, so an answer that arrives for a stopped run surfaces as
// TranscriptionRunCancelled instead of a job.
QCoro::Task<TranscriptionJob> TranscriptionJobFollower::fetchJob(TranscriptionRunPtr run, QString jobID,
                                                                 QString ownerID)
{
    TranscriptionJobAPI& api = m_context.api;
    const std::chrono::milliseconds interval = m_context.timings.statusInterval;
    for (int attempt = 1;; ++attempt) {
        ensureRunCurrent(*run, ownerID);
        std::exception_ptr failure;
        bool passing = false;
        try {
            QCoro::Task<TranscriptionJob> asking = api.status(jobID);
            TranscriptionJob job = co_await asking;
            ensureRunCurrent(*run, ownerID);
            co_return job;
        } catch (const TranscriptionRunCancelled&) {
            throw;
        } catch (const TranscriptionAPIError& error) {
            // Cancellation takes precedence over the error: a stopped run must not report a failed
            // request as its outcome.
            ensureRunCurrent(*run, ownerID);
            if (error.isStatus(404))
                throw WorkflowIssue(QStringLiteral("This transcription no longer exists on the server. Cancel this "
                                                   "attempt and select the recording again."),
                                    false);
            // The error is carried out of the handler because C++ does not allow co_await inside a
            // catch block, and the retry has to sleep.
            passing = isPassingStatusFailure(error);
            failure = std::current_exception();
        }
        // Attempts 1 to 3 sleep and go round again. The fourth failure is rethrown unchanged, so
        // the caller sees the service's last error.
        if (!passing || attempt == 4)
            std::rethrow_exception(failure);
        QCoro::Task<void> waiting = runSleep(run, interval);
        co_await waiting;
    }
}

// The checkpoint is held by reference across every suspension, so the caller must keep it alive
// until the task ends. index must name an existing part, whose job is jobID.
QCoro::Task<void> TranscriptionJobFollower::followJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                      int index, QString jobID)
{
    using Kind = NativeTranscriptionState::Kind;
    // Counts the "uploading" answers seen after submission was requested. Other statuses do not
    // reset it, and the fourth such answer ends the call.
    int unconfirmed = 0;
    bool uploadRan = false;
    const double parts = double(working.parts.size());
    for (;;) {
        QCoro::Task<TranscriptionJob> fetching = fetchJob(run, jobID, working.ownerID);
        const TranscriptionJob job = co_await fetching;
        const QString& status = job.status;
        if (status == QLatin1String("completed")) {
            recordTranscript(*run, working, index, job);
            co_return;
        }
        if (status == QLatin1String("error") || status == QLatin1String("cancelled")) {
            // The service's own message wins. Without one, a status of "cancelled" reads "This
            // transcription was cancelled."
            throw WorkflowIssue(job.error && !job.error->isEmpty()
                                    ? *job.error
                                    : QStringLiteral("This transcription was %1.").arg(status),
                                false);
        }
        if (status == QLatin1String("pending") || status == QLatin1String("submitting")
            || status == QLatin1String("processing")) {
            m_context.host.showWorking(working, NativeTranscriptionState::of(Kind::Transcribing));
        } else if (status == QLatin1String("uploading")) {
            const TranscriptionCheckpoint::Part part = working.parts.at(index); // a copy: the steps below change it
            const bool hasETags = part.uploadedParts && !part.uploadedParts->isEmpty();
            // The furthest step is tested first: submission requested, then upload completed, then
            // ETags saved. Testing them in another order could repeat a step, since a submitted
            // part also has multipartCompleted set.
            if (part.submissionRequested) {
                if (++unconfirmed >= 4)
                    throw WorkflowIssue(QStringLiteral("The server has not confirmed submission. Resume will check the "
                                                       "existing job without submitting it twice."),
                                        true);
            } else if (part.multipartCompleted) {
                QCoro::Task<void> submitting = m_submission.submitJob(run, working, index, jobID);
                co_await submitting;
            } else if (hasETags) {
                // The parts were sent and their ETags saved, but completion was not recorded.
                // Completion has to come before submission, and nothing needs sending again.
                QCoro::Task<void> completing = m_submission.completeUpload(run, working, index);
                co_await completing;
                QCoro::Task<void> submitting = m_submission.submitJob(run, working, index, jobID);
                co_await submitting;
            } else {
                // The checkpoint shows no finished transfer, so what the uploader knows about this
                // job decides.
                const TranscriptionUploadState state = m_context.uploader.uploadState(jobID);
                switch (state.kind) {
                case TranscriptionUploadState::Kind::Running: {
                    const double p = std::clamp(state.progress, 0.0, 1.0);
                    // Each part owns an equal share of the bar: part index 1 of 4, half sent,
                    // gives (1 + 0.5) / 4 = 0.375.
                    m_context.host.showWorking(working, NativeTranscriptionState::uploading((index + p) / parts));
                    break;
                }
                case TranscriptionUploadState::Kind::Succeeded:
                    // The uploader reports success but the checkpoint holds no ETags, and
                    // completeUpload cannot work without them. runUpload is the step that collects
                    // and saves them, so it runs again if the plan allows.
                    if (hasUploadPlan(part)) {
                        QCoro::Task<void> uploading = m_submission.runUpload(run, working, index, jobID);
                        co_await uploading;
                        uploadRan = true;
                    } else {
                        QCoro::Task<void> submitting = m_submission.submitJob(run, working, index, jobID);
                        co_await submitting;
                    }
                    break;
                case TranscriptionUploadState::Kind::Failed:
                case TranscriptionUploadState::Kind::Missing: {
                    const bool failed = state.kind == TranscriptionUploadState::Kind::Failed;
                    if (uploadRan)
                        throw WorkflowIssue(failed ? state.message : QStringLiteral("The upload could not be resumed."),
                                            true);
                    if (hasUploadPlan(part)) {
                        QCoro::Task<void> uploading = m_submission.runUpload(run, working, index, jobID);
                        co_await uploading;
                        uploadRan = true;
                    } else if (failed) {
                        // With a failed transfer and no usable plan there is nothing to send from,
                        // so the user has to choose the recording again.
                        throw WorkflowIssue(missingRecordingText(), false);
                    } else {
                        // Neither the uploader nor the checkpoint has anything left to send, so
                        // the job is submitted and the service's answer settles it: submitJob
                        // accepts a 409 and throws on other errors.
                        QCoro::Task<void> submitting = m_submission.submitJob(run, working, index, jobID);
                        co_await submitting;
                        uploadRan = false;
                    }
                    break;
                }
                }
            }
        } else {
            // An unrecognised status ends the run, as waiting on it could go on forever.
            throw WorkflowIssue(QStringLiteral("Unknown transcription status: ") + status, false);
        }
        QCoro::Task<void> waiting = runSleep(run, m_context.timings.statusInterval);
        co_await waiting;
        // runSleep returns normally when the run is stopped early, so this check is what turns the
        // wake-up into a cancellation.
        ensureRunCurrent(*run, working.ownerID);
    }
}

void TranscriptionJobFollower::recordTranscript(const TranscriptionRun& run, TranscriptionCheckpoint& working,
                                                int index, const TranscriptionJob& job)
{
    // Checked before the part is touched, so an empty answer leaves the checkpoint as it was.
    if (job.segments.isEmpty())
        throw WorkflowIssue(QStringLiteral("The server returned an empty transcript."), false);
    TranscriptionCheckpoint::Part& part = working.parts[index];
    if (!job.filename.isEmpty())
        part.filename = job.filename;
    NativeTranscriptionResult result;
    result.jobID = job.id;
    result.filename = part.filename;
    result.segments = job.segments;
    result.summary = job.summary;
    result.actionItems = job.actionItems;
    result.durationText = job.duration;
    part.result = result;
    // The upload details have no use once the result is there, and they go out in the same save as
    // the result.
    part.uploadParts.reset();
    part.uploadedParts.reset();
    part.uploadID.reset();
    part.partSize.reset();
    // Copied before the save, which hands the whole checkpoint to the host by non-const reference.
    const std::optional<QString> jobID = part.jobID;
    // Saving comes before forgetting: if persistRun throws, the uploader still has its record of
    // the job.
    persistRun(working, run);
    if (jobID)
        m_context.uploader.forget(*jobID);
}
