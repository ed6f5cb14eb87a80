#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

class Clock;
class Preferences;

// What the session learns of a job's part upload.
struct TranscriptionUploadState {
    enum class Kind { Running, Failed, Missing, Succeeded };
    Kind kind = Kind::Missing;
    double progress = 0; // running only, 0 to 1
    QString message;     // failed only

    static TranscriptionUploadState running(double progress) { return {Kind::Running, progress, {}}; }
    static TranscriptionUploadState failed(QString message) { return {Kind::Failed, 0, std::move(message)}; }
    static TranscriptionUploadState missing() { return {}; }
    static TranscriptionUploadState succeeded() { return {Kind::Succeeded, 0, {}}; }
    bool operator==(const TranscriptionUploadState&) const = default;
};

// The per-job records of how each part upload went, kept in the preferences so that they outlive the process.
// Main thread only. Each upload of a job writes a record of a new generation; an older upload's ending touches
// nothing once a newer one has begun.
class TranscriptionUploadRecords {
public:
    struct Record {
        qint64 taskID = -1;
        QString generation; // upper-case UUID
        QString filename;
        QString outcome; // "running", "succeeded", "failed" or "forgotten"
        std::optional<QString> message;
        double progress = 0;
        QDateTime updated;
        bool operator==(const Record&) const = default;
    };

    static inline const QString preferenceKey = QStringLiteral("productionTranscriptionUploadRecords.v2");
    static constexpr int keptFinished = 256;

    // Reads the stored records. A record left "running" by an earlier process belongs to an upload that died with
    // it: it reads as failed, so the workflow uploads again from its saved plan instead of waiting for ever.
    TranscriptionUploadRecords(Preferences& preferences, Clock& clock);

    TranscriptionUploadState state(const QString& jobID) const;
    std::optional<Record> record(const QString& jobID) const { return m_records.contains(jobID) ? std::optional(m_records.value(jobID)) : std::nullopt; }
    qsizetype size() const { return m_records.size(); }

    // A new running record of a fresh generation, replacing any earlier one; returns the generation.
    QString begin(const QString& jobID, const QString& filename);
    // Only while the record is still the running one of `generation`.
    void markSucceeded(const QString& jobID, const QString& generation);
    void markFailed(const QString& jobID, const QString& generation, const QString& message);
    // Saves the progress of a running upload: the first report, then in steps of 0.02, and whenever forced.
    void updateProgress(const QString& jobID, const QString& generation, double progress, bool force);
    void forget(const QString& jobID);
    // Drops the progress bookkeeping of an ended upload.
    void finish(const QString& jobID, const QString& generation);

    // Seconds since 2001-01-01 00:00:00 UTC, the stored form of `updated`.
    static double referenceSeconds(const QDateTime& when);
    static QDateTime fromReferenceSeconds(double seconds);
    static QByteArray encode(const QHash<QString, Record>& records);
    static std::optional<QHash<QString, Record>> decode(const QByteArray& bytes);

private:
    void save();

    Preferences& m_preferences;
    Clock& m_clock;
    QHash<QString, Record> m_records;
    QHash<QString, double> m_lastSavedProgress; // by job
};
