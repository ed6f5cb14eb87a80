/*
 * Drives a transcription workflow from a saved checkpoint: the user's calls and the upload notice
 * decide whether a run starts, and a run is a chain of coroutines that carries its own copy of the
 * checkpoint through the phases. launchWorkflow gives each run a new operation id, runWorkflow
 * picks the entry point from the phase, and endOperation decides what the outcome may still
 * change. Runs and user calls share m_operationID, m_checkpoint and m_task; a run whose id no
 * longer matches m_operationID counts as outdated even while its coroutines are still unwinding.
 * The checkpoint is saved before a run is launched from it, so the store is not behind what the
 * run starts with.
 */
#include "transcription/FileTranscriptionSession.h"

#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "platform/SignalOrGone.h"
#include "platform/UserError.h"
#include "transcription/TranscriptionSnapshots.h"

#include <algorithm>

// The steps are built from m_context, the follower also from the submission and the finisher from
// the follower. Members are initialised in the header's declaration order, so these must stay
// declared in that sequence.
FileTranscriptionSession::FileTranscriptionSession(Parts parts, QObject* parent)
    : ProductionTranscriptionSession(parent), m_uploader(parts.uploader), m_store(parts.store),
      m_ownerProvider(std::move(parts.ownerProvider)), m_preferences(parts.preferences),
      m_context{parts.api, parts.uploader, parts.store, static_cast<TranscriptionRunHost&>(*this), parts.timings}, m_setup(m_context),
      m_submission(m_context), m_follower(m_context, m_submission), m_finisher(m_context, m_follower),
      m_cancellation(m_context)
{
    m_observer = connect(&parts.events, &AppEvents::posted, this, &FileTranscriptionSession::handleNotification);
}

FileTranscriptionSession::~FileTranscriptionSession()
{
    // QObject's own destructor would cut this connection only after the members here are
    // destroyed, so it is cut first. The run is told to stop but not waited for, which is why
    // operate asks for the host before it touches the session again.
    disconnect(m_observer);
    if (m_task)
        m_task->stop();
}

int FileTranscriptionSession::liveRuns() const
{
    // A run counts as live while something still holds a shared pointer to it, be it m_task or a
    // suspended coroutine. A current run plus a cancelled one still unwinding gives 2.
    return int(std::count_if(m_runs.cbegin(), m_runs.cend(),
                             [](const std::weak_ptr<TranscriptionRun>& run) { return !run.expired(); }));
}

std::optional<QString> FileTranscriptionSession::owner() const
{
    std::optional<QString> id = m_ownerProvider ? m_ownerProvider() : std::nullopt;
    // An empty id is treated as signed out, so it can neither own a checkpoint nor match one.
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

void FileTranscriptionSession::publish(const TranscriptionSnapshot& snapshot)
{
    if (!setIfChanged(m_snapshot, snapshot))
        return;
    Q_EMIT snapshotChanged(m_snapshot);
}

// MARK: the run's view of the session

bool FileTranscriptionSession::isCurrent(const TranscriptionRun& run, const QString& ownerID) const
{
    // Both halves are needed: a cancel or newer launch changes the id at once, while a sign-out
    // leaves the id alone and shows only in the owner.
    return m_operationID == run.id && isSignedIn(ownerID);
}

bool FileTranscriptionSession::isSignedIn(const QString& ownerID) const
{
    const std::optional<QString> signedIn = owner();
    return signedIn && *signedIn == ownerID;
}

void FileTranscriptionSession::keep(const TranscriptionCheckpoint& checkpoint)
{
    // The store goes first: if saving throws, m_checkpoint still holds the previous state and not
    // one that was never written.
    m_store.saveCheckpoint(checkpoint);
    m_checkpoint = checkpoint;
}

void FileTranscriptionSession::showWorking(const TranscriptionCheckpoint& checkpoint,
                                           const NativeTranscriptionState& state)
{
    publish(TranscriptionSnapshots::working(checkpoint, state));
}

void FileTranscriptionSession::runEnded()
{
    // The call is bound to this session, so Qt drops it if the session is destroyed before the
    // event loop delivers it.
    QMetaObject::invokeMethod(this, &FileTranscriptionSession::runUnwound, Qt::QueuedConnection);
}

// MARK: operations

void FileTranscriptionSession::start(const QList<NativeAudioFile>& files)
{
    if (m_task)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID) {
        publish(TranscriptionSnapshots::failed(QStringLiteral("Please sign in to transcribe.")));
        return;
    }
    // A checkpoint that cannot be loaded ends the start with its message, before a new one is
    // saved for the same owner.
    std::optional<TranscriptionCheckpoint> stored;
    try {
        stored = m_store.loadCheckpoint(*ownerID);
    } catch (const UserError& error) {
        publish(TranscriptionSnapshots::failed(error.text()));
        return;
    }
    // A completed checkpoint does not block a new start; the new workflow is then saved for the
    // same owner.
    if (stored && stored->phase != Phase::Completed) {
        // An interrupted workflow comes first; the new files are not used.
        m_checkpoint = stored;
        // m_checkpoint is already set and belongs to this owner, so restore skips loading and
        // launches it directly.
        restore();
        return;
    }
    // Checked after the stored workflow, so a start with no files can still resume an interrupted
    // one.
    if (files.isEmpty()) {
        publish(TranscriptionSnapshots::failed(QStringLiteral("No audio files selected.")));
        return;
    }
    TranscriptionCheckpoint checkpoint;
    checkpoint.id = QUuid::createUuid();
    checkpoint.ownerID = *ownerID;
    checkpoint.phase = Phase::Preparing;
    for (const NativeAudioFile& file : files) {
        TranscriptionCheckpoint::Part part;
        part.filename = file.name;
        part.file = file;
        checkpoint.parts.append(part);
    }
    try {
        // Saving comes before m_checkpoint is set and the run launched, so a failed save leaves
        // the session idle with its earlier checkpoint.
        m_store.saveCheckpoint(checkpoint);
    } catch (const UserError& error) {
        publish(TranscriptionSnapshots::failed(error.text()));
        return;
    }
    m_checkpoint = checkpoint;
    launchWorkflow(checkpoint);
}

// Looks for work in three places in turn: the checkpoint in memory, the one in the store, and then
// the legacy job id. A completed checkpoint is launched too; its run just shows the result again.
void FileTranscriptionSession::restore()
{
    if (m_task)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID)
        return;
    // Another user's checkpoint is dropped from memory only; what the store holds for that user is
    // left alone.
    if (m_checkpoint && m_checkpoint->ownerID != *ownerID)
        m_checkpoint.reset();
    const QString unable = QStringLiteral("Unable to restore this recording: ");
    if (!m_checkpoint) {
        try {
            m_checkpoint = m_store.loadCheckpoint(*ownerID);
        } catch (const UserError& error) {
            publish(TranscriptionSnapshots::failed(unable + error.text()));
            return;
        }
    }
    if (!m_checkpoint) {
        const QString legacy = m_preferences.value(legacyJobKey).toString();
        if (!legacy.isEmpty()) {
            TranscriptionCheckpoint adopted;
            adopted.id = QUuid::createUuid();
            adopted.ownerID = *ownerID;
            // There is no audio file to stage, so the phase starts past Preparing; with the job id
            // already set, processPart goes straight to following the job.
            adopted.phase = Phase::Transcribing;
            TranscriptionCheckpoint::Part part;
            part.filename = QStringLiteral("Recording");
            part.jobID = legacy;
            adopted.parts.append(part);
            try {
                m_store.saveCheckpoint(adopted);
            } catch (const UserError& error) {
                publish(TranscriptionSnapshots::failed(unable + error.text()));
                return;
            }
            m_checkpoint = adopted;
            // The key goes only once the adopted checkpoint is saved; after a failed save the next
            // restore finds the id again.
            m_preferences.remove(legacyJobKey);
        }
    }
    if (m_checkpoint)
        launchWorkflow(*m_checkpoint);
}

void FileTranscriptionSession::stopCurrentRun()
{
    if (!m_task)
        return;
    m_task->stop();
    // This gives up the session's reference only. The coroutines hold their own, so the run lives
    // on, and is counted by liveRuns, until they unwind.
    m_task.reset();
}

void FileTranscriptionSession::cancel()
{
    if (!m_checkpoint)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID || *ownerID != m_checkpoint->ownerID)
        return;
    stopCurrentRun();
    // From here isCurrent is false for the stopped run, before the cancelling checkpoint is
    // written, so a late step of that run no longer passes as current.
    m_operationID = QUuid::createUuid();
    // The phase is changed on a copy. If saving fails, m_checkpoint keeps its old phase and a
    // later restore resumes the work where it was.
    TranscriptionCheckpoint cancelling = *m_checkpoint;
    cancelling.phase = Phase::Cancelling;
    try {
        m_store.saveCheckpoint(cancelling);
    } catch (const UserError& error) {
        publish(TranscriptionSnapshots::cancellationNotSaved(*m_checkpoint, error.text()));
        return;
    }
    m_checkpoint = cancelling;
    launchWorkflow(cancelling);
}

void FileTranscriptionSession::forgetWorkflow(const TranscriptionCheckpoint& checkpoint)
{
    // Either store call may throw, and the callers then keep m_checkpoint, so the same workflow
    // can be cleared again. Upload records go last, once the checkpoint that names their jobs is
    // cleared.
    m_store.removeStagedFiles(checkpoint.ownerID, checkpoint.id);
    m_store.clearCheckpoint(checkpoint.ownerID);
    for (const TranscriptionCheckpoint::Part& part : checkpoint.parts)
        if (part.jobID)
            m_uploader.forget(*part.jobID);
}

void FileTranscriptionSession::clearCompleted()
{
    if (!m_checkpoint || m_checkpoint->phase != Phase::Completed)
        return;
    try {
        forgetWorkflow(*m_checkpoint);
    } catch (const UserError& error) {
        qCWarning(lcTranscriptionUpload, "completed workflow not cleared: %s", error.what());
        return;
    }
    m_checkpoint.reset();
}

void FileTranscriptionSession::discard()
{
    // Only a cancellation that could not finish on the service: anything else still has work worth keeping.
    if (m_task || !m_checkpoint || m_checkpoint->phase != Phase::Cancelling)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID || *ownerID != m_checkpoint->ownerID)
        return;
    try {
        forgetWorkflow(*m_checkpoint);
    } catch (const UserError& error) {
        // Only the state is replaced, so the rest of what the user sees stays beside the error.
        TranscriptionSnapshot next = m_snapshot;
        next.state = NativeTranscriptionState::failed(error.text());
        publish(next);
        return;
    }
    qCInfo(lcTranscriptionUpload, "workflow discarded locally parts=%lld", qint64(m_checkpoint->parts.size()));
    m_checkpoint.reset();
    m_operationID = QUuid::createUuid();
    publish({});
}

QCoro::Task<void> FileTranscriptionSession::forgetUser(QString ownerID)
{
    // The session can be destroyed while this coroutine is suspended, so self is checked after the
    // wait before any member is used.
    QPointer<FileTranscriptionSession> self(this);
    // A signed-out session has no owner, which also compares as different, so the run is stopped
    // then too.
    if (m_task && owner() != ownerID)
        stopCurrentRun();
    // A run still unwinding may yet copy a recording or save its checkpoint: nothing is removed before it is gone.
    while (liveRuns() > 0) {
        // Resumed in the emission and disconnected first: two runs unwinding at once emit twice, and a queued
        // resume of the second would reach a waiter already gone.
        SignalOrGone<FileTranscriptionSession> unwound(this, &FileTranscriptionSession::runUnwound);
        co_await unwound;
        if (!self)
            co_return;
    }
    QList<QString> jobs;
    try {
        if (const std::optional<TranscriptionCheckpoint> kept = m_store.loadCheckpoint(ownerID))
            for (const TranscriptionCheckpoint::Part& part : kept->parts)
                if (part.jobID)
                    jobs.append(*part.jobID);
    } catch (const UserError&) {
        // An unreadable checkpoint was set aside; it goes with the rest of the user's folder.
    }
    // The store and memory may list different jobs, so both are gathered before the checkpoint is
    // dropped. With A stored and A and B in memory, the list becomes A, B.
    if (m_checkpoint && m_checkpoint->ownerID == ownerID) {
        for (const TranscriptionCheckpoint::Part& part : std::as_const(m_checkpoint->parts))
            if (part.jobID && !jobs.contains(*part.jobID))
                jobs.append(*part.jobID);
        m_checkpoint.reset();
        m_operationID = QUuid::createUuid();
        publish({});
    }
    for (const QString& job : std::as_const(jobs))
        m_uploader.forget(job);
    QCoro::Task<bool> removing = m_store.removeOwner(ownerID);
    // No member is used after this wait, so self needs no second check.
    const bool removed = co_await removing;
    if (!removed)
        qCWarning(lcTranscriptionUpload, "a deleted account's transcription folder was not fully removed");
}

void FileTranscriptionSession::handleNotification(const QString& name, const QVariantMap& info)
{
    // A failed upload's notice must not restore: the failed run would start the same upload again, in a loop.
    if (name != AppEventName::backgroundTranscriptionUploadCompleted || !info.value(QStringLiteral("succeeded")).toBool())
        return;
    // A missing "succeeded" value reads as false and was turned away above. While a run is active
    // the notice is ignored, since that run carries on by itself.
    if (!m_task)
        restore();
}

// MARK: runs

void FileTranscriptionSession::launchWorkflow(const TranscriptionCheckpoint& checkpoint)
{
    m_operationID = QUuid::createUuid();
    // TranscriptionRunHost is a private base, so the conversion has to happen inside this class;
    // make_shared could not do it.
    TranscriptionRunHost* host = this;
    auto run = std::make_shared<TranscriptionRun>(m_operationID, this, host);
    publish(TranscriptionSnapshots::working(checkpoint, TranscriptionSnapshots::launchState(checkpoint.phase)));
    m_task = run; // set before the task runs its first step
    m_runs.removeIf([](const std::weak_ptr<TranscriptionRun>& past) { return past.expired(); });
    m_runs.append(run);
    // A QCoro task starts running at the call. A completed checkpoint can therefore get as far as
    // endOperation, which clears m_task, before this statement returns.
    detached(this, operate(run, checkpoint), "file transcription run");
}

// Owns the working checkpoint for the whole run; the steps change it by reference, so endOperation
// sees how far they got. Any exception is held and handled after the catch block.
QCoro::Task<void> FileTranscriptionSession::operate(TranscriptionRunPtr run, TranscriptionCheckpoint working)
{
    std::exception_ptr failure;
    try {
        co_await runWorkflow(run, working);
    } catch (...) {
        failure = std::current_exception();
    }
    if (run->host())
        endOperation(run, working, failure);
}

void FileTranscriptionSession::endOperation(const TranscriptionRunPtr& run, const TranscriptionCheckpoint& working,
                                            std::exception_ptr failure)
{
    const bool current = m_operationID == run->id;
    // Success, an outdated run and a stopped run show nothing here. If cancel has launched run B
    // while A unwinds, A's id no longer matches and B stays in m_task.
    if (!failure || !current || run->cancelled) {
        if (current && m_task == run)
            m_task.reset();
        return;
    }
    m_task.reset();
    // The user left during the run: memory and display are blanked, but the stored checkpoint is
    // not removed here, so a restore after signing in again can pick it up.
    if (!isSignedIn(working.ownerID)) {
        m_checkpoint.reset();
        publish({});
        return;
    }
    QString message = UserError::somethingWentWrong();
    // A failure counts as recoverable unless a WorkflowIssue says otherwise; other standard
    // exceptions keep the general message and are only logged in detail.
    bool recoverable = true;
    try {
        std::rethrow_exception(failure);
    } catch (const WorkflowIssue& issue) {
        message = issue.text();
        recoverable = issue.recoverable();
    } catch (const UserError& error) {
        message = error.text();
    } catch (const TranscriptionRunCancelled&) {
        return; // not reached: a current run with its user signed in is never cancelled
    } catch (const std::exception& error) {
        qCWarning(lcTranscriptionUpload, "run failed: %s", error.what());
    }
    // Prefers the last checkpoint that was kept over the run's own copy, which may hold changes
    // that were not saved.
    const TranscriptionCheckpoint& shown = m_checkpoint ? *m_checkpoint : working;
    qCInfo(lcTranscriptionUpload, "run failed recoverable=%d parts=%lld", int(recoverable), qint64(shown.parts.size()));
    publish(TranscriptionSnapshots::stopped(shown, message, recoverable));
}

// The checkpoint's phases in order: staging, each part to its transcript, finishing; or the cancellation.
QCoro::Task<void> FileTranscriptionSession::runWorkflow(TranscriptionRunPtr run, TranscriptionCheckpoint& working)
{
    ensureRunCurrent(*run, working.ownerID);
    switch (working.phase) {
    case Phase::Preparing: {
        QCoro::Task<void> staging = m_setup.stageParts(run, working);
        co_await staging;
        break;
    }
    case Phase::Cancelling: {
        QCoro::Task<void> cancelling = m_cancellation.runCancellation(run, working);
        co_await cancelling;
        // Reached only when the cancellation ended without throwing. After a failure m_checkpoint
        // is not reset here, so endOperation can show it and discard can still drop it.
        m_checkpoint.reset();
        publish({});
        co_return;
    }
    case Phase::Completed:
        publish(TranscriptionSnapshots::completed(working));
        co_return;
    // These phases share one path, because the loop below finds out for itself which parts are
    // left.
    case Phase::Transcribing:
    case Phase::Finalizing:
    case Phase::Merging:
        break;
    }
    // Parts are handled one after another, and those with a result are skipped: with three parts
    // and a result for the first, index 0 is passed over and 1 and 2 are processed in turn.
    for (int index = 0; index < working.parts.size(); ++index) {
        if (working.parts.at(index).result)
            continue;
        QCoro::Task<void> processing = processPart(run, working, index);
        co_await processing;
    }
    QCoro::Task<void> finishing = m_finisher.finishWorkflow(run, working);
    co_await finishing;
    // The user may have cancelled or signed out during the wait, so the run is checked again
    // before it marks the workflow completed. Completion is saved before it is shown.
    ensureRunCurrent(*run, working.ownerID);
    working.phase = Phase::Completed;
    persistRun(working, *run);
    publish(TranscriptionSnapshots::completed(working));
}

QCoro::Task<void> FileTranscriptionSession::processPart(TranscriptionRunPtr run, TranscriptionCheckpoint& working,
                                                        int index)
{
    // A part that already has a job id, from an earlier run or the legacy key, must not get a
    // second job. createJob has to leave the id set when it returns, as it is read without a check
    // below.
    if (!working.parts.at(index).jobID) {
        QCoro::Task<void> creating = m_setup.createJob(run, working, index);
        co_await creating;
    }
    const QString jobID = *working.parts.at(index).jobID;
    QCoro::Task<void> following = m_follower.followJob(run, working, index, jobID);
    co_await following;
}
