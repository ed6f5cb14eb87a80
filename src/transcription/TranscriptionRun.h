#pragma once
#include "transcription/TranscriptRecord.h"
#include "platform/UserError.h"
#include "transcription/TranscriptionCheckpoint.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class TranscriptionJobAPI;
class TranscriptionUploading;
class TranscriptionWorkflowStoring;

// A condition of the workflow the user must act on. Not recoverable: resuming cannot help, so none is offered.
class WorkflowIssue : public UserError {
public:
    WorkflowIssue(QString message, bool recoverable) : UserError(std::move(message)), m_recoverable(recoverable) {}
    bool recoverable() const { return m_recoverable; }

private:
    bool m_recoverable;
};

// A run that is no longer current, was cancelled, or whose user left: it ends without a word.
class TranscriptionRunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "transcription run no longer current"; }
};

struct TranscriptionRun;

// What a run's steps need from the session that launched the run.
class TranscriptionRunHost {
public:
    // The run is the session's current one and `ownerID` is still the signed-in user.
    virtual bool isCurrent(const TranscriptionRun& run, const QString& ownerID) const = 0;
    virtual bool isSignedIn(const QString& ownerID) const = 0;
    // Saves the checkpoint (throwing the store's error) and keeps it as the session's own.
    virtual void keep(const TranscriptionCheckpoint& checkpoint) = 0;
    virtual void showWorking(const TranscriptionCheckpoint& checkpoint, const NativeTranscriptionState& state) = 0;
    // All of a run's coroutines have unwound.
    virtual void runEnded() = 0;

protected:
    ~TranscriptionRunHost() = default;
};

// One launch of the workflow: its id, whether it was told to stop, and the session that runs it.
struct TranscriptionRun {
    TranscriptionRun(QUuid id, QObject* hostObject, TranscriptionRunHost* host)
        : id(id), m_hostObject(hostObject), m_host(host)
    {
    }
    ~TranscriptionRun();
    TranscriptionRun(const TranscriptionRun&) = delete;
    TranscriptionRun& operator=(const TranscriptionRun&) = delete;

    // The session, or null once it is gone.
    TranscriptionRunHost* host() const { return m_hostObject ? m_host : nullptr; }
    // Marks the run stopped and ends the wait it is in, if any.
    void stop();

    const QUuid id;
    bool cancelled = false;
    std::shared_ptr<std::atomic_bool> stopped = std::make_shared<std::atomic_bool>(false);
    std::function<void()> wake; // ends the wait the run is in, if any

private:
    QPointer<QObject> m_hostObject;
    TranscriptionRunHost* m_host;
};
using TranscriptionRunPtr = std::shared_ptr<TranscriptionRun>;

struct TranscriptionRunTimings {
    std::chrono::milliseconds statusInterval{std::chrono::seconds(3)}; // between status checks and their retries
    std::chrono::milliseconds uploadPoll{400};                        // progress reads while parts go out
    int missingPolls = 15; // reads of an upload without a record before the upload's own end is awaited
};

// What every step of a run works with. A step touches it after a wait only once the run was found current, which
// proves the session that owns the step (and it) still there.
struct TranscriptionRunContext {
    TranscriptionJobAPI& api;
    TranscriptionUploading& uploader;
    TranscriptionWorkflowStoring& store;
    TranscriptionRunHost& host;
    TranscriptionRunTimings timings;
};

// Throws TranscriptionRunCancelled unless the run is still its session's current one and its user is signed in.
void ensureRunCurrent(const TranscriptionRun& run, const QString& ownerID);
// Saves the run's working checkpoint, if the run is still current.
void persistRun(TranscriptionCheckpoint& working, const TranscriptionRun& run);
// The part's recording is gone from the workflow's folder (or was never copied there).
QString missingRecordingText();
// Ends after `interval`, or at once when the run is stopped (cancel, or the session going away).
QCoro::Task<void> runSleep(TranscriptionRunPtr run, std::chrono::milliseconds interval);
