#pragma once
#include "transcription/TranscriptRecord.h"
#include "transcription/TranscriptionJobAPI.h"
#include "transcription/TranscriptionUploadRecords.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>

class AppEvents;
class QNetworkAccessManager;
class QThread;

// The part uploads of a job's recording, as the transcription session uses them.
class TranscriptionUploading {
public:
    virtual ~TranscriptionUploading() = default;
    // The ETags of every part, in part order. Throws UploadError, UploadCancelled, or a transport failure's
    // UploadError.
    virtual QCoro::Task<QList<TranscriptionUploadedPart>> upload(NativeAudioFile file,
                                                                TranscriptionUploadTicket ticket) = 0;
    virtual TranscriptionUploadState uploadState(const QString& jobID) const = 0;
    // Stops a running upload of the job and marks its record forgotten; uploadState then reads missing.
    virtual void cancel(const QString& jobID) = 0;
    virtual void forget(const QString& jobID) = 0;
    // Stops a running upload of the job, which then ends as cancelled; its record reads failed.
    virtual void stopUpload(const QString& jobID) = 0;
};

// A failed part upload, in the words the user sees.
class UploadError : public UserError {
public:
    using UserError::UserError;
};

// The upload was stopped by cancel/forget, by a newer upload of the same job, or by its caller.
class UploadCancelled : public UserError {
public:
    UploadCancelled() : UserError(QStringLiteral("The audio upload was cancelled.")) {}
};

struct PartPlan {
    qint64 partNumber = 0;
    qint64 offset = 0;
    qint64 length = 0;
    QUrl url;
    bool operator==(const PartPlan&) const = default;
};

namespace detail {
class PartUploadRun;
}

// Uploads recordings in parts to their pre-signed addresses, at most four at a time, and keeps each job's upload
// record. The parts go out on a thread of their own with its own network access, so slices are read from disk
// there, never on the GUI thread, and never whole: a part reads its slice while it is sent. Records, progress and
// the completion notice live on the thread that made the coordinator.
class BackgroundUploadCoordinator final : public QObject, public TranscriptionUploading {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds partIdle{std::chrono::seconds(600)};
        std::chrono::milliseconds wholeTransfer{std::chrono::hours(6)};
        int inFlight = 4;
    };

    BackgroundUploadCoordinator(Preferences& preferences, Clock& clock, AppEvents& events, Limits limits,
                                QObject* parent = nullptr);
    BackgroundUploadCoordinator(Preferences& preferences, Clock& clock, AppEvents& events, QObject* parent = nullptr)
        : BackgroundUploadCoordinator(preferences, clock, events, Limits{}, parent)
    {
    }
    ~BackgroundUploadCoordinator() override;

    QCoro::Task<QList<TranscriptionUploadedPart>> upload(NativeAudioFile file,
                                                        TranscriptionUploadTicket ticket) override;
    TranscriptionUploadState uploadState(const QString& jobID) const override { return m_records.state(jobID); }
    void cancel(const QString& jobID) override { forget(jobID); }
    void forget(const QString& jobID) override;
    void stopUpload(const QString& jobID) override;

    const TranscriptionUploadRecords& records() const { return m_records; }

    // Consecutive slices of `partSize` bytes, numbered from 1, each with its address from the ticket. Throws
    // UploadError when a number has no address or the ticket lists more parts than the file needs.
    static QList<PartPlan> planUploadParts(qint64 fileSize, qint64 partSize,
                                           const QList<TranscriptionUploadPart>& parts);

Q_SIGNALS:
    // A part's bytes went out in full (tests follow the order of completions with it).
    void partFinished(const QString& jobID, qint64 partNumber);

private:
    struct Active {
        QString generation;
        std::shared_ptr<std::atomic_bool> cancelled;
        QPointer<detail::PartUploadRun> run;
        QList<qint64> loaded;
        QList<qint64> totals;
    };
    void stop(const QString& jobID);
    void progress(const QString& jobID, const QString& generation, int index, qint64 bytes, bool force);
    void startThread();
    QString endWithFailure(const QString& jobID, const QString& generation, const QString& message, bool notify);
    void finishUpload(const QString& jobID, const QString& generation);
    void postCompletion(const QString& jobID, bool succeeded);

    TranscriptionUploadRecords m_records;
    AppEvents& m_events;
    Limits m_limits;
    QThread* m_thread = nullptr;
    QObject* m_threadHome = nullptr; // lives on m_thread; owns the network access and the runs
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, Active> m_active;  // by job
};
