#include "transcription/FileTranscriptionSession.h"

#include "platform/UserError.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "platform/SignalOrGone.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

using Phase = TranscriptionCheckpoint::Phase;
using Kind = NativeTranscriptionState::Kind;

// A run that is no longer current, was cancelled, or whose user left: it ends without a word.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "transcription run no longer current"; }
};

const QString kResume = QStringLiteral("Resume Transcription");
const QString kRetryCancellation = QStringLiteral("Retry Cancellation");
const QString kMissingRecording = QStringLiteral("The original recording must be selected again. Cancel this attempt first.");

QStringList filenamesOf(const TranscriptionCheckpoint& checkpoint)
{
    QStringList names;
    for (const TranscriptionCheckpoint::Part& part : checkpoint.parts)
        names.append(part.filename);
    return names;
}

NativeTranscriptionState launchState(Phase phase)
{
    switch (phase) {
    case Phase::Preparing: return NativeTranscriptionState::uploading(0);
    case Phase::Cancelling: return NativeTranscriptionState::of(Kind::Cancelling);
    default: return NativeTranscriptionState::of(Kind::Transcribing);
    }
}

// Waits on a status check worth another try: the service was busy or the answer never came.
bool isPassing(const TranscriptionAPIError& error)
{
    if (error.kind() == TranscriptionAPIError::Kind::Transport)
        return true;
    return error.kind() == TranscriptionAPIError::Kind::Http
        && (error.status() == 408 || error.status() == 429 || (error.status() >= 500 && error.status() <= 599));
}

bool hasUploadPlan(const TranscriptionCheckpoint::Part& part)
{
    return part.file && part.uploadID && part.partSize && part.uploadParts && !part.uploadParts->isEmpty();
}

// The part upload running beside the run's polling: a task of its own, so the run can poll its progress and stop it.
class UploadChild final : public QObject {
    Q_OBJECT
public:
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

// One wait of a run, ended by its timer or by the run being stopped, whichever comes first.
class RunWait final : public QObject {
    Q_OBJECT
public:
    explicit RunWait(std::chrono::milliseconds interval)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RunWait::end);
        m_timer.start(interval);
    }
    void end()
    {
        m_timer.stop();
        Q_EMIT ended();
    }
Q_SIGNALS:
    void ended();

private:
    QTimer m_timer;
};

QCoro::Task<void> uploadInto(TranscriptionUploading& uploader, NativeAudioFile file, TranscriptionUploadTicket ticket,
                             std::shared_ptr<UploadChild> child)
{
    try {
        QCoro::Task<QList<TranscriptionUploadedPart>> sending = uploader.upload(file, ticket);
        child->parts = co_await sending;
    } catch (...) {
        child->error = std::current_exception();
    }
    child->finish();
}

} // namespace

FileTranscriptionSession::FileTranscriptionSession(Parts parts, QObject* parent)
    : ProductionTranscriptionSession(parent), m_api(parts.api), m_uploader(parts.uploader), m_store(parts.store),
      m_ownerProvider(std::move(parts.ownerProvider)), m_preferences(parts.preferences), m_timings(parts.timings)
{
    m_observer = connect(&parts.events, &AppEvents::posted, this, &FileTranscriptionSession::handleNotification);
}

FileTranscriptionSession::~FileTranscriptionSession()
{
    disconnect(m_observer);
    if (m_task)
        stopRun(*m_task);
}

FileTranscriptionSession::Run::~Run()
{
    if (FileTranscriptionSession* owner = session.data())
        QMetaObject::invokeMethod(owner, &FileTranscriptionSession::runUnwound, Qt::QueuedConnection);
}

void FileTranscriptionSession::stopRun(Run& run)
{
    run.cancelled = true;
    run.stopped->store(true);
    if (run.wake)
        run.wake();
}

int FileTranscriptionSession::liveRuns() const
{
    return int(std::count_if(m_runs.cbegin(), m_runs.cend(), [](const std::weak_ptr<Run>& run) { return !run.expired(); }));
}

std::optional<QString> FileTranscriptionSession::owner() const
{
    std::optional<QString> id = m_ownerProvider ? m_ownerProvider() : std::nullopt;
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

// MARK: snapshots

void FileTranscriptionSession::publish(const TranscriptionSnapshot& snapshot)
{
    if (!setIfChanged(m_snapshot, snapshot))
        return;
    Q_EMIT snapshotChanged(m_snapshot);
}

void FileTranscriptionSession::publishWorking(const TranscriptionCheckpoint& checkpoint,
                                              const NativeTranscriptionState& state)
{
    TranscriptionSnapshot next;
    next.state = state;
    next.filenames = filenamesOf(checkpoint);
    next.hasPendingWorkflow = checkpoint.phase != Phase::Completed;
    next.resumeTitle = checkpoint.phase == Phase::Cancelling ? kRetryCancellation : kResume;
    publish(next);
}

void FileTranscriptionSession::publishCompleted(const TranscriptionCheckpoint& checkpoint)
{
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::of(Kind::Completed);
    next.result = checkpoint.finalResult;
    next.filenames = filenamesOf(checkpoint);
    publish(next);
}

void FileTranscriptionSession::publishFailure(const QString& message, bool canResume)
{
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::failed(message);
    next.canResume = canResume;
    publish(next);
}

// MARK: currency and saving

void FileTranscriptionSession::ensureCurrent(const Run& run, const QString& ownerID)
{
    const FileTranscriptionSession* session = run.session.data();
    if (!session || run.cancelled || session->m_operationID != run.id)
        throw RunCancelled();
    const std::optional<QString> owner = session->owner();
    if (!owner || *owner != ownerID)
        throw RunCancelled();
}

void FileTranscriptionSession::persist(TranscriptionCheckpoint& working, const Run& run)
{
    ensureCurrent(run, working.ownerID);
    m_store.saveCheckpoint(working);
    m_checkpoint = working;
}

QCoro::Task<void> FileTranscriptionSession::sleep(RunPtr run, std::chrono::milliseconds interval)
{
    // The wait belongs to the run, not to the session: a session destroyed meanwhile stops the run, which wakes it,
    // and the caller's currency check then ends the run.
    if (run->cancelled)
        co_return;
    RunWait wait(interval);
    run->wake = [waiting = QPointer<RunWait>(&wait)] {
        if (waiting)
            waiting->end();
    };
    auto ended = qCoro(&wait, &RunWait::ended);
    co_await ended;
    run->wake = nullptr;
}

// MARK: operations

void FileTranscriptionSession::start(const QList<NativeAudioFile>& files)
{
    if (m_task)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID) {
        publishFailure(QStringLiteral("Please sign in to transcribe."));
        return;
    }
    std::optional<TranscriptionCheckpoint> stored;
    try {
        stored = m_store.loadCheckpoint(*ownerID);
    } catch (const UserError& error) {
        publishFailure(error.text());
        return;
    }
    if (stored && stored->phase != Phase::Completed) {
        // An interrupted workflow comes first; the new files are not used.
        m_checkpoint = stored;
        restore();
        return;
    }
    if (files.isEmpty()) {
        publishFailure(QStringLiteral("No audio files selected."));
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
        m_store.saveCheckpoint(checkpoint);
    } catch (const UserError& error) {
        publishFailure(error.text());
        return;
    }
    m_checkpoint = checkpoint;
    launchWorkflow(checkpoint);
}

void FileTranscriptionSession::restore()
{
    if (m_task)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID)
        return;
    if (m_checkpoint && m_checkpoint->ownerID != *ownerID)
        m_checkpoint.reset();
    const QString unable = QStringLiteral("Unable to restore this recording: ");
    if (!m_checkpoint) {
        try {
            m_checkpoint = m_store.loadCheckpoint(*ownerID);
        } catch (const UserError& error) {
            publishFailure(unable + error.text());
            return;
        }
    }
    if (!m_checkpoint) {
        const QString legacy = m_preferences.value(legacyJobKey).toString();
        if (!legacy.isEmpty()) {
            TranscriptionCheckpoint adopted;
            adopted.id = QUuid::createUuid();
            adopted.ownerID = *ownerID;
            adopted.phase = Phase::Transcribing;
            TranscriptionCheckpoint::Part part;
            part.filename = QStringLiteral("Recording");
            part.jobID = legacy;
            adopted.parts.append(part);
            try {
                m_store.saveCheckpoint(adopted);
            } catch (const UserError& error) {
                publishFailure(unable + error.text());
                return;
            }
            m_checkpoint = adopted;
            m_preferences.remove(legacyJobKey);
        }
    }
    if (m_checkpoint)
        launchWorkflow(*m_checkpoint);
}

void FileTranscriptionSession::cancel()
{
    if (!m_checkpoint)
        return;
    const std::optional<QString> ownerID = owner();
    if (!ownerID || *ownerID != m_checkpoint->ownerID)
        return;
    if (m_task) {
        stopRun(*m_task);
        m_task.reset();
    }
    m_operationID = QUuid::createUuid();
    TranscriptionCheckpoint cancelling = *m_checkpoint;
    cancelling.phase = Phase::Cancelling;
    try {
        m_store.saveCheckpoint(cancelling);
    } catch (const UserError& error) {
        TranscriptionSnapshot next;
        next.state = NativeTranscriptionState::failed(error.text());
        next.filenames = filenamesOf(*m_checkpoint);
        next.hasPendingWorkflow = true;
        next.canResume = true;
        next.resumeTitle = kRetryCancellation;
        publish(next);
        return;
    }
    m_checkpoint = cancelling;
    launchWorkflow(cancelling);
}

void FileTranscriptionSession::clearCompleted()
{
    if (!m_checkpoint || m_checkpoint->phase != Phase::Completed)
        return;
    try {
        m_store.removeStagedFiles(m_checkpoint->ownerID, m_checkpoint->id);
        m_store.clearCheckpoint(m_checkpoint->ownerID);
    } catch (const UserError& error) {
        qCWarning(lcTranscriptionUpload, "completed workflow not cleared: %s", error.what());
        return;
    }
    for (const TranscriptionCheckpoint::Part& part : std::as_const(m_checkpoint->parts))
        if (part.jobID)
            m_uploader.forget(*part.jobID);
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
        m_store.removeStagedFiles(m_checkpoint->ownerID, m_checkpoint->id);
        m_store.clearCheckpoint(m_checkpoint->ownerID);
    } catch (const UserError& error) {
        TranscriptionSnapshot next = m_snapshot;
        next.state = NativeTranscriptionState::failed(error.text());
        publish(next);
        return;
    }
    for (const TranscriptionCheckpoint::Part& part : std::as_const(m_checkpoint->parts))
        if (part.jobID)
            m_uploader.forget(*part.jobID);
    qCInfo(lcTranscriptionUpload, "workflow discarded locally parts=%lld", qint64(m_checkpoint->parts.size()));
    m_checkpoint.reset();
    m_operationID = QUuid::createUuid();
    publish({});
}

QCoro::Task<void> FileTranscriptionSession::forgetUser(QString ownerID)
{
    QPointer<FileTranscriptionSession> self(this);
    if (m_task && owner() != ownerID) {
        stopRun(*m_task);
        m_task.reset();
    }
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
    const bool removed = co_await removing;
    if (!removed)
        qCWarning(lcTranscriptionUpload, "a deleted account's transcription folder was not fully removed");
}

void FileTranscriptionSession::handleNotification(const QString& name, const QVariantMap& info)
{
    // A failed upload's notice must not restore: the failed run would start the same upload again, in a loop.
    if (name != AppEventName::backgroundTranscriptionUploadCompleted || !info.value(QStringLiteral("succeeded")).toBool())
        return;
    if (!m_task)
        restore();
}

// MARK: runs

void FileTranscriptionSession::launchWorkflow(const TranscriptionCheckpoint& checkpoint)
{
    m_operationID = QUuid::createUuid();
    auto run = std::make_shared<Run>();
    run->id = m_operationID;
    run->session = this;
    publishWorking(checkpoint, launchState(checkpoint.phase));
    m_task = run; // set before the task runs its first step
    m_runs.removeIf([](const std::weak_ptr<Run>& past) { return past.expired(); });
    m_runs.append(run);
    detached(this, operate(run, checkpoint), "file transcription run");
}

QCoro::Task<void> FileTranscriptionSession::operate(RunPtr run, TranscriptionCheckpoint working)
{
    std::exception_ptr failure;
    try {
        co_await runWorkflow(run, working);
    } catch (...) {
        failure = std::current_exception();
    }
    if (run->session)
        run->session->endOperation(run, working, failure);
}

void FileTranscriptionSession::endOperation(const RunPtr& run, const TranscriptionCheckpoint& working,
                                            std::exception_ptr failure)
{
    const bool current = m_operationID == run->id;
    if (!failure || !current || run->cancelled) {
        if (current && m_task == run)
            m_task.reset();
        return;
    }
    m_task.reset();
    const std::optional<QString> ownerID = owner();
    if (!ownerID || *ownerID != working.ownerID) {
        m_checkpoint.reset();
        publish({});
        return;
    }
    QString message = UserError::somethingWentWrong();
    bool recoverable = true;
    try {
        std::rethrow_exception(failure);
    } catch (const WorkflowIssue& issue) {
        message = issue.text();
        recoverable = issue.recoverable();
    } catch (const UserError& error) {
        message = error.text();
    } catch (const RunCancelled&) {
        return; // not reached: a current run with its user signed in is never cancelled
    } catch (const std::exception& error) {
        qCWarning(lcTranscriptionUpload, "run failed: %s", error.what());
    }
    const TranscriptionCheckpoint& shown = m_checkpoint ? *m_checkpoint : working;
    TranscriptionSnapshot next;
    next.state = NativeTranscriptionState::failed(message);
    next.filenames = filenamesOf(shown);
    next.hasPendingWorkflow = shown.phase != Phase::Completed;
    next.canResume = recoverable;
    next.resumeTitle = shown.phase == Phase::Cancelling ? kRetryCancellation : kResume;
    next.canDiscard = shown.phase == Phase::Cancelling;
    qCInfo(lcTranscriptionUpload, "run failed recoverable=%d parts=%lld", int(recoverable), qint64(shown.parts.size()));
    publish(next);
}

QCoro::Task<void> FileTranscriptionSession::runWorkflow(RunPtr run, TranscriptionCheckpoint& working)
{
    ensureCurrent(*run, working.ownerID);
    switch (working.phase) {
    case Phase::Preparing: {
        QCoro::Task<void> staging = stageParts(run, working);
        co_await staging;
        break;
    }
    case Phase::Cancelling: {
        QCoro::Task<void> cancelling = runCancellation(run, working);
        co_await cancelling;
        co_return;
    }
    case Phase::Completed:
        publishCompleted(working);
        co_return;
    case Phase::Transcribing:
    case Phase::Finalizing:
    case Phase::Merging:
        break;
    }
    for (int index = 0; index < working.parts.size(); ++index) {
        if (working.parts.at(index).result)
            continue;
        QCoro::Task<void> processing = processPart(run, working, index);
        co_await processing;
    }
    QCoro::Task<void> finishing = finishWorkflow(run, working);
    co_await finishing;
    ensureCurrent(*run, working.ownerID);
    working.phase = Phase::Completed;
    persist(working, *run);
    publishCompleted(working);
}

// MARK: staging and job creation

QCoro::Task<void> FileTranscriptionSession::stageParts(RunPtr run, TranscriptionCheckpoint& working)
{
    QList<NativeAudioFile> files;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts))
        if (part.file)
            files.append(*part.file);
    QCoro::Task<QList<NativeAudioFile>> staging = m_store.stageFiles(files, working.ownerID, working.id, run->stopped);
    const QList<NativeAudioFile> staged = co_await staging;
    ensureCurrent(*run, working.ownerID);
    if (staged.size() != working.parts.size())
        throw WorkflowIssue(QStringLiteral("Unable to prepare all selected files."), false);
    for (int index = 0; index < staged.size(); ++index)
        working.parts[index].file = staged.at(index);
    working.phase = Phase::Transcribing;
    persist(working, *run);
}

QCoro::Task<void> FileTranscriptionSession::processPart(RunPtr run, TranscriptionCheckpoint& working, int index)
{
    if (!working.parts.at(index).jobID) {
        QCoro::Task<void> creating = createJob(run, working, index);
        co_await creating;
    }
    const QString jobID = *working.parts.at(index).jobID;
    QCoro::Task<void> following = followJob(run, working, index, jobID);
    co_await following;
}

QCoro::Task<void> FileTranscriptionSession::createJob(RunPtr run, TranscriptionCheckpoint& working, int index)
{
    if (working.parts.at(index).creationRequested)
        throw WorkflowIssue(QStringLiteral("Upload setup ended before the server returned a job ID. Cancel this attempt "
                                           "before starting another; do not repeatedly upload it."),
                            false);
    working.parts[index].creationRequested = true;
    persist(working, *run);

    const TranscriptionCheckpoint::Part part = working.parts.at(index); // a copy: saves below share the list
    const qint64 size = part.file ? QFileInfo(part.file->url).size() : 0;
    if (!part.file || !QFileInfo::exists(part.file->url) || size <= 0) {
        working.parts[index].creationRequested = false;
        persist(working, *run);
        throw WorkflowIssue(kMissingRecording, false);
    }

    TranscriptionJobAPI& api = m_api; // the clean-up below may run after this session is gone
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
        if (refused) {
            ensureCurrent(*run, working.ownerID);
            working.parts[index].creationRequested = false;
            persist(working, *run);
        }
        std::rethrow_exception(failure);
    }

    bool current = true;
    try {
        ensureCurrent(*run, working.ownerID);
    } catch (const RunCancelled&) {
        current = false;
    }
    if (!current) {
        // The job and upload just made are recorded nowhere: remove them, unless another user is signed in now.
        const bool sameOwner = run->session && run->session->owner() == working.ownerID;
        if (sameOwner) {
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
        throw RunCancelled();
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
    persist(working, *run);
    qCInfo(lcTranscriptionUpload, "job created job=%s parts=%lld bytes=%lld", qUtf8Printable(ticket->jobID),
           qint64(plan.size()), size);
}

// MARK: submission and status

QCoro::Task<TranscriptionJob> FileTranscriptionSession::fetchJob(RunPtr run, QString jobID, QString ownerID)
{
    TranscriptionJobAPI& api = m_api;
    for (int attempt = 1;; ++attempt) {
        ensureCurrent(*run, ownerID);
        std::exception_ptr failure;
        bool passing = false;
        try {
            QCoro::Task<TranscriptionJob> asking = api.status(jobID);
            TranscriptionJob job = co_await asking;
            ensureCurrent(*run, ownerID);
            co_return job;
        } catch (const RunCancelled&) {
            throw;
        } catch (const TranscriptionAPIError& error) {
            ensureCurrent(*run, ownerID);
            if (error.isStatus(404))
                throw WorkflowIssue(QStringLiteral("This transcription no longer exists on the server. Cancel this "
                                                   "attempt and select the recording again."),
                                    false);
            passing = isPassing(error);
            failure = std::current_exception();
        }
        if (!passing || attempt == 4)
            std::rethrow_exception(failure);
        QCoro::Task<void> waiting = sleep(run, m_timings.statusInterval);
        co_await waiting;
    }
}

QCoro::Task<void> FileTranscriptionSession::followJob(RunPtr run, TranscriptionCheckpoint& working, int index,
                                                      QString jobID)
{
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
            throw WorkflowIssue(job.error && !job.error->isEmpty()
                                    ? *job.error
                                    : QStringLiteral("This transcription was %1.").arg(status),
                                false);
        }
        if (status == QLatin1String("pending") || status == QLatin1String("submitting")
            || status == QLatin1String("processing")) {
            publishWorking(working, NativeTranscriptionState::of(Kind::Transcribing));
        } else if (status == QLatin1String("uploading")) {
            const TranscriptionCheckpoint::Part part = working.parts.at(index); // a copy: the steps below change it
            const bool hasETags = part.uploadedParts && !part.uploadedParts->isEmpty();
            if (part.submissionRequested) {
                if (++unconfirmed >= 4)
                    throw WorkflowIssue(QStringLiteral("The server has not confirmed submission. Resume will check the "
                                                       "existing job without submitting it twice."),
                                        true);
            } else if (part.multipartCompleted) {
                QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
                co_await submitting;
            } else if (hasETags) {
                QCoro::Task<void> completing = completeUpload(run, working, index);
                co_await completing;
                QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
                co_await submitting;
            } else {
                const TranscriptionUploadState state = m_uploader.uploadState(jobID);
                switch (state.kind) {
                case TranscriptionUploadState::Kind::Running: {
                    const double p = std::clamp(state.progress, 0.0, 1.0);
                    publishWorking(working, NativeTranscriptionState::uploading((index + p) / parts));
                    break;
                }
                case TranscriptionUploadState::Kind::Succeeded:
                    if (hasUploadPlan(part)) {
                        QCoro::Task<void> uploading = runUpload(run, working, index, jobID);
                        co_await uploading;
                        uploadRan = true;
                    } else {
                        QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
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
                        QCoro::Task<void> uploading = runUpload(run, working, index, jobID);
                        co_await uploading;
                        uploadRan = true;
                    } else if (failed) {
                        throw WorkflowIssue(kMissingRecording, false);
                    } else {
                        QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
                        co_await submitting;
                        uploadRan = false;
                    }
                    break;
                }
                }
            }
        } else {
            throw WorkflowIssue(QStringLiteral("Unknown transcription status: ") + status, false);
        }
        QCoro::Task<void> waiting = sleep(run, m_timings.statusInterval);
        co_await waiting;
        ensureCurrent(*run, working.ownerID);
    }
}

void FileTranscriptionSession::recordTranscript(const Run& run, TranscriptionCheckpoint& working, int index,
                                                const TranscriptionJob& job)
{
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
    part.uploadParts.reset();
    part.uploadedParts.reset();
    part.uploadID.reset();
    part.partSize.reset();
    const std::optional<QString> jobID = part.jobID;
    persist(working, run);
    if (jobID)
        m_uploader.forget(*jobID);
}

QCoro::Task<void> FileTranscriptionSession::submitJob(RunPtr run, TranscriptionCheckpoint& working, int index,
                                                      QString jobID)
{
    working.parts[index].submissionRequested = true;
    persist(working, *run);
    std::exception_ptr failure;
    bool notSent = false;
    try {
        QCoro::Task<void> starting = m_api.startS3(jobID);
        co_await starting;
    } catch (const TranscriptionAPIError& error) {
        if (!error.isStatus(409)) {
            // A 400 refusal, or a request that never went out for want of a session: the job was not started.
            notSent = error.isStatus(400) || error.kind() == TranscriptionAPIError::Kind::Unauthenticated;
            failure = std::current_exception();
        }
    }
    ensureCurrent(*run, working.ownerID);
    if (failure) {
        if (notSent) {
            working.parts[index].submissionRequested = false;
            persist(working, *run);
        }
        std::rethrow_exception(failure);
    }
    publishWorking(working, NativeTranscriptionState::of(Kind::Transcribing));
}

QCoro::Task<void> FileTranscriptionSession::completeUpload(RunPtr run, TranscriptionCheckpoint& working, int index)
{
    const TranscriptionCheckpoint::Part& part = working.parts.at(index);
    if (part.multipartCompleted)
        co_return;
    if (!part.jobID || !part.uploadID || !part.uploadedParts || part.uploadedParts->isEmpty())
        throw WorkflowIssue(QStringLiteral("Missing multipart upload state."), true);
    QList<TranscriptionUploadedPart> uploaded;
    for (const TranscriptionCheckpoint::UploadedPartRef& ref : std::as_const(*part.uploadedParts))
        uploaded.append({ref.partNumber, ref.etag});
    const QString jobID = *part.jobID;
    const QString uploadID = *part.uploadID;
    QCoro::Task<void> completing = m_api.completeMultipart(jobID, uploadID, uploaded);
    co_await completing;
    ensureCurrent(*run, working.ownerID);
    TranscriptionCheckpoint::Part& done = working.parts[index];
    done.multipartCompleted = true;
    done.uploadParts.reset();
    done.uploadedParts.reset();
    persist(working, *run);
}

QCoro::Task<void> FileTranscriptionSession::runUpload(RunPtr run, TranscriptionCheckpoint& working, int index,
                                                      QString jobID)
{
    const double parts = double(working.parts.size());
    publishWorking(working, NativeTranscriptionState::uploading(index / parts));
    const TranscriptionCheckpoint::Part part = working.parts.at(index);
    TranscriptionUploadTicket ticket;
    ticket.jobID = jobID;
    ticket.uploadID = *part.uploadID;
    ticket.partSize = *part.partSize;
    for (const TranscriptionCheckpoint::UploadPartRef& ref : std::as_const(*part.uploadParts))
        ticket.parts.append({ref.partNumber, ref.url});
    TranscriptionUploading& uploader = m_uploader;
    auto child = std::make_shared<UploadChild>();
    detached(child.get(), uploadInto(uploader, *part.file, ticket, child), "part upload");

    std::exception_ptr failure;
    try {
        for (int missing = 0;;) {
            QCoro::Task<void> waiting = sleep(run, m_timings.uploadPoll);
            co_await waiting;
            ensureCurrent(*run, working.ownerID);
            const TranscriptionUploadState state = uploader.uploadState(jobID);
            if (state.kind == TranscriptionUploadState::Kind::Running) {
                const double p = std::clamp(state.progress, 0.0, 1.0);
                publishWorking(working, NativeTranscriptionState::uploading((index + p) / parts));
                missing = 0;
                continue;
            }
            if (state.kind == TranscriptionUploadState::Kind::Missing && missing < m_timings.missingPolls) {
                ++missing;
                continue;
            }
            break;
        }
        if (!child->done) {
            auto finished = qCoro(child.get(), &UploadChild::finished);
            co_await finished;
        }
        if (child->error)
            std::rethrow_exception(child->error);
        ensureCurrent(*run, working.ownerID);
        QList<TranscriptionCheckpoint::UploadedPartRef> etags;
        for (const TranscriptionUploadedPart& uploaded : std::as_const(child->parts))
            etags.append({uploaded.partNumber, uploaded.etag});
        working.parts[index].uploadedParts = etags;
        persist(working, *run);
        QCoro::Task<void> completing = completeUpload(run, working, index);
        co_await completing;
        QCoro::Task<void> submitting = submitJob(run, working, index, jobID);
        co_await submitting;
    } catch (...) {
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

// MARK: finishing

QCoro::Task<void> FileTranscriptionSession::finishWorkflow(RunPtr run, TranscriptionCheckpoint& working)
{
    publishWorking(working, NativeTranscriptionState::of(Kind::IdentifyingSpeakers));
    QList<NativeTranscriptionResult> results;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts))
        if (part.result)
            results.append(*part.result);
    if (results.isEmpty() || results.size() < working.parts.size())
        throw WorkflowIssue(QStringLiteral("A transcript part is missing."), false);

    const auto mergedResult = [&results](const TranscriptionJob& job) {
        NativeTranscriptionResult merged;
        merged.jobID = job.id;
        QStringList names;
        for (const NativeTranscriptionResult& result : std::as_const(results))
            names.append(result.filename);
        merged.filename = names.join(QStringLiteral(" + "));
        merged.segments = job.segments;
        merged.summary = job.summary;
        merged.actionItems = job.actionItems;
        merged.durationText = job.duration;
        return merged;
    };

    if (!working.finalResult) {
        if (results.size() == 1) {
            working.finalResult = results.first();
            working.phase = Phase::Finalizing;
            persist(working, *run);
        } else if (working.phase == Phase::Merging) {
            // The merge was asked for and its answer never recorded: check its effect, never merge twice.
            QCoro::Task<TranscriptionJob> fetching = fetchJob(run, results.first().jobID, working.ownerID);
            const TranscriptionJob job = co_await fetching;
            QList<QPair<QString, QString>> expected;
            for (const NativeTranscriptionResult& result : std::as_const(results))
                for (const NativeTranscriptSegment& segment : result.segments)
                    if (!segment.text.trimmed().isEmpty())
                        expected.append({segment.text, result.filename});
            bool confirmed = job.segments.size() == expected.size();
            for (qsizetype i = 0; confirmed && i < expected.size(); ++i)
                confirmed = job.segments.at(i).text == expected.at(i).first
                    && job.segments.at(i).part == expected.at(i).second;
            if (!confirmed)
                throw WorkflowIssue(QStringLiteral("The merge has not been confirmed. Source transcripts are safe in "
                                                   "History. Resume checks the result without merging them twice."),
                                    true);
            working.finalResult = mergedResult(job);
            working.phase = Phase::Finalizing;
            persist(working, *run);
        } else {
            const Phase before = working.phase;
            working.phase = Phase::Merging;
            persist(working, *run);
            QList<QString> ids;
            for (const NativeTranscriptionResult& result : std::as_const(results))
                ids.append(result.jobID);
            std::optional<TranscriptionJob> answer;
            std::exception_ptr failure;
            bool refused = false;
            try {
                QCoro::Task<TranscriptionJob> merging = m_api.merge(ids);
                answer = co_await merging;
            } catch (const TranscriptionAPIError& error) {
                // A 4xx, or no session to send it with: nothing was merged, so a resume may ask again.
                refused = error.isRefusal();
                failure = std::current_exception();
            }
            ensureCurrent(*run, working.ownerID);
            if (failure) {
                if (refused) {
                    working.phase = before;
                    persist(working, *run);
                }
                std::rethrow_exception(failure);
            }
            const TranscriptionJob job = *answer;
            working.finalResult = mergedResult(job);
            working.phase = Phase::Finalizing;
            persist(working, *run);
        }
    }
    if (!working.finalResult)
        throw WorkflowIssue(QStringLiteral("Missing final transcript."), false);
    NativeTranscriptionResult outcome = *working.finalResult;

    if (results.size() == 1 && !working.speakersRequested) {
        working.speakersRequested = true;
        persist(working, *run);
        try {
            const QString jobID = outcome.jobID;
            QCoro::Task<QList<NativeTranscriptSegment>> identifying = m_api.identifySpeakers(jobID);
            const QList<NativeTranscriptSegment> named = co_await identifying;
            ensureCurrent(*run, working.ownerID);
            if (!named.isEmpty())
                outcome.segments = named;
        } catch (const RunCancelled&) {
            throw;
        } catch (const std::exception&) {
            ensureCurrent(*run, working.ownerID); // a failure only matters to a run that is still current
        }
        working.finalResult = outcome;
        persist(working, *run);
    }

    if (working.analysisRequested)
        co_return;
    const bool hasSummary = outcome.summary && !outcome.summary->isEmpty();
    if (!outcome.actionItems.isEmpty() && hasSummary)
        co_return;
    working.analysisRequested = true;
    persist(working, *run);
    try {
        const QString title = outcome.filename;
        const QList<NativeTranscriptSegment> segments = outcome.segments;
        QCoro::Task<TranscriptionAnalysis> analysing = m_api.analyze(title, segments);
        const TranscriptionAnalysis analysis = co_await analysing;
        ensureCurrent(*run, working.ownerID);
        if (!hasSummary && analysis.summary)
            outcome.summary = analysis.summary;
        if (outcome.actionItems.isEmpty())
            outcome.actionItems = analysis.actionItems;
    } catch (const RunCancelled&) {
        throw;
    } catch (const std::exception&) {
        ensureCurrent(*run, working.ownerID);
    }
    working.finalResult = outcome;
    persist(working, *run);
}

// MARK: cancellation

QCoro::Task<void> FileTranscriptionSession::runCancellation(RunPtr run, TranscriptionCheckpoint& working)
{
    TranscriptionJobAPI& api = m_api;
    for (const TranscriptionCheckpoint::Part& part : std::as_const(working.parts)) {
        if (!part.jobID)
            continue;
        const QString jobID = *part.jobID;
        m_uploader.cancel(jobID);
        ensureCurrent(*run, working.ownerID);
        // A part that holds its transcript is finished work: cancelling its job could only discard it.
        if (!part.result) {
            if (part.uploadID && !part.multipartCompleted) {
                try {
                    const QString uploadID = *part.uploadID;
                    QCoro::Task<void> aborting = api.abortMultipart(jobID, uploadID);
                    co_await aborting;
                } catch (const std::exception&) {
                }
                ensureCurrent(*run, working.ownerID);
            }
            try {
                QCoro::Task<void> cancelling = api.cancel(jobID);
                co_await cancelling;
            } catch (const TranscriptionAPIError& error) {
                // Gone, or past cancelling (already finished or failed): nothing is left to stop.
                if (!error.isStatus(404) && !error.isStatus(409)) {
                    ensureCurrent(*run, working.ownerID);
                    throw;
                }
            }
            ensureCurrent(*run, working.ownerID);
        }
        m_uploader.forget(jobID);
    }
    m_store.removeStagedFiles(working.ownerID, working.id);
    m_store.clearCheckpoint(working.ownerID);
    m_checkpoint.reset();
    publish({});
}

#include "FileTranscriptionSession.moc"
