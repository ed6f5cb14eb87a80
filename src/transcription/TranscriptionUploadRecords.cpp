#include "transcription/TranscriptionUploadRecords.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

namespace {
const QString kRunning = QStringLiteral("running");
const QString kSucceeded = QStringLiteral("succeeded");
const QString kFailed = QStringLiteral("failed");
const QString kForgotten = QStringLiteral("forgotten");
const QDateTime kEpoch2001(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

QString freshGeneration() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }
} // namespace

TranscriptionUploadRecords::TranscriptionUploadRecords(Preferences& preferences, Clock& clock)
    : m_preferences(preferences), m_clock(clock)
{
    const QVariant stored = preferences.value(preferenceKey);
    if (auto records = decode(stored.toByteArray()))
        m_records = std::move(*records);
    bool interrupted = false;
    for (Record& record : m_records) {
        if (record.outcome == kRunning) {
            record.outcome = kFailed;
            record.message = QStringLiteral("The upload was interrupted.");
            record.updated = m_clock.now();
            interrupted = true;
        }
    }
    if (interrupted)
        save();
}

TranscriptionUploadState TranscriptionUploadRecords::state(const QString& jobID) const
{
    const auto found = m_records.constFind(jobID);
    if (found == m_records.constEnd())
        return TranscriptionUploadState::missing();
    if (found->outcome == kRunning)
        return TranscriptionUploadState::running(std::clamp(found->progress, 0.0, 1.0));
    if (found->outcome == kSucceeded)
        return TranscriptionUploadState::succeeded();
    if (found->outcome == kFailed)
        return TranscriptionUploadState::failed(
            found->message.value_or(QStringLiteral("The audio upload failed. Please try again.")));
    return TranscriptionUploadState::missing();
}

QString TranscriptionUploadRecords::begin(const QString& jobID, const QString& filename)
{
    Record record;
    record.generation = freshGeneration();
    record.filename = filename;
    record.outcome = kRunning;
    record.updated = m_clock.now();
    m_records.insert(jobID, record);
    m_lastSavedProgress.remove(jobID);
    save();
    return record.generation;
}

void TranscriptionUploadRecords::markSucceeded(const QString& jobID, const QString& generation)
{
    auto found = m_records.find(jobID);
    if (found == m_records.end() || found->outcome != kRunning || found->generation != generation)
        return;
    found->outcome = kSucceeded;
    found->progress = 1;
    found->message.reset();
    found->updated = m_clock.now();
    save();
}

void TranscriptionUploadRecords::markFailed(const QString& jobID, const QString& generation, const QString& message)
{
    auto found = m_records.find(jobID);
    if (found == m_records.end() || found->outcome != kRunning || found->generation != generation)
        return;
    found->outcome = kFailed;
    found->message = message;
    found->updated = m_clock.now();
    save();
}

void TranscriptionUploadRecords::updateProgress(const QString& jobID, const QString& generation, double progress,
                                                bool force)
{
    auto found = m_records.find(jobID);
    if (found == m_records.end() || found->outcome != kRunning || found->generation != generation)
        return;
    found->progress = progress;
    found->updated = m_clock.now();
    const auto last = m_lastSavedProgress.constFind(jobID);
    if (force || last == m_lastSavedProgress.constEnd() || progress >= *last + 0.02) {
        m_lastSavedProgress.insert(jobID, progress);
        save();
    }
}

void TranscriptionUploadRecords::forget(const QString& jobID)
{
    Record record = m_records.value(jobID);
    if (record.generation.isEmpty())
        record.generation = freshGeneration();
    record.outcome = kForgotten;
    record.message.reset();
    record.progress = 0;
    record.updated = m_clock.now();
    m_records.insert(jobID, record);
    save();
}

void TranscriptionUploadRecords::finish(const QString& jobID, const QString& generation)
{
    if (m_records.value(jobID).generation == generation)
        m_lastSavedProgress.remove(jobID);
}

void TranscriptionUploadRecords::save()
{
    QList<QPair<QDateTime, QString>> finished;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        if (it->outcome != kRunning)
            finished.append({it->updated, it.key()});
    if (finished.size() > keptFinished) {
        std::sort(finished.begin(), finished.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (qsizetype i = keptFinished; i < finished.size(); ++i)
            m_records.remove(finished.at(i).second);
    }
    m_preferences.setValue(preferenceKey, encode(m_records));
}

double TranscriptionUploadRecords::referenceSeconds(const QDateTime& when)
{
    return double(kEpoch2001.msecsTo(when)) / 1000.0;
}

QDateTime TranscriptionUploadRecords::fromReferenceSeconds(double seconds)
{
    return kEpoch2001.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QByteArray TranscriptionUploadRecords::encode(const QHash<QString, Record>& records)
{
    QJsonObject all;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QJsonObject record{{QStringLiteral("taskID"), it->taskID},
                           {QStringLiteral("generation"), it->generation},
                           {QStringLiteral("filename"), it->filename},
                           {QStringLiteral("outcome"), it->outcome},
                           {QStringLiteral("progress"), it->progress},
                           {QStringLiteral("updated"), referenceSeconds(it->updated)}};
        if (it->message)
            record.insert(QStringLiteral("message"), *it->message);
        all.insert(it.key(), record);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, TranscriptionUploadRecords::Record>> TranscriptionUploadRecords::decode(
    const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, Record> records;
    const QJsonObject all = document.object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it->isObject())
            return std::nullopt;
        const QJsonObject o = it->toObject();
        const QJsonValue taskID = o.value(QStringLiteral("taskID"));
        const QJsonValue generation = o.value(QStringLiteral("generation"));
        const QJsonValue filename = o.value(QStringLiteral("filename"));
        const QJsonValue outcome = o.value(QStringLiteral("outcome"));
        const QJsonValue message = o.value(QStringLiteral("message"));
        const QJsonValue progress = o.value(QStringLiteral("progress"));
        const QJsonValue updated = o.value(QStringLiteral("updated"));
        if (!taskID.isDouble() || !generation.isString() || QUuid(generation.toString()).isNull()
            || !filename.isString() || !outcome.isString() || !progress.isDouble() || !updated.isDouble()
            || !(message.isUndefined() || message.isNull() || message.isString()))
            return std::nullopt;
        Record record;
        record.taskID = qint64(taskID.toDouble());
        record.generation = generation.toString().toUpper();
        record.filename = filename.toString();
        record.outcome = outcome.toString();
        if (message.isString())
            record.message = message.toString();
        record.progress = progress.toDouble();
        record.updated = fromReferenceSeconds(updated.toDouble());
        records.insert(it.key(), record);
    }
    return records;
}
