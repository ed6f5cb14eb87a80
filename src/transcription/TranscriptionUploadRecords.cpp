/*
 * Keeps one record per job of how its audio upload went and writes the whole set to the
 * preferences as JSON. begin() starts a record and hands out a generation; progress and ending
 * calls must bring that generation back, and are ignored once the record has ended or been
 * replaced. Writing goes through save(), which also trims old finished records first. The
 * constructor reads the set back and turns records still marked running into failures.
 */
#include "transcription/TranscriptionUploadRecords.h"

#include "json/Json.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {
const QString kRunning = QStringLiteral("running");
const QString kSucceeded = QStringLiteral("succeeded");
const QString kFailed = QStringLiteral("failed");
const QString kForgotten = QStringLiteral("forgotten");
const QDateTime kEpoch2001(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Upper case matches what decode() makes of a stored generation, so the two forms compare equal
// after a reload.
QString freshGeneration() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// One record as kept in the preferences; every field but the message is required, or none of the set is read.
struct StoredUpload {
    double taskID = -1;
    QString generation;
    QString filename;
    QString outcome;
    std::optional<QString> message;
    double progress = 0;
    double updated = 0; // seconds since 2001-01-01 UTC
    BOARDLYN_JSON_FIELDS(StoredUpload, taskID, generation, filename, outcome, message, progress, updated)
};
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
    // A forgotten record, or one with an outcome not known here, looks the same as no record at
    // all.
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
    // Without this the new upload would be measured against the old one's last saved progress, and
    // its early reports would not be written.
    m_lastSavedProgress.remove(jobID);
    save();
    return record.generation;
}

void TranscriptionUploadRecords::markSucceeded(const QString& jobID, const QString& generation)
{
    auto found = m_records.find(jobID);
    // Lets an ending through once: a late report from a replaced upload has another generation,
    // and one that follows forget() or an earlier ending finds the record no longer running.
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
    // Memory is updated on each accepted report, so state() stays current even when nothing is
    // written.
    found->progress = progress;
    found->updated = m_clock.now();
    const auto last = m_lastSavedProgress.constFind(jobID);
    // Spares the preferences a write for small steps: after a save at 0.10, a report of 0.11 stays
    // in memory and 0.13 is written.
    if (force || last == m_lastSavedProgress.constEnd() || progress >= *last + 0.02) {
        m_lastSavedProgress.insert(jobID, progress);
        save();
    }
}

void TranscriptionUploadRecords::forget(const QString& jobID)
{
    Record record = m_records.value(jobID);
    // A job without a record gets a default one, whose empty generation decode() would refuse
    // along with the whole set. An existing generation is kept, so finish() still matches it.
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
    // An older upload that ends late must not clear the saved mark of the one that replaced it.
    if (m_records.value(jobID).generation == generation)
        m_lastSavedProgress.remove(jobID);
}

void TranscriptionUploadRecords::save()
{
    // Running records are left out of the count, so an upload in progress is not trimmed. With 300
    // finished records the newest 256 stay and the 44 oldest go.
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
    // Rounds to the nearest millisecond, since a fraction stored as a double can come back a hair
    // low and truncation would lose one.
    return kEpoch2001.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QByteArray TranscriptionUploadRecords::encode(const QHash<QString, Record>& records)
{
    QHash<QString, StoredUpload> all;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        // A progress that is not a number would make the whole set unwritable.
        const double progress = std::isfinite(it->progress) ? it->progress : 0;
        all.insert(it.key(), StoredUpload{double(it->taskID), it->generation, it->filename, it->outcome, it->message,
                                          progress, referenceSeconds(it->updated)});
    }
    return json::encodeBytes(all);
}

std::optional<QHash<QString, TranscriptionUploadRecords::Record>> TranscriptionUploadRecords::decode(
    const QByteArray& bytes)
{
    QHash<QString, StoredUpload> all;
    try {
        all = json::decodeBytes<QHash<QString, StoredUpload>>(bytes);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
    QHash<QString, Record> records;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const StoredUpload& stored = it.value();
        // One bad generation rejects the whole set, not just its record, so the caller gets all of
        // the records or none.
        if (QUuid(stored.generation).isNull())
            return std::nullopt;
        records.insert(it.key(), Record{qint64(stored.taskID), stored.generation.toUpper(), stored.filename,
                                        stored.outcome, stored.message, stored.progress,
                                        fromReferenceSeconds(stored.updated)});
    }
    return records;
}
