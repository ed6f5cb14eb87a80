#pragma once
#include "platform/UserError.h"
#include "transcription/TranscriptionCheckpoint.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// A failure of the checkpoint store, in the words the user sees.
class WorkflowStoreError : public UserError {
public:
    enum class Kind { Io, Corrupt, TooLarge, Cancelled };
    WorkflowStoreError(Kind kind, QString text) : UserError(std::move(text)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class TranscriptionWorkflowStoring {
public:
    virtual ~TranscriptionWorkflowStoring() = default;
    virtual std::optional<TranscriptionCheckpoint> loadCheckpoint(const QString& ownerID) = 0;
    virtual void saveCheckpoint(const TranscriptionCheckpoint& checkpoint) = 0;
    virtual void clearCheckpoint(const QString& ownerID) = 0;
    // Copies the recordings into the workflow's folder off the calling thread and returns the copies in order.
    virtual QCoro::Task<QList<NativeAudioFile>> stageFiles(QList<NativeAudioFile> files, QString ownerID,
                                                           QUuid workflowID,
                                                           std::shared_ptr<std::atomic_bool> cancelled) = 0;
    virtual void removeStagedFiles(const QString& ownerID, const QUuid& workflowID) = 0;
    // Everything kept for this user (checkpoint, staged copies, set-aside files), removed off the calling thread.
    // False when something could not be removed.
    virtual QCoro::Task<bool> removeOwner(QString ownerID) = 0;
};

// One checkpoint per user in "<root>/<owner folder>/active.json" (0600, replaced atomically), the staged copies of
// each workflow in "<owner folder>/<WORKFLOW-UUID>/"; every folder 0700.
class FileTranscriptionWorkflowStore final : public TranscriptionWorkflowStoring {
public:
    static constexpr qint64 maximumFileSize = 524'288'000; // 500 MiB

    explicit FileTranscriptionWorkflowStore(QString root) : m_root(std::move(root)) {}

    // A file that cannot be read as this user's checkpoint is moved aside once ("active.json.damaged-<time>") and
    // reported; the next load starts clean, so one bad file never blocks transcription for good.
    std::optional<TranscriptionCheckpoint> loadCheckpoint(const QString& ownerID) override;
    void saveCheckpoint(const TranscriptionCheckpoint& checkpoint) override;
    void clearCheckpoint(const QString& ownerID) override;
    QCoro::Task<QList<NativeAudioFile>> stageFiles(QList<NativeAudioFile> files, QString ownerID, QUuid workflowID,
                                                   std::shared_ptr<std::atomic_bool> cancelled) override;
    void removeStagedFiles(const QString& ownerID, const QUuid& workflowID) override;
    QCoro::Task<bool> removeOwner(QString ownerID) override;

    const QString& root() const { return m_root; }
    QString ownerDirectory(const QString& ownerID) const;
    QString workflowDirectory(const QString& ownerID, const QUuid& workflowID) const;
    // Base64 of the id's UTF-8 bytes with "/" as "_" and "+" as "-"; the padding stays.
    static QString ownerFolderName(const QString& ownerID);

private:
    QString m_root;
};
