#pragma once
#include "platform/UserError.h"
#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/FileTranscriptionWorkflowStore.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "transcription/TranscriptionCheckpoint.h"
#include "transcription/TranscriptionJobAPI.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppEvents;
class Preferences;

// A condition of the workflow the user must act on. Not recoverable: resuming cannot help, so none is offered.
class WorkflowIssue : public UserError {
public:
    WorkflowIssue(QString message, bool recoverable) : UserError(std::move(message)), m_recoverable(recoverable) {}
    bool recoverable() const { return m_recoverable; }

private:
    bool m_recoverable;
};

// The resumable transcription of picked recordings. Every request whose outcome matters is flagged in the
// checkpoint before it is sent and its answer saved before the next one, so a run interrupted anywhere (quit, crash,
// lost answer, sign-out) resumes without uploading, starting or merging anything twice. One run at a time; a run
// replaced by a newer operation or a cancel, or whose user left, changes nothing more and shows nothing.
class FileTranscriptionSession final : public ProductionTranscriptionSession {
    Q_OBJECT
public:
    struct Timings {
        std::chrono::milliseconds statusInterval{std::chrono::seconds(3)}; // between status checks and their retries
        std::chrono::milliseconds uploadPoll{400};                        // progress reads while parts go out
        int missingPolls = 15; // reads of an upload without a record before the upload's own end is awaited
    };
    struct Parts {
        TranscriptionJobAPI& api;
        TranscriptionUploading& uploader;
        TranscriptionWorkflowStoring& store;
        std::function<std::optional<QString>()> ownerProvider; // the signed-in user's id, read afresh every time
        AppEvents& events;
        Preferences& preferences;
        Timings timings = {};
    };

    // A job id adopted once as a one-part workflow when the user has no checkpoint; read and removed, never written.
    static inline const QString legacyJobKey = QStringLiteral("activeProductionTranscriptionID");

    explicit FileTranscriptionSession(Parts parts, QObject* parent = nullptr);
    ~FileTranscriptionSession() override;

    TranscriptionSnapshot snapshot() const override { return m_snapshot; }
    void start(const QList<NativeAudioFile>& files) override;
    void restore() override;
    void cancel() override;
    void clearCompleted() override;
    void discard() override;
    QCoro::Task<void> forgetUser(QString ownerID) override;

    bool isRunning() const { return m_task != nullptr; }
    // Runs whose coroutines have not unwound yet: the current one and any stopped one still on its way out.
    int liveRuns() const;
    const std::optional<TranscriptionCheckpoint>& checkpoint() const { return m_checkpoint; }

Q_SIGNALS:
    // A run's coroutines have all unwound (queued, so a waiter never resumes inside the run's teardown).
    void runUnwound();

private:
    // One launch of the workflow: its id and whether it was told to stop.
    struct Run {
        ~Run();
        QUuid id;
        QPointer<FileTranscriptionSession> session;
        bool cancelled = false;
        std::shared_ptr<std::atomic_bool> stopped = std::make_shared<std::atomic_bool>(false);
        std::function<void()> wake; // ends the wait the run is in, if any
    };
    using RunPtr = std::shared_ptr<Run>;

    // Throws the cancellation error unless the run is still the session's current one and its user is signed in.
    static void ensureCurrent(const Run& run, const QString& ownerID);
    void persist(TranscriptionCheckpoint& working, const Run& run);
    void publish(const TranscriptionSnapshot& snapshot);
    void publishWorking(const TranscriptionCheckpoint& checkpoint, const NativeTranscriptionState& state);
    void publishCompleted(const TranscriptionCheckpoint& checkpoint);
    void publishFailure(const QString& message, bool canResume = false);
    std::optional<QString> owner() const;

    void launchWorkflow(const TranscriptionCheckpoint& checkpoint);
    QCoro::Task<void> operate(RunPtr run, TranscriptionCheckpoint working);
    void endOperation(const RunPtr& run, const TranscriptionCheckpoint& working, std::exception_ptr failure);
    QCoro::Task<void> runWorkflow(RunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> stageParts(RunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> processPart(RunPtr run, TranscriptionCheckpoint& working, int index);
    QCoro::Task<void> createJob(RunPtr run, TranscriptionCheckpoint& working, int index);
    QCoro::Task<TranscriptionJob> fetchJob(RunPtr run, QString jobID, QString ownerID);
    QCoro::Task<void> followJob(RunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);
    QCoro::Task<void> submitJob(RunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);
    QCoro::Task<void> completeUpload(RunPtr run, TranscriptionCheckpoint& working, int index);
    QCoro::Task<void> runUpload(RunPtr run, TranscriptionCheckpoint& working, int index, QString jobID);
    void recordTranscript(const Run& run, TranscriptionCheckpoint& working, int index, const TranscriptionJob& job);
    QCoro::Task<void> finishWorkflow(RunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> runCancellation(RunPtr run, TranscriptionCheckpoint& working);
    // Ends after `interval`, or at once when the run is stopped (cancel, or the session going away).
    static QCoro::Task<void> sleep(RunPtr run, std::chrono::milliseconds interval);
    static void stopRun(Run& run);
    void handleNotification(const QString& name, const QVariantMap& info);

    TranscriptionJobAPI& m_api;
    TranscriptionUploading& m_uploader;
    TranscriptionWorkflowStoring& m_store;
    std::function<std::optional<QString>()> m_ownerProvider;
    Preferences& m_preferences;
    Timings m_timings;
    QMetaObject::Connection m_observer;

    TranscriptionSnapshot m_snapshot;
    std::optional<TranscriptionCheckpoint> m_checkpoint;
    RunPtr m_task; // the running workflow; none while idle
    QList<std::weak_ptr<Run>> m_runs;
    QUuid m_operationID = QUuid::createUuid();
};
