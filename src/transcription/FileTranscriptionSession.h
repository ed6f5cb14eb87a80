#pragma once
#include "transcription/BackgroundUploadCoordinator.h"
#include "transcription/FileTranscriptionWorkflowStore.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "transcription/TranscriptionCancellation.h"
#include "transcription/TranscriptionCheckpoint.h"
#include "transcription/TranscriptionFinisher.h"
#include "transcription/TranscriptionJobAPI.h"
#include "transcription/TranscriptionJobFollower.h"
#include "transcription/TranscriptionJobSetup.h"
#include "transcription/TranscriptionJobSubmission.h"
#include "transcription/TranscriptionRun.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class AppEvents;
class Preferences;

// The resumable transcription of picked recordings. Every request whose outcome matters is flagged in the
// checkpoint before it is sent and its answer saved before the next one, so a run interrupted anywhere (quit, crash,
// lost answer, sign-out) resumes without uploading, starting or merging anything twice. One run at a time; a run
// replaced by a newer operation or a cancel, or whose user left, changes nothing more and shows nothing.
// The session takes the user's operations and walks a run through the checkpoint's phases; the steps of a run
// (setup, submission, following the job, finishing, cancellation) are parts of their own.
class FileTranscriptionSession final : public ProductionTranscriptionSession, private TranscriptionRunHost {
    Q_OBJECT
public:
    using Timings = TranscriptionRunTimings;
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
    using Phase = TranscriptionCheckpoint::Phase;

    // The run's view of the session.
    bool isCurrent(const TranscriptionRun& run, const QString& ownerID) const override;
    bool isSignedIn(const QString& ownerID) const override;
    void keep(const TranscriptionCheckpoint& checkpoint) override;
    void showWorking(const TranscriptionCheckpoint& checkpoint, const NativeTranscriptionState& state) override;
    void runEnded() override;

    void publish(const TranscriptionSnapshot& snapshot);
    std::optional<QString> owner() const;
    // Forgets the checkpoint's staged audio, the checkpoint and its jobs' upload records.
    void forgetWorkflow(const TranscriptionCheckpoint& checkpoint);
    void stopCurrentRun();

    void launchWorkflow(const TranscriptionCheckpoint& checkpoint);
    QCoro::Task<void> operate(TranscriptionRunPtr run, TranscriptionCheckpoint working);
    void endOperation(const TranscriptionRunPtr& run, const TranscriptionCheckpoint& working,
                      std::exception_ptr failure);
    QCoro::Task<void> runWorkflow(TranscriptionRunPtr run, TranscriptionCheckpoint& working);
    QCoro::Task<void> processPart(TranscriptionRunPtr run, TranscriptionCheckpoint& working, int index);
    void handleNotification(const QString& name, const QVariantMap& info);

    TranscriptionUploading& m_uploader;
    TranscriptionWorkflowStoring& m_store;
    std::function<std::optional<QString>()> m_ownerProvider;
    Preferences& m_preferences;
    QMetaObject::Connection m_observer;

    TranscriptionRunContext m_context;
    TranscriptionJobSetup m_setup;
    TranscriptionJobSubmission m_submission;
    TranscriptionJobFollower m_follower;
    TranscriptionFinisher m_finisher;
    TranscriptionCancellation m_cancellation;

    TranscriptionSnapshot m_snapshot;
    std::optional<TranscriptionCheckpoint> m_checkpoint;
    TranscriptionRunPtr m_task; // the running workflow; none while idle
    QList<std::weak_ptr<TranscriptionRun>> m_runs;
    QUuid m_operationID = QUuid::createUuid();
};
