/*
 * Prepares a workflow's parts for uploading. stageParts swaps the selected files for staged copies
 * and moves the checkpoint to its transcribing phase; createJob then obtains a job and a multipart
 * ticket for one part and stores both as its upload plan. The two share the caller's checkpoint,
 * saved through persistRun, which throws if the run is no longer current. createJob saves a flag
 * before its request, so an interrupted attempt can be recognised later.
 */
#include "transcription/TranscriptionJobSetup.h"

#include "platform/LogCategories.h"
#include "transcription/FileTranscriptionWorkflowStore.h"
#include "transcription/TranscriptionJobAPI.h"

#include <QFileInfo>

QCoro::Task<void> TranscriptionJobSetup::stageParts(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    // Parts without a file are skipped here and caught by the size check below. With three parts
    // and one file missing, two staged files do not match three parts, and the call fails before
    // files could be paired with the wrong parts.
    QList<NativeAudioFile> files;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts))
        if (part.file)
            files.append(*part.file);
    // run->stopped is the flag that stop() sets, handed over so that staging can notice a stopped
    // run while it works.
    QCoro::Task<QList<NativeAudioFile>> staging =
        m_context.store.stageFiles(files, working.ownerID, working.id, run->stopped);
    const QList<NativeAudioFile> staged = co_await staging;
    ensureRunCurrent(*run, working.ownerID);
    if (staged.size() != working.parts.size())
        throw WorkflowIssue(QStringLiteral("Unable to prepare all selected files."), false);
    for (int index = 0; index < staged.size(); ++index)
        working.parts[index].file = staged.at(index);
    // The new phase and the staged files go out in one save, so the stored phase does not run
    // ahead of the files.
    working.phase = TranscriptionCheckpoint::Phase::Transcribing;
    persistRun(working, *run);
}

// Works once per part: creationRequested stays set after success, so a second call for the same
// part throws.
QCoro::Task<void> TranscriptionJobSetup::createJob(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index)
{
    if (working.parts.at(index).creationRequested)
        throw WorkflowIssue(QStringLiteral("Upload setup ended before the server returned a job ID. Cancel this attempt "
                                           "before starting another; do not repeatedly upload it."),
                            false);
    // Saved before the request goes out. If the process ends before the answer comes, the stored
    // flag makes the next call stop instead of creating a second job.
    working.parts[index].creationRequested = true;
    persistRun(working, *run);

    const TranscriptionCheckpoint::Part part = working.parts.at(index); // a copy: saves below share the list
    const qint64 size = part.file ? QFileInfo(part.file->url).size() : 0;
    if (!part.file || !QFileInfo::exists(part.file->url) || size <= 0) {
        // Nothing has been sent yet, so the flag can be withdrawn and a later attempt is not
        // blocked. An empty recording is treated like a missing one.
        working.parts[index].creationRequested = false;
        persistRun(working, *run);
        throw WorkflowIssue(missingRecordingText(), false);
    }

    TranscriptionJobAPI& api = m_context.api; // the clean-up below may run after the session is gone
    std::optional<TranscriptionUploadTicket> ticket;
    std::exception_ptr failure;
    bool refused = false;
    try {
        const QString filename = part.filename;
        QCoro::Task<TranscriptionUploadTicket> presigning = api.presignMultipart(filename, size);
        ticket = co_await presigning;
    } catch (const TranscriptionAPIError& error) {
        // A 4xx, or no session to send it with: the service made no job. Anything else may have made one.
        refused = error.isRefusal();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only a refusal clears the flag. After a lost connection, say, it stays set, because a
        // job may exist whose ID never arrived.
        if (refused) {
            ensureRunCurrent(*run, working.ownerID);
            working.parts[index].creationRequested = false;
            persistRun(working, *run);
        }
        std::rethrow_exception(failure);
    }

    bool current = true;
    try {
        ensureRunCurrent(*run, working.ownerID);
    } catch (const TranscriptionRunCancelled&) {
        // The cancellation is noted rather than left to propagate, because the clean-up has to
        // co_await and a catch block cannot.
        current = false;
    }
    if (!current) {
        // The job and upload just made are recorded nowhere: remove them, unless another user is signed in now. A
        // run of the same user that was replaced or cancelled still has its session.
        const TranscriptionRunHost* session = run->host();
        const bool sameOwner = session && session->isSignedIn(working.ownerID);
        if (sameOwner) {
            // Abort and cancel have separate handlers, so a failed abort does not keep the job
            // from being cancelled, and neither error replaces the cancellation thrown at the end.
            try {
                QCoro::Task<void> aborting = api.abortMultipart(ticket->jobID, ticket->uploadID);
                co_await aborting;
            } catch (const std::exception&) {
            }
            try {
                QCoro::Task<void> cancelling = api.cancel(ticket->jobID);
                co_await cancelling;
            } catch (const std::exception&) {
            }
        }
        throw TranscriptionRunCancelled();
    }

    TranscriptionCheckpoint::Part& recorded = working.parts[index];
    recorded.jobID = ticket->jobID;
    recorded.uploadID = ticket->uploadID;
    recorded.partSize = ticket->partSize;
    QList<TranscriptionCheckpoint::UploadPartRef> plan;
    for (const TranscriptionUploadPart& piece : std::as_const(ticket->parts))
        plan.append({piece.partNumber, piece.url});
    recorded.uploadParts = plan;
    recorded.multipartCompleted = false;
    // Job ID, upload ID, part size and part list are stored in a single save, so a resume finds
    // the whole plan or none of it.
    persistRun(working, *run);
    qCInfo(lcTranscriptionUpload, "job created job=%s parts=%lld bytes=%lld", qUtf8Printable(ticket->jobID),
           qint64(plan.size()), size);
}
