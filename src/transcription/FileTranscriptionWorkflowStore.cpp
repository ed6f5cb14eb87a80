/*
 * Keeps one checkpoint file per owner and the staged copies of each workflow's recordings in
 * folders under a single root. Checkpoints are loaded, saved and cleared on the calling thread,
 * while the copying in stageFiles and the deletion in removeOwner run on a worker. A cancel flag
 * shared with the caller is polled throughout the copying, and a failed or cancelled staging
 * removes its whole folder. Failures leave the store as WorkflowStoreError; those raised on the
 * worker travel back inside StageOutcome and are thrown again in the coroutine. Clearing a
 * checkpoint leaves the staged copies alone, so a finished workflow needs both clearCheckpoint and
 * removeStagedFiles.
 */
#include "transcription/FileTranscriptionWorkflowStore.h"

#include "platform/AppPaths.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kActive = QStringLiteral("active.json");
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

WorkflowStoreError ioError(const QString& what)
{
    return {WorkflowStoreError::Kind::Io, QStringLiteral("The file \u201c%1\u201d couldn\u2019t be saved.").arg(what)};
}

// One text serves both ends of the size check: a file under 1 byte and a file above
// maximumFileSize.
WorkflowStoreError tooLarge(const QString& name)
{
    return {WorkflowStoreError::Kind::TooLarge,
            QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened because it is too large or empty. "
                           "Recordings can be up to 500 MB.")
                .arg(name)};
}

WorkflowStoreError cancelledError() { return {WorkflowStoreError::Kind::Cancelled, QStringLiteral("Cancelled.")}; }

// The copy is created owner-only: it never exists under its name with wider permissions, even for a moment.
bool copyOwnerOnly(const QString& from, const QString& to, const std::shared_ptr<std::atomic_bool>& cancelled)
{
    QFile source(from);
    QFile target(to);
    // NewOnly makes the open fail when the target name already exists, so an existing file is not
    // overwritten.
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
        return false;
    // The flag is polled once per 4 MiB block, so a cancel waits for at most one block; a file of
    // the full 524,288,000 bytes takes 125 of them.
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        // A half-written copy also returns true here, so the flag must stay set once raised: the
        // caller tells the two cases apart only by reading it again.
        if (cancelled && cancelled->load())
            return true; // the caller sees the flag and removes the folder
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (target.write(block.constData(), read) != read)
            return false;
    }
    // Pushes out what QFile still buffers, so that a full disk is reported here as false instead
    // of being lost when the destructor closes the file.
    return target.flush();
}

// Holds either the copies or the error; when the error is set the list is empty.
struct StageOutcome {
    QList<NativeAudioFile> copies;
    std::optional<WorkflowStoreError> error;
};

// The copying, on a worker thread: all or nothing. Failures come back as a value; exceptions stay on this thread.
QList<NativeAudioFile> stageFilesNow(const QList<NativeAudioFile>& files, const QString& folder,
                                      const std::shared_ptr<std::atomic_bool>& cancelled)
{
    try {
        if (cancelled && cancelled->load())
            throw cancelledError();
        if (!AppPaths::ensureFolder(folder, true))
            throw ioError(QFileInfo(folder).fileName());
        QList<NativeAudioFile> copies;
        for (const NativeAudioFile& file : files) {
            if (cancelled && cancelled->load())
                throw cancelledError();
            const QFileInfo source(file.url);
            if (!source.isFile() || !source.isReadable())
                throw WorkflowStoreError(WorkflowStoreError::Kind::Io,
                                         QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.").arg(file.name));
            // Refused before copying: no point copying gigabytes only to delete them.
            if (source.size() < 1 || source.size() > FileTranscriptionWorkflowStore::maximumFileSize)
                throw tooLarge(file.name);
            const QString suffix = source.suffix();
            // A fresh UUID keeps two picks that are both called "memo.m4a" apart, and the suffix
            // stays, giving "<uuid>.m4a". The user's own file name survives only in the second
            // field of the returned entry.
            QString target = folder + QLatin1Char('/') + CheckpointFormat::uuidText(QUuid::createUuid());
            if (!suffix.isEmpty())
                target += QLatin1Char('.') + suffix;
            if (!copyOwnerOnly(file.url, target, cancelled))
                throw WorkflowStoreError(WorkflowStoreError::Kind::Io,
                                         QStringLiteral("The file \u201c%1\u201d couldn\u2019t be copied.").arg(file.name));
            if (cancelled && cancelled->load())
                throw cancelledError();
            // Measured again on the copy, because the source may have grown or shrunk since the
            // first check. Exactly 524,288,000 bytes passes and one byte more is refused.
            const qint64 size = QFileInfo(target).size();
            if (size < 1 || size > FileTranscriptionWorkflowStore::maximumFileSize)
                throw tooLarge(file.name);
            copies.append({target, file.name});
        }
        if (cancelled && cancelled->load())
            throw cancelledError();
        return copies;
    } catch (...) {
        // Takes the copies of earlier files in the list along with the failed one. It also takes
        // whatever the folder held before, so each staging needs a workflow id of its own.
        QDir(folder).removeRecursively();
        throw;
    }
}

// Turns a WorkflowStoreError into a value on the worker, so that stageFiles can throw it again on
// its own side of the await.
StageOutcome stageOffThread(const QList<NativeAudioFile>& files, const QString& folder,
                            const std::shared_ptr<std::atomic_bool>& cancelled)
{
    try {
        return {stageFilesNow(files, folder, cancelled), std::nullopt};
    } catch (const WorkflowStoreError& error) {
        return {{}, error};
    }
}
} // namespace

// Encoding the bytes makes one path component of an id that itself contains separators: "a/b"
// becomes "YS9i". Base64 can produce a slash of its own, hence the replacements: "ab?" encodes to
// "YWI/" and is stored as "YWI_". An empty id gives an empty name, and ownerDirectory then points
// at the root itself.
QString FileTranscriptionWorkflowStore::ownerFolderName(const QString& ownerID)
{
    QString name = QString::fromLatin1(ownerID.toUtf8().toBase64());
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('+'), QLatin1Char('-'));
    return name;
}

QString FileTranscriptionWorkflowStore::ownerDirectory(const QString& ownerID) const
{
    return m_root + QLatin1Char('/') + ownerFolderName(ownerID);
}

// The folder name has to stay readable by QUuid::fromString, since loadCheckpoint recognises
// staged folders that way.
QString FileTranscriptionWorkflowStore::workflowDirectory(const QString& ownerID, const QUuid& workflowID) const
{
    return ownerDirectory(ownerID) + QLatin1Char('/') + CheckpointFormat::uuidText(workflowID);
}

std::optional<TranscriptionCheckpoint> FileTranscriptionWorkflowStore::loadCheckpoint(const QString& ownerID)
{
    const QString path = ownerDirectory(ownerID) + QLatin1Char('/') + kActive;
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    // A file that exists but does not open is reported and left in place; only content that was
    // read and rejected is set aside.
    if (!file.open(QIODevice::ReadOnly))
        throw WorkflowStoreError(WorkflowStoreError::Kind::Io,
                                 QStringLiteral("The file \u201cactive.json\u201d couldn\u2019t be opened."));
    const QByteArray bytes = file.readAll();
    file.close();
    std::optional<TranscriptionCheckpoint> checkpoint;
    try {
        checkpoint = CheckpointFormat::decode(bytes);
    } catch (const json::Error& error) {
        qCWarning(lcTranscriptionUpload) << "checkpoint unreadable:" << error.path();
    }
    // The id inside the file must match the one asked for, so a checkpoint that ended up in
    // another owner's folder is treated like a damaged one.
    if (checkpoint && checkpoint->ownerID == ownerID)
        return checkpoint;
    // Kept for inspection, out of the way of the next start. The staged copies it referred to (one checkpoint per
    // user, so every workflow folder here) are large and now belong to nothing: they go with it.
    const QString aside = path + QStringLiteral(".damaged-")
        + QString::number(QDateTime::currentMSecsSinceEpoch());
    // If the rename fails the file is deleted instead, because leaving it under its name would
    // make every later load fail the same way.
    if (!QFile::rename(path, aside))
        QFile::remove(path);
    const QDir owner(ownerDirectory(ownerID));
    // Only folders whose names parse as a UUID are removed; other folders and the set-aside files
    // stay.
    for (const QString& name : owner.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!QUuid::fromString(name).isNull() && !QDir(owner.filePath(name)).removeRecursively())
            qCWarning(lcTranscriptionUpload) << "staged copies of a damaged checkpoint not removed";
    qCWarning(lcTranscriptionUpload) << "checkpoint moved aside:" << (checkpoint ? "another owner" : "undecodable");
    throw WorkflowStoreError(WorkflowStoreError::Kind::Corrupt,
                             QStringLiteral("Your saved transcription couldn\u2019t be read and was set aside. "
                                            "Select the recording again to start over."));
}

// QSaveFile writes to a temporary file and renames it on commit, so a failure at any step leaves
// the previous checkpoint as it was. The root is ensured before the owner folder inside it, and an
// encoding failure is reported as an Io error as well.
void FileTranscriptionWorkflowStore::saveCheckpoint(const TranscriptionCheckpoint& checkpoint)
{
    const QString folder = ownerDirectory(checkpoint.ownerID);
    if (!AppPaths::ensureFolder(m_root, true) || !AppPaths::ensureFolder(folder, true))
        throw ioError(kActive);
    QByteArray bytes;
    try {
        bytes = CheckpointFormat::encode(checkpoint);
    } catch (const json::Error&) {
        throw ioError(kActive);
    }
    const QString path = folder + QLatin1Char('/') + kActive;
    QSaveFile file(path);
    // Owner-only while still unnamed: the commit gives the file its name with these permissions already.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerFile) || file.write(bytes) != bytes.size()
        || !file.commit())
        throw ioError(kActive);
}

// A checkpoint that does not exist counts as cleared.
void FileTranscriptionWorkflowStore::clearCheckpoint(const QString& ownerID)
{
    const QString path = ownerDirectory(ownerID) + QLatin1Char('/') + kActive;
    if (QFile::exists(path) && !QFile::remove(path))
        throw ioError(kActive);
}

// The arguments are taken by value because the coroutine may still need them after it suspends,
// when the caller's own variables can be gone. The lambda given to the worker captures copies and
// not the store.
QCoro::Task<QList<NativeAudioFile>> FileTranscriptionWorkflowStore::stageFiles(
    QList<NativeAudioFile> files, QString ownerID, QUuid workflowID, std::shared_ptr<std::atomic_bool> cancelled)
{
    if (cancelled && cancelled->load())
        throw cancelledError();
    if (!AppPaths::ensureFolder(m_root, true) || !AppPaths::ensureFolder(ownerDirectory(ownerID), true))
        throw ioError(ownerFolderName(ownerID));
    const QString folder = workflowDirectory(ownerID, workflowID);
    QCoro::Task<StageOutcome> copying =
        onWorker([files, folder, cancelled] { return stageOffThread(files, folder, cancelled); });
    StageOutcome outcome = co_await copying;
    if (outcome.error)
        throw *outcome.error;
    co_return outcome.copies;
}

void FileTranscriptionWorkflowStore::removeStagedFiles(const QString& ownerID, const QUuid& workflowID)
{
    QDir folder(workflowDirectory(ownerID, workflowID));
    if (folder.exists() && !folder.removeRecursively())
        throw ioError(CheckpointFormat::uuidText(workflowID));
}

// Only the path goes to the worker. An owner without a folder counts as removed, since
// removeRecursively returns true for a missing directory.
QCoro::Task<bool> FileTranscriptionWorkflowStore::removeOwner(QString ownerID)
{
    const QString folder = ownerDirectory(ownerID);
    QCoro::Task<bool> removing = onWorker([folder] { return QDir(folder).removeRecursively(); });
    co_return co_await removing;
}
