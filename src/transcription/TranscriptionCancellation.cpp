/*
 * Cancels a workflow one part after another, first in the local uploader and then on the service,
 * and removes the local files and the checkpoint last. Other code can run while a request is
 * awaited, so ensureRunCurrent is asked again before the work goes on. An exception that leaves
 * the loop skips the final removal, and a later attempt starts again from the first part.
 */
#include "transcription/TranscriptionCancellation.h"

#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/FileTranscriptionWorkflowStore.h"
#include "transcription/TranscriptionJobAPI.h"

QCoro::Task<void> TranscriptionCancellation::runCancellation(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    TranscriptionJobAPI& api = m_context.api;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts)) {
        // Without a job id there is no job to address; staged audio of such a part still goes with
        // the workflow's files at the end.
        if (!part.jobID)
            continue;
        const QString jobID = *part.jobID;
        m_context.uploader.cancel(jobID);
        ensureRunCurrent(*run, working.ownerID);
        // A part that holds its transcript is finished work: cancelling its job could only discard it.
        if (!part.result) {
            if (part.uploadID && !part.multipartCompleted) {
                // A failed abort does not end the cancellation: the job is still cancelled below,
                // and that answer decides.
                try {
                    const QString uploadID = *part.uploadID;
                    QCoro::Task<void> aborting = api.abortMultipart(jobID, uploadID);
                    co_await aborting;
                } catch (const std::exception&) {
                }
                ensureRunCurrent(*run, working.ownerID);
            }
            try {
                QCoro::Task<void> cancelling = api.cancel(jobID);
                co_await cancelling;
            } catch (const TranscriptionAPIError& error) {
                // Gone, or past cancelling (already finished or failed): nothing is left to stop.
                if (!error.isStatus(404) && !error.isStatus(409)) {
                    // A 404 or 409 passes on to the next step, while a 500, for example, is
                    // rethrown once the run has been checked.
                    ensureRunCurrent(*run, working.ownerID);
                    throw;
                }
            }
            ensureRunCurrent(*run, working.ownerID);
        }
        // Also reached for a part with a transcript. A rethrown refusal skips it, so the upload
        // record is still there for another attempt.
        m_context.uploader.forget(jobID);
    }
    // The checkpoint goes last: if the program stops between the two calls, it still names the
    // workflow whose files were being removed.
    m_context.store.removeStagedFiles(working.ownerID, working.id);
    m_context.store.clearCheckpoint(working.ownerID);
}
