/*
 * Moves one part from a saved upload plan to a submitted job. runUpload starts the transfer as a
 * detached child task, polls the uploader for progress, collects the ETags from the child, then
 * calls completeUpload and submitJob in that order. The child object is the only state shared
 * between the transfer and the run. followJob may also enter at completeUpload or submitJob when
 * the checkpoint shows that the earlier steps are done.
 */
#include "transcription/TranscriptionJobSubmission.h"

#include "platform/Detached.h"
#include "platform/SignalOrGone.h"
#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/TranscriptionJobAPI.h"

#include <algorithm>

namespace {

// The part upload running beside the run's polling: a task of its own, so the run can poll its progress and stop it.
class TranscriptionUploadChild final : public QObject {
    Q_OBJECT
public:
    // Tells a late listener that the signal has already been emitted; runUpload reads it before
    // waiting, or it could wait for a signal that is past.
    bool done = false;
    QList<TranscriptionUploadedPart> parts;
    std::exception_ptr error;
    void finish()
    {
        done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

// File, ticket and child are taken by value because this task can outlast the runUpload call that
// started it. The uploader is a reference and must outlive the transfer.
QCoro::Task<void> uploadIntoChild(TranscriptionUploading& uploader, NativeAudioFile file,
                                  TranscriptionUploadTicket ticket, std::shared_ptr<TranscriptionUploadChild> child)
{
    try {
        QCoro::Task<QList<TranscriptionUploadedPart>> sending = uploader.upload(file, ticket);
        child->parts = co_await sending;
    } catch (...) {
        // Any exception is stored, so finish() is reached on failure too and the waiting run is
        // woken.
        child->error = std::current_exception();
    }
    child->finish();
}

} // namespace

QCoro::Task<void> TranscriptionJobSubmission::submitJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                        int index, QString jobID)
{
    // Saved before the request, so if the answer is lost, followJob sees the flag and polls the
    // job rather than submitting again.
    working.parts[index].submissionRequested = true;
    persistRun(working, *run);
    std::exception_ptr failure;
    bool notSent = false;
    try {
        QCoro::Task<void> starting = m_context.api.startS3(jobID);
        co_await starting;
    } catch (const TranscriptionAPIError& error) {
        // A 409 is taken as already submitted and handled like success.
        if (!error.isStatus(409)) {
            // A 400 refusal, or a request that never went out for want of a session: the job was not started.
            notSent = error.isStatus(400) || error.kind() == TranscriptionAPIError::Kind::Unauthenticated;
            failure = std::current_exception();
        }
    }
    ensureRunCurrent(*run, working.ownerID);
    if (failure) {
        // The flag is withdrawn only when the job surely did not start. After a 503 or a lost
        // answer it stays set, and a resume waits for the service to confirm.
        if (notSent) {
            working.parts[index].submissionRequested = false;
            persistRun(working, *run);
        }
        std::rethrow_exception(failure);
    }
    m_context.host.showWorking(working, NativeTranscriptionState::of(NativeTranscriptionState::Kind::Transcribing));
}

QCoro::Task<void> TranscriptionJobSubmission::completeUpload(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                             int index)
{
    const TranscriptionCheckpoint::Part& part = working.parts.at(index);
    // Lets a caller repeat the call without sending a second completion request.
    if (part.multipartCompleted)
        co_return;
    if (!part.jobID || !part.uploadID || !part.uploadedParts || part.uploadedParts->isEmpty())
        throw WorkflowIssue(QStringLiteral("Missing multipart upload state."), true);
    QList<TranscriptionUploadedPart> uploaded;
    for (const TranscriptionCheckpoint::UploadedPartRef& ref : std::as_const(*part.uploadedParts))
        uploaded.append({ref.partNumber, ref.etag});
    // Copied out so that the request does not depend on the checkpoint's list staying unchanged
    // while it is in flight.
    const QString jobID = *part.jobID;
    const QString uploadID = *part.uploadID;
    QCoro::Task<void> completing = m_context.api.completeMultipart(jobID, uploadID, uploaded);
    co_await completing;
    ensureRunCurrent(*run, working.ownerID);
    // The part is looked up again after the wait instead of reusing the earlier reference, since
    // the list may have been changed or detached meanwhile.
    TranscriptionCheckpoint::Part& done = working.parts[index];
    done.multipartCompleted = true;
    // With the part list gone, hasUploadPlan is false for this part and the recording is not sent
    // again.
    done.uploadParts.reset();
    done.uploadedParts.reset();
    persistRun(working, *run);
}

// Needs a part that passes hasUploadPlan, as the optionals are dereferenced unchecked. Returns
// once the job is submitted; on any failure it stops a transfer that is still going and rethrows.
QCoro::Task<void> TranscriptionJobSubmission::runUpload(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                        int index, QString jobID)
{
    const double parts = double(working.parts.size());
    m_context.host.showWorking(working, NativeTranscriptionState::uploading(index / parts));
    const TranscriptionCheckpoint::Part part = working.parts.at(index);
    TranscriptionUploadTicket ticket;
    ticket.jobID = jobID;
    ticket.uploadID = *part.uploadID;
    ticket.partSize = *part.partSize;
    for (const TranscriptionCheckpoint::UploadPartRef& ref : std::as_const(*part.uploadParts))
        ticket.parts.append({ref.partNumber, ref.url});
    TranscriptionUploading& uploader = m_context.uploader; // the clean-up below may run after the session is gone
    const TranscriptionRunTimings timings = m_context.timings;
    // Shared with the detached task, so the object lives until both sides have let go of it.
    auto child = std::make_shared<TranscriptionUploadChild>();
    detached(child.get(), uploadIntoChild(uploader, *part.file, ticket, child), "part upload");

    std::exception_ptr failure;
    try {
        // missing counts polls in a row for which the uploader knew nothing of the job, and a
        // Running answer resets it. The transfer may not be registered yet on the first polls.
        for (int missing = 0;;) {
            QCoro::Task<void> waiting = runSleep(run, timings.uploadPoll);
            co_await waiting;
            ensureRunCurrent(*run, working.ownerID);
            const TranscriptionUploadState state = uploader.uploadState(jobID);
            if (state.kind == TranscriptionUploadState::Kind::Running) {
                const double p = std::clamp(state.progress, 0.0, 1.0);
                m_context.host.showWorking(working, NativeTranscriptionState::uploading((index + p) / parts));
                missing = 0;
                continue;
            }
            // If missingPolls were 3, three such answers would be waited out and the fourth would
            // leave the loop. Succeeded and Failed leave at once.
            if (state.kind == TranscriptionUploadState::Kind::Missing && missing < timings.missingPolls) {
                ++missing;
                continue;
            }
            break;
        }
        // The uploader can report an end before the child task has stored its parts or error, so
        // the child's own signal is awaited before either is read.
        if (!child->done) {
            SignalOrGone<TranscriptionUploadChild> finished(child.get(), &TranscriptionUploadChild::finished);
            co_await finished;
        }
        if (child->error)
            std::rethrow_exception(child->error);
        ensureRunCurrent(*run, working.ownerID);
        QList<TranscriptionCheckpoint::UploadedPartRef> etags;
        for (const TranscriptionUploadedPart& uploaded : std::as_const(child->parts))
            etags.append({uploaded.partNumber, uploaded.etag});
        // The ETags are saved before completion is requested; if that request fails, a resume can
        // complete the upload without sending the recording again.
        working.parts[index].uploadedParts = etags;
        persistRun(working, *run);
        QCoro::Task<void> completing = completeUpload(run, working, index);
        co_await completing;
        QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
        co_await submitting;
    } catch (...) {
        // Held until after the handler, so that cancellation and upload errors pass through the
        // same clean-up below.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Clean-up: the parts stop. The multipart upload stays open on the service, so a resume sends the saved plan
    // into it again; only a cancellation (or discarding the workflow) aborts it.
    if (!child->done)
        uploader.stopUpload(jobID);
    std::rethrow_exception(failure);
}

#include "TranscriptionJobSubmission.moc"
