/*
 * Copies picked media files into the uploads folder on the file work queue and starts a
 * transcription with the copies. The session, the consent and the running state are checked before
 * copying and again afterwards, since each can change meanwhile; copies that may no longer be sent
 * are deleted. m_copying blocks a second pick and the clearing of the folder while copies are
 * being made.
 */
#include "transcription/PickedRecordings.h"

#include "platform/AppPaths.h"
#include "platform/Detached.h"
#include "platform/FileWorkQueue.h"
#include "platform/LogCategories.h"
#include "platform/MimeTypes.h"
#include "transcription/ProductionTranscriptionSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace {

// Copies each picked audio or video file into `folder` under a fresh upper-case UUID prefix; a file of another type
// or one that cannot be copied is skipped. Runs on a worker thread: it touches nothing but the file system.
// The copies made, and the names of the picked files that were left out.
struct RecordingCopies {
    QList<NativeAudioFile> copies;
    QStringList notMedia;
    QStringList notCopied;
};

RecordingCopies copyRecordings(const QStringList& paths, const QString& folder)
{
    // Made on each run, because clearUploads deletes the folder itself.
    QDir().mkpath(folder);
    RecordingCopies out;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!MimeTypes::isAudioOrVideoFile(path)) {
            qCInfo(lcTranscriptionUpload) << "a picked file is neither audio nor video";
            out.notMedia.append(name);
            continue;
        }
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // The UUID prefix keeps files with the same name from different folders apart; QFile::copy
        // fails if its target exists.
        const QString target = QDir(folder).filePath(uuid + QLatin1Char('-') + name);
        if (!QFile::copy(path, target)) {
            qCInfo(lcTranscriptionUpload) << "a picked recording could not be copied";
            out.notCopied.append(name);
            continue;
        }
        out.copies.append({target, name});
    }
    return out;
}

bool removeFiles(const QList<NativeAudioFile>& files)
{
    bool removed = true;
    // The remove stands before the "and", so the remaining files are still deleted after one
    // fails.
    for (const NativeAudioFile& file : files)
        removed = QFile::remove(file.url) && removed;
    return removed;
}

} // namespace

PickedRecordings::PickedRecordings(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// When consent is missing the paths are not remembered, so the caller has to pass them again once
// it is given. The session ticket is taken here, before copying, to mark which sign-in the choice
// belongs to.
void PickedRecordings::transcribe(const QStringList& paths)
{
    if (!m_services.transcription.isAvailable()) {
        Q_EMIT transcriptionUnavailable();
        return;
    }
    if (!m_services.hasConsent()) {
        m_services.askConsent();
        return;
    }
    if (m_copying || m_services.transcription.snapshot().state.isRunning())
        return;
    if (paths.isEmpty())
        return;
    detached(this, copyAndStart(paths, m_services.session.current()), "copy of picked recordings");
}

QCoro::Task<void> PickedRecordings::copyAndStart(QStringList paths, Generation::Ticket generation)
{
    // The object may be destroyed while the copy is awaited, so no member is touched afterwards
    // until this pointer has been checked.
    QPointer<PickedRecordings> self(this);
    m_copying = true;
    Q_EMIT copyingChanged(true);
    const QString folder = m_services.paths.uploads();
    QCoro::Task<RecordingCopies> copying
        = m_services.fileWork.run([paths, folder] { return copyRecordings(paths, folder); });
    const RecordingCopies outcome = co_await copying;
    if (!self)
        co_return;
    const QList<NativeAudioFile>& copies = outcome.copies;
    m_copying = false;
    Q_EMIT copyingChanged(false);
    // A sign-out or a withdrawn consent while copying: nothing is sent for the earlier choice.
    const bool current = m_services.session.isCurrent(generation) && m_services.hasConsent()
        && !m_services.transcription.snapshot().state.isRunning();
    if (!copies.isEmpty() && current)
        m_services.transcription.start(copies);
    else if (!copies.isEmpty())
        m_services.fileWork.post("unsent recordings removal", [copies] { return removeFiles(copies); });
    // Names are reported even if consent was withdrawn, but not after the session changed, as they
    // belong to the earlier user's pick.
    if (m_services.session.isCurrent(generation) && (!outcome.notMedia.isEmpty() || !outcome.notCopied.isEmpty()))
        Q_EMIT recordingsLeftOut(outcome.notMedia, outcome.notCopied);
    // Reports how many recordings were handed over: three picks with one text file among them give
    // 2, and 0 if the copies were discarded.
    Q_EMIT recordingsCopied(current ? int(copies.size()) : 0);
}

// A pending or running workflow may still need the copies, so the folder is cleared only when
// nothing is pending, running or being copied.
void PickedRecordings::clearUploads()
{
    const TranscriptionSnapshot snapshot = m_services.transcription.snapshot();
    if (snapshot.hasPendingWorkflow || snapshot.state.isRunning() || m_copying)
        return;
    const QString folder = m_services.paths.uploads();
    m_services.fileWork.post("uploads folder clearing", [folder] { return QDir(folder).removeRecursively(); });
}
