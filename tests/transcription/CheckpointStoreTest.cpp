/*
 * Exercises the file store that keeps one transcription checkpoint per owner, along with the
 * staged copies of the audio being transcribed. The tests work in temporary folders and look at
 * the disk directly: file names, modes, JSON contents and kernel notifications, as well as what
 * the store returns. A checkpoint goes through save, load and clear, and a damaged one is moved
 * aside on load. Staged files live in a workflow folder below the owner's folder, and they either
 * all get copied or leave nothing behind.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "transcription/FileTranscriptionWorkflowStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Builds one part with its optional fields unset and one with upload details filled in, so a round
// trip covers both forms. The id is new on each call, so two samples for the same owner are
// different checkpoints.
TranscriptionCheckpoint sample(const QString& owner)
{
    TranscriptionCheckpoint checkpoint;
    checkpoint.id = QUuid::createUuid();
    checkpoint.ownerID = owner;
    checkpoint.phase = TranscriptionCheckpoint::Phase::Transcribing;
    TranscriptionCheckpoint::Part fresh;
    fresh.filename = QStringLiteral("Board meeting.m4a");
    // The space in the path matters: the stored form must be a file URL with %20 in its place.
    fresh.file = NativeAudioFile{QStringLiteral("/tmp/a b/Board meeting.m4a"), QStringLiteral("Board meeting.m4a")};
    TranscriptionCheckpoint::Part planned = fresh;
    planned.jobID = QStringLiteral("job-1");
    planned.uploadID = QStringLiteral("up-1");
    planned.partSize = 5242880;
    // The escaped slash in the query has to come back as %2F, since decoding it would give a
    // different URL.
    planned.uploadParts = QList<TranscriptionCheckpoint::UploadPartRef>{{1, QUrl("https://s3.example/p?X-Sig=a%2Fb")}};
    planned.uploadedParts = QList<TranscriptionCheckpoint::UploadedPartRef>{{1, QStringLiteral("\"e1\"")}};
    planned.creationRequested = true;
    checkpoint.parts = {fresh, planned};
    return checkpoint;
}

// Qt also reports the current user's own rights as separate User bits. Masking them out leaves
// owner, group and other, so a mode can be compared for equality.
QFile::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther);
}

// A failed QVERIFY returns from this helper only; the test is marked as failed but its caller
// carries on. The file is flushed and closed when it goes out of scope, so the bytes are readable
// once the helper returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What happens to the names in one folder, from the kernel's own notifications: "named X" when X appears (created,
// linked or moved in), "mode X" when X's attributes change after that.
class FolderEvents {
public:
    // The folder must already exist, and the watch must be in place before the files are touched,
    // because earlier changes are not reported. If either inotify call fails, watching() stays
    // false.
    explicit FolderEvents(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watching = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR) >= 0;
    }
    // Closing the descriptor also drops its watch.
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_watching; }
    // Drains the events queued so far and returns them in order. The descriptor is non-blocking,
    // so an empty queue ends the loop instead of hanging the test. Events that were read are gone,
    // and a second call returns only newer ones.
    QStringList read()
    {
        QStringList events;
        // The records are read in place through inotify_event pointers, so the buffer needs that
        // type's alignment.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return events;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event on the watched folder itself has no name, so a change to the folder's
                // own mode comes out as "mode " with nothing after it.
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    events.append(QStringLiteral("named ") + name);
                if (event->mask & IN_ATTRIB)
                    events.append(QStringLiteral("mode ") + name);
                // Records vary in size: a fixed header, then len bytes of name including its
                // padding. Leaving out len would land the next read inside the name.
                at += qsizetype(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd;
    bool m_watching = false;
};

} // namespace

class CheckpointStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownerFolderNames_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("folder");
        QTest::newRow("abc") << "abc" << "YWJj";
        QTest::newRow("padding stays") << "ab" << "YWI=";
        QTest::newRow("slash") << "?\?>" << "Pz8-";
        QTest::newRow("underscore") << "???" << "Pz8_";
    }
    void ownerFolderNames()
    {
        QFETCH(QString, owner);
        QFETCH(QString, folder);
        QCOMPARE(FileTranscriptionWorkflowStore::ownerFolderName(owner), folder);
    }

    // Saved with owner-only modes, read back as written; empty optionals are left out, the flags always written.
    void savesAndLoads()
    {
        QTemporaryDir root;
        FileTranscriptionWorkflowStore store(root.filePath("TranscriptionWorkflows"));
        const TranscriptionCheckpoint checkpoint = sample(QStringLiteral("abc"));
        store.saveCheckpoint(checkpoint);
        // The second save has to replace an existing file, and the listing below shows that no
        // other visible file is left beside it.
        store.saveCheckpoint(checkpoint);
        const QString folder = store.ownerDirectory(QStringLiteral("abc"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"active.json"});
        QCOMPARE(modeOf(folder + "/active.json"), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(modeOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(modeOf(store.root()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QFile file(folder + "/active.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The JSON is written in compact form, on a single line.
        QVERIFY(!bytes.contains('\n'));
        const QJsonObject stored = QJsonDocument::fromJson(bytes).object();
        QVERIFY(!stored.contains("finalResult"));
        QCOMPARE(stored.value("phase").toString(), QStringLiteral("transcribing"));
        // Ids are stored in upper case without braces, while QUuid gives lower case, hence the
        // conversion.
        QCOMPARE(stored.value("id").toString(), checkpoint.id.toString(QUuid::WithoutBraces).toUpper());
        const QJsonObject fresh = stored.value("parts").toArray().at(0).toObject();
        for (const char* absent : {"jobID", "uploadID", "partSize", "uploadParts", "uploadedParts", "result"})
            QVERIFY2(!fresh.contains(QLatin1String(absent)), absent);
        for (const char* flag : {"multipartCompleted", "creationRequested", "submissionRequested"})
            QVERIFY2(fresh.value(QLatin1String(flag)).isBool(), flag);
        QCOMPARE(fresh.value("file").toObject().value("url").toString(), QStringLiteral("file:///tmp/a%20b/Board%20meeting.m4a"));

        const auto loaded = store.loadCheckpoint(QStringLiteral("abc"));
        QVERIFY(loaded);
        // Compares the whole checkpoint, so the filled-in part, with its signed URL and quoted
        // tag, must survive too.
        QCOMPARE(*loaded, checkpoint);
        // Another owner maps to another folder, where a missing file means no checkpoint and not
        // an error.
        QVERIFY(!store.loadCheckpoint(QStringLiteral("someone else")));
    }

    // A file that is not this user's checkpoint is reported once, moved aside, and the next load starts clean.
    void unreadableCheckpointIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray good = CheckpointFormat::encode(sample(QStringLiteral("abc")));
        QByteArray noFlag = good;
        // The flag may have its comma after it or, as the last field, before it; whichever form
        // matches is removed. If neither matched, the contents would stay valid and the row would
        // fail for want of an error.
        noFlag.replace("\"speakersRequested\":false,", "");
        noFlag.replace(",\"speakersRequested\":false", "");
        QByteArray badPhase = good;
        badPhase.replace("\"transcribing\"", "\"Done\"");
        QTest::newRow("no speakersRequested") << noFlag;
        QTest::newRow("unknown phase") << badPhase;
        // This one is well formed, but it names "zed" while lying in the folder of "abc".
        QTest::newRow("another owner") << CheckpointFormat::encode(sample(QStringLiteral("zed")));
        QTest::newRow("not JSON") << QByteArray("{\"id\":");
    }
    void unreadableCheckpointIsSetAside()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir root;
        FileTranscriptionWorkflowStore store(root.path());
        // Nothing has been saved through the store yet, so the owner's folder has to be made by
        // hand.
        QDir().mkpath(store.ownerDirectory("abc"));
        writeFile(store.ownerDirectory("abc") + "/active.json", contents);
        // The staged copy of the workflow the file described: set aside with it, nothing holds it any more.
        const QString staged = store.workflowDirectory("abc", QUuid::createUuid());
        QVERIFY(QDir().mkpath(staged));
        writeFile(staged + "/copy.m4a", QByteArray(4096, 'x'));
        // loadCheckpoint() is an ordinary call, so it is wrapped in a coroutine for awaitError()
        // to wait on. The lambda is a temporary that lives to the end of this statement, which
        // keeps its captured references valid while the task runs.
        const auto error = awaitError<WorkflowStoreError>([&]() -> QCoro::Task<void> {
            store.loadCheckpoint("abc");
            co_return;
        }());
        QCOMPARE(error.kind(), WorkflowStoreError::Kind::Corrupt);
        // With the damaged file renamed, the second load finds no active.json and returns nothing
        // instead of failing again.
        QVERIFY(!store.loadCheckpoint("abc"));
        QCOMPARE(QDir(store.ownerDirectory("abc")).entryList({"active.json.damaged-*"}, QDir::Files).size(), 1);
        QVERIFY(!QFileInfo::exists(staged));
        // The staged folder has a random id that appears nowhere in the damaged file, so clearing
        // up cannot depend on reading an id from it.
        QCOMPARE(QDir(store.ownerDirectory("abc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    }

    // The checkpoint and each staged copy carry owner-only permissions from the moment they have a name: the folder
    // sees them appear and never sees their mode change afterwards, and the mode they keep is owner-only.
    void filesAreOwnerOnlyFromTheirFirstName()
    {
        QTemporaryDir root;
        QTemporaryDir picked;
        const QString source = picked.filePath("Board meeting.m4a");
        writeFile(source, QByteArray(3000, 'a'));
        // The source is readable by everyone, so a copy that simply took over its mode would be
        // caught.
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        FileTranscriptionWorkflowStore store(root.filePath("w"));
        const QUuid workflow = QUuid::createUuid();
        // Creates the workflow folder and the owner's folder above it, since both must exist
        // before they can be watched.
        QVERIFY(QDir().mkpath(store.workflowDirectory("abc", workflow)));
        FolderEvents owner(store.ownerDirectory("abc"));
        FolderEvents staged(store.workflowDirectory("abc", workflow));
        QVERIFY(owner.watching() && staged.watching());

        store.saveCheckpoint(sample("abc"));
        store.saveCheckpoint(sample("abc")); // the replacement too
        const QList<NativeAudioFile> copies = await(store.stageFiles({{source, "Board meeting.m4a"}}, "abc", workflow, nullptr));
        QCOMPARE(copies.size(), 1);

        // The store picks the copy's name, so it is known only from the result.
        const QString copy = QFileInfo(copies.at(0).url).fileName();
        QCOMPARE(modeOf(store.ownerDirectory("abc") + "/active.json"), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(modeOf(copies.at(0).url), QFile::ReadOwner | QFile::WriteOwner);
        const QStringList ownerEvents = owner.read();
        // The name must have been seen to appear; otherwise the check for a missing mode change
        // would also pass on a watch that reported nothing.
        QVERIFY2(ownerEvents.contains("named active.json"), qPrintable(ownerEvents.join(", ")));
        QVERIFY2(!ownerEvents.contains("mode active.json"), qPrintable(ownerEvents.join(", ")));
        const QStringList stagedEvents = staged.read();
        QVERIFY2(stagedEvents.contains("named " + copy), qPrintable(stagedEvents.join(", ")));
        QVERIFY2(!stagedEvents.contains("mode " + copy), qPrintable(stagedEvents.join(", ")));
    }

    // Clearing a checkpoint and removing staged files must both be harmless when the owner has no
    // folder yet. After a real save and clear, loading gives nothing instead of an error.
    void clearingNothingIsFine()
    {
        QTemporaryDir root;
        FileTranscriptionWorkflowStore store(root.path());
        store.clearCheckpoint("abc");
        store.removeStagedFiles("abc", QUuid::createUuid());
        store.saveCheckpoint(sample("abc"));
        store.clearCheckpoint("abc");
        QVERIFY(!store.loadCheckpoint("abc"));
    }

    // Copies named by a new UUID keep the extension and the user's name; 500 MiB is the limit, checked on sparse
    // files; a failure leaves no copies behind.
    void staging_data()
    {
        // One number per file: its size in bytes, with 0 for an empty file and -1 for one that is
        // listed but never created.
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("two files") << QList<qint64>{10, 20} << true;
        QTest::newRow("exactly 500 MiB") << QList<qint64>{FileTranscriptionWorkflowStore::maximumFileSize} << true;
        // A good file comes first in each failing row, so the store may already have a copy to
        // take back when it reaches the bad one.
        QTest::newRow("one byte more") << QList<qint64>{10, FileTranscriptionWorkflowStore::maximumFileSize + 1}
                                       << false;
        QTest::newRow("empty third") << QList<qint64>{10, 10, 0} << false;
        QTest::newRow("missing second") << QList<qint64>{10, -1} << false;
    }
    void staging()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(bool, succeeds);
        QTemporaryDir root;
        QTemporaryDir picked;
        FileTranscriptionWorkflowStore store(root.filePath("w"));
        QList<NativeAudioFile> files;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            // The second file has no extension, which checks that its copy gets none either.
            const QString name = i == 1 ? QStringLiteral("plain") : QStringLiteral("Board meeting %1.m4a").arg(i);
            const QString path = picked.filePath(name);
            if (sizes.at(i) >= 0) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("x");
                QVERIFY(file.resize(sizes.at(i))); // sparse: no disk space used
            }
            files.append({path, name});
        }
        const QUuid workflow = QUuid::createUuid();
        const QString folder = store.workflowDirectory("abc", workflow);
        if (!succeeds) {
            // The longer timeout leaves room for the rows around 500 MiB. The folder must then be
            // gone as a whole, along with copies of the files before the bad one.
            awaitError<WorkflowStoreError>(store.stageFiles(files, "abc", workflow, nullptr), 60000);
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        const QList<NativeAudioFile> copies = await(store.stageFiles(files, "abc", workflow, nullptr), 60000);
        QCOMPARE(copies.size(), files.size());
        QCOMPARE(modeOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (qsizetype i = 0; i < copies.size(); ++i) {
            const QFileInfo copy(copies.at(i).url);
            QCOMPARE(copies.at(i).name, files.at(i).name);
            QCOMPARE(copy.absolutePath(), folder);
            // A base name that is not a UUID would parse as the null one, so this proves the copy
            // was renamed and does not carry the user's file name on disk.
            QVERIFY(!QUuid(copy.completeBaseName()).isNull());
            QCOMPARE(copy.suffix(), QFileInfo(files.at(i).url).suffix());
            QCOMPARE(copy.size(), sizes.at(i));
            QCOMPARE(modeOf(copy.filePath()), QFile::ReadOwner | QFile::WriteOwner);
        }
        // Removal takes the workflow folder itself, not just the copies in it.
        store.removeStagedFiles("abc", workflow);
        QVERIFY(!QFileInfo::exists(folder));
    }
};
BOARDLYN_TEST(CheckpointStoreTest)
#include "CheckpointStoreTest.moc"
