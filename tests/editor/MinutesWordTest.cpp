#include "TestRegistry.h"
#include "TestSupport.h"

#include "FakeEditorEngine.h"
#include "FakeFilePanels.h"
#include "NetFixture.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/MinutesWordError.h"
#include "editor/OneDriveCopies.h"
#include "editor/PendingDocuments.h"
#include "editor/WordAgent.h"
#include "platform/Detached.h"
#include "library/NativeHistoryService.h"
#include "platform/SignalOrGone.h"
#include "routes/Routes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// Takes the place of the real copy service and notes each save as one string, so a test can
// compare key, name and bytes at once.
class RecordingDrive final : public OneDriveCopies {
public:
    bool connected = true;
    QStringList saved; // key|name|bytes
    // Not owned, and null when the order is of no interest. A test lets other steps append to the
    // same list to see which came first.
    QStringList* order = nullptr;
    bool isConnected() const override { return connected; }
    void save(const QString& key, const QString& fileName, const QByteArray& bytes) override
    {
        saved.append(key + u'|' + fileName + u'|' + QString::fromLatin1(bytes));
        if (order)
            order->append(QStringLiteral("onedrive"));
    }
};

// A downloader whose answers the test releases one by one, so opens can overlap.
class HeldDownloads final : public QObject, public MinutesDownloader {
    Q_OBJECT
public:
    struct Held {
        QString minutes;
        bool released = false;
    };
    // Shared with the suspended download, since the list may move its entries as it grows while
    // the coroutine still looks at its own.
    QList<std::shared_ptr<Held>> held;
    QCoro::Task<QByteArray> download(QString minutes, QString, std::optional<QString>, QString,
                                     DownloadLayout) override
    {
        auto entry = std::make_shared<Held>(Held{minutes});
        held.append(entry);
        // One signal wakes every waiting download, so each looks at its own flag and waits again
        // if another was meant.
        while (!entry->released) {
            SignalOrGone<HeldDownloads> releasedOne(this, &HeldDownloads::releasedOne);
            co_await releasedOne;
        }
        co_return "PK-" + minutes.toUtf8();
    }
    void release(int index)
    {
        // The flag is set before the signal: a download resumed by it looks at the flag right away
        // and would otherwise go back to waiting.
        held[index]->released = true;
        Q_EMIT releasedOne();
    }
Q_SIGNALS:
    void releasedOne();
};

// The editor is declared after the engine, network callers, drive and work queue it is given, so
// it is destroyed before them.
struct Rig : NetFixture {
    QTemporaryDir root;
    FakeFilePanels panels;
    FakeEditorEngine engine;
    MinutesDownload download{network, server.baseUrl(), tokens, refresher};
    WordAgent agent{network, server.baseUrl(), tokens, refresher};
    NativeHistoryService history{network, server.baseUrl(), tokens, refresher, events};
    RecordingDrive drive;
    FileWorkQueue fileWork;
    std::unique_ptr<MinutesWord> word;

    explicit Rig(MinutesDownloader* downloader = nullptr) : downloader(downloader)
    {
        standin::installEditorRoutes(server);
        standin::installLibraryRoutes(server);
        // The record "t1" is the one that document() names by default, so the history updates have
        // something to reach.
        standin::setHistory(server, QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Board"}}});
        reopen();
    }
    // The editor as a page opened afresh makes it, over the same cache folder.
    void reopen()
    {
        // Destroyed first on purpose: assigning the new editor directly would build it while the
        // old one still used the same engine and folder.
        word.reset();
        word = std::make_unique<MinutesWord>(MinutesWord::Deps{engine, downloader ? *downloader : download, agent,
                                                               history, panels, clock, folder(), fileWork, &drive});
    }
    // The scripts the controller sends the page from now on, the answers to the page's own calls aside; the page
    // still gets them all.
    void recordScripts(QStringList& into)
    {
        // Copied before it is replaced, as the wrapper has to call this one; reading runScript at
        // call time would make it call itself. It can be empty, hence the check.
        std::function<void(const QString&)> page = word->bridge().runScript;
        word->bridge().runScript = [&into, page](const QString& script) {
            if (!script.startsWith(QLatin1String("window.__desktopReply(")))
                into.append(script);
            if (page)
                page(script);
        };
    }
    MinutesDownloader* downloader = nullptr;
    QString folder() const { return root.filePath(QStringLiteral("Minutes")); }
    // The cache key "t1-abc" and the transcript id "t1" differ on purpose, so a test can tell
    // which of them names a file, a copy or a record.
    MinutesDocument document(const QString& text, const std::optional<QString>& id = QStringLiteral("t1"),
                             const QString& key = QStringLiteral("t1-abc")) const
    {
        return {text, QStringLiteral("Board / March"), key, id, DownloadLayout{QStringLiteral("classic"), {}, {}}};
    }
    // save() takes this link to tell which document the page means, so the key must be that of the
    // open one. "Board / March" appears with its slash turned into a hyphen.
    QString link(const QString& key = QStringLiteral("t1-abc")) const
    {
        return MinutesCache::documentLink(key, QStringLiteral("Board - March.docx"));
    }
    // A missing file reads as empty bytes, so callers compare against contents or wait for them.
    QByteArray cached(const QString& name) const
    {
        QFile file(QDir(folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int downloads() const { return server.count("POST", QStringLiteral("/minutes/download")); }
    int patches() const { return server.count("PATCH", QStringLiteral("/history/*")); }
};
} // namespace

class MinutesWordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstOpenLoadsThePageWithTheDocument()
    {
        Rig rig;
        QVERIFY(!rig.word->hasWebView());
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        QVERIFY(rig.word->inHistory());
        QCOMPARE(rig.engine.page->loads, 1);
        // The page gets the document when it asks for it as it starts.
        QTRY_COMPARE(rig.engine.page->started.toObject().value("name").toString(),
                     QStringLiteral("Board - March.docx"));
        // The page has fetched its document, so nothing may be left to be handed over a second
        // time.
        QVERIFY(!rig.word->bridge().hasPending());
        QCOMPARE(rig.downloads(), 1);
        // With a transcript the file key is its id, not the cache key.
        QCOMPARE(rig.word->fileKey(), std::optional<QString>(QStringLiteral("t1")));
        // The cache holds the document and the digest of its text.
        QTRY_VERIFY(rig.cached(QStringLiteral("t1-abc.docx")).startsWith("PK"));
        // Polled, because the cache may be written after open() has returned.
        QTRY_COMPARE(rig.cached(QStringLiteral("t1-abc.minutes")), MinutesCache::digest(QStringLiteral("# Minutes")).toUtf8());
    }

    void identicalOpenIsSkipped()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QSignalSpy changes(rig.word.get(), &MinutesEditor::changed);
        // Text, key and layout are the same and only the transcript id is missing, so the open
        // ends without a download but still has to say that the minutes left the history.
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"), std::nullopt)));
        QCOMPARE(rig.downloads(), 1);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // Only the transcript id is taken.
        QVERIFY(!rig.word->inHistory());
        QCOMPARE(changes.size(), 1);
        // Another layout is another document, handed over as an event.
        MinutesDocument other = rig.document(QStringLiteral("# Minutes"), QStringLiteral("t1"), QStringLiteral("t1-def"));
        other.layout.letterhead = QStringLiteral("firm");
        await(rig.word->open(other));
        QCOMPARE(rig.downloads(), 2);
        // The page is loaded once; a later document goes into the page that is already there.
        QCOMPARE(rig.engine.page->loads, 1);
    }

    void cachedDocumentIsUsedAndAStaleOneIsNot()
    {
        Rig rig;
        // Written straight into the editor's folder with the digest of "# Minutes", so the first
        // open matches on key and digest. The second has the same key but another text, and must
        // download.
        MinutesCache(rig.folder()).write("PK-cached", QStringLiteral("t1-abc"), QStringLiteral("# Minutes"));
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.downloads(), 0);
        // The cached bytes went to the page in the same way as a download would.
        QCOMPARE(rig.engine.documents.size(), 1);
        await(rig.word->open(rig.document(QStringLiteral("# Changed"))));
        QCOMPARE(rig.downloads(), 1);
    }

    void prefetchThenOpenSendsAnEvent()
    {
        Rig rig;
        await(rig.word->prefetching(rig.document(QStringLiteral("# Minutes"))));
        QVERIFY(rig.word->hasWebView());
        QCOMPARE(rig.engine.page->loads, 1);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::idle);
        // The open below finds the prefetched copy only once it is on disk; without this wait it
        // could download again.
        QTRY_VERIFY(!rig.cached(QStringLiteral("t1-abc.docx")).isEmpty());
        QStringList scripts;
        rig.recordScripts(scripts);
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.downloads(), 1); // the prefetched copy
        QCOMPARE(rig.engine.page->loads, 1);
        QVERIFY(!rig.word->bridge().hasPending());
        QCOMPARE(scripts.size(), 1);
        // The page is already running and will not ask for a document on its own, so this one is
        // pushed to it as an event. Nothing stays pending in the bridge.
        QVERIFY(scripts.first().startsWith(QLatin1String("window.__desktopEmit('onOpenDocx'")));
    }

    void failedOpenShowsItsTextAndRetries()
    {
        Rig rig;
        // The scripted reply serves one request; the retry gets the route's normal answer.
        rig.server.script("POST", QStringLiteral("/minutes/download"), standin::Reply::text("<html>", 502));
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::failed);
        QCOMPARE(rig.word->statusText(), MinutesDownload::wordFailedText);
        rig.word->retry();
        // retry() returns at once, so its result is waited for.
        QTRY_COMPARE(rig.word->status(), MinutesEditor::Status::ready);
    }

    void supersededOpenIsIgnored()
    {
        HeldDownloads held;
        Rig rig(&held);
        // The task starts to run when it is called, before it is awaited. Waiting for each
        // download to arrive fixes the indexes: 0 is the old one, 1 the new one.
        auto first = rig.word->open(rig.document(QStringLiteral("# Old")));
        QTRY_COMPARE(held.held.size(), 1);
        auto second = rig.word->open(rig.document(QStringLiteral("# New")));
        QTRY_COMPARE(held.held.size(), 2);
        held.release(1);
        await(std::move(second));
        QCOMPARE(rig.word->holding(), std::optional<QString>(QStringLiteral("# New")));
        // The older, slower open ends last and changes nothing.
        held.release(0);
        await(std::move(first));
        QCOMPARE(rig.word->holding(), std::optional<QString>(QStringLiteral("# New")));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // Only the newer document was handed to the page; the older one must not even be left
        // waiting.
        QCOMPARE(rig.engine.documents.size(), 1);
    }

    // The editor goes while its page still loads (the first Edit of a session, then the meeting left or the user
    // signed out): the document it had waiting for the page goes with it, not kept until the program ends.
    void aDocumentWaitingForAPageStillLoadingGoesWithTheEditor()
    {
        Rig rig;
        // The page never starts, so it never fetches its document and the open stays at "opening".
        rig.engine.pagesStart = false;
        PendingDocuments& pending = rig.engine.documents;
        // Left running in the background, as awaiting an open whose page does not start would hold
        // up the test.
        detached(rig.word.get(), rig.word->open(rig.document(QStringLiteral("# Minutes"))), "open");
        QTRY_VERIFY(rig.word->bridge().hasPending());
        QCOMPARE(pending.size(), 1);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::opening);
        // Another editor's document, still waiting for its page.
        const QString other = QUrl(pending.add("PK-other")).path();
        rig.word.reset();
        // Two were waiting, the editor's own and the other. Only its own goes with it, so one is
        // left, and the next line shows which.
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.take(other), std::optional<QByteArray>("PK-other"));
    }

    void saveKeepsEveryCopyInStep()
    {
        Rig rig;
        QStringList order;
        rig.drive.order = &order;
        // The server's signal marks when the history update arrives, and the drive writes to the
        // same list, so the list shows the order between them.
        QObject::connect(&rig.server, &standin::StandIn::requestReceived, &rig.server,
                         [&order](const standin::Request& request) {
                             if (request.method == "PATCH")
                                 order.append(QStringLiteral("history"));
                         });
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QSignalSpy saved(rig.word.get(), &MinutesEditor::minutesSaved);
        rig.engine.page->markdown = QStringLiteral("## **Matters**  \n\\12. Item\nText \\3. stays\n\n");
        await(rig.word->save("PK-edited", rig.link()));
        // In the first line the bold marks and the spaces at the end go, in the second the
        // backslash before the leading number. The backslash within the third line stays, and the
        // blank lines at the end are dropped.
        const QString cleaned = QStringLiteral("## Matters\n12. Item\nText \\3. stays");
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::saved);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), cleaned);
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), QByteArray("PK-edited"));
        // The digest is that of the cleaned text, the same text the record receives, so the next
        // open of the record's minutes finds this document.
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.minutes")), MinutesCache::digest(cleaned).toUtf8());
        // The OneDrive copy goes under the transcript id and the title as typed, slash included,
        // not under the cache key or the file name.
        QCOMPARE(rig.drive.saved, QStringList{QStringLiteral("t1|Board / March|PK-edited")});
        QCOMPARE(order, (QStringList{QStringLiteral("onedrive"), QStringLiteral("history")}));
        QCOMPARE(rig.server.requests("PATCH", QStringLiteral("/history/*")).last().json().toObject(),
                 (QJsonObject{{"minutes", cleaned}}));
        // Saved again without edits: cache and OneDrive again, the service not.
        await(rig.word->save("PK-again", rig.link()));
        QCOMPARE(rig.patches(), 1);
        QCOMPARE(rig.drive.saved.size(), 2);
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), QByteArray("PK-again"));
    }

    void failedHistoryUpdateIsTriedAgain()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("Locked by another editor", 409));
        awaitError<UserError>(rig.word->save("PK1", rig.link()));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::failed);
        QCOMPARE(rig.word->savedText(), QStringLiteral("Locked by another editor"));
        // The held text must stay the one the record has. Moved on to the edit, the second save
        // would find nothing changed and would not send the update again.
        QCOMPARE(rig.word->holding(), std::optional<QString>(QStringLiteral("# Minutes")));
        await(rig.word->save("PK1", rig.link()));
        QCOMPARE(rig.patches(), 2);
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::saved);
    }

    // An edit the meeting record did not get stays the cached document, marked unsaved: the page closed and opened
    // again shows it, not a download of the record's older text, until a save reaches the record.
    void unsavedEditIsOfferedAgainOnTheNextOpen()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.downloads(), 1);
        rig.engine.page->markdown = QStringLiteral("# Minutes\n\nEdited");
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("down", 500));
        awaitError<UserError>(rig.word->save("PK-edited", rig.link()));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::failed);

        rig.reopen();
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // Still the one download from before the edit: the new editor takes its document from the
        // cache.
        QCOMPARE(rig.downloads(), 1);
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), QByteArray("PK-edited"));
        // The editor is a new object, so the failed state can only come from what the old one left
        // in the cache folder.
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::failed);
        QCOMPARE(rig.word->savedText(), MinutesWord::unsavedEditText);
        // A prefetch of the record's text leaves the edit alone too.
        await(rig.word->prefetching(rig.document(QStringLiteral("# Minutes"))));
        QCOMPARE(rig.downloads(), 1);
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), QByteArray("PK-edited"));

        // Saved this time: the record has the edit, and the next open is an ordinary one.
        QSignalSpy saved(rig.word.get(), &MinutesEditor::minutesSaved);
        rig.engine.page->markdown = QStringLiteral("# Minutes\n\nEdited");
        await(rig.word->save("PK-edited", rig.link()));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::saved);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(rig.server.requests("PATCH", QStringLiteral("/history/*")).last().json().toObject(),
                 (QJsonObject{{"minutes", "# Minutes\n\nEdited"}}));
        rig.reopen();
        await(rig.word->open(rig.document(QStringLiteral("# Minutes\n\nEdited"))));
        // The record's text now equals the saved edit, so its digest matches the cached document
        // and the unsaved mark is gone.
        QCOMPARE(rig.downloads(), 1);
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::clean);
        rig.reopen();
        await(rig.word->open(rig.document(QStringLiteral("# Changed elsewhere"))));
        // With no unsaved edit to protect, a different text is an ordinary stale cache entry and
        // is downloaded over.
        QCOMPARE(rig.downloads(), 2);
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::clean);
    }

    // The edit that failed to save was made from v1; the minutes were written again since (v2). The next open shows
    // v2, keeps the old edit in a file of its own and says where, and nothing of the old edit goes to the record.
    void staleUnsavedEditIsKeptAsideNotOffered()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes v1"))));
        rig.engine.page->markdown = QStringLiteral("# Minutes v1\n\nEdited");
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("down", 500));
        awaitError<UserError>(rig.word->save("PK-edited", rig.link()));
        QCOMPARE(rig.patches(), 1);
        // A prefetch of the newer minutes leaves the edit where it is.
        await(rig.word->prefetching(rig.document(QStringLiteral("# Minutes v2"))));
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), QByteArray("PK-edited"));

        rig.reopen();
        QVERIFY(rig.word->keptAside().isEmpty());
        await(rig.word->open(rig.document(QStringLiteral("# Minutes v2"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // One download for v1 and one for v2. The prefetch of v2 made none, because it would have
        // overwritten the unsaved edit.
        QCOMPARE(rig.downloads(), 2);
        QCOMPARE(rig.server.requests("POST", QStringLiteral("/minutes/download")).last().json().toObject().value("minutes").toString(),
                 QStringLiteral("# Minutes v2"));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::clean);
        QCOMPARE(rig.word->keptAside(), QDir(rig.folder()).filePath(QStringLiteral("Board - March (unsaved changes).docx")));
        QCOMPARE(rig.cached(QStringLiteral("Board - March (unsaved changes).docx")), QByteArray("PK-edited"));
        QVERIFY(rig.cached(QStringLiteral("t1-abc.docx")) != QByteArray("PK-edited"));
        // Setting the edit aside sends nothing: the only update remains the failed one.
        QCOMPARE(rig.patches(), 1);

        // Opened again, it is an ordinary open of v2; a second stale edit gets a file of its own.
        rig.reopen();
        await(rig.word->open(rig.document(QStringLiteral("# Minutes v2"))));
        QVERIFY(rig.word->keptAside().isEmpty());
        // v2 is now the cached document under the same key, so opening it again needs no download.
        QCOMPARE(rig.downloads(), 2);
        rig.engine.page->markdown = QStringLiteral("# Minutes v2\n\nEdited");
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("down", 500));
        awaitError<UserError>(rig.word->save("PK-edited-2", rig.link()));
        rig.reopen();
        await(rig.word->open(rig.document(QStringLiteral("# Minutes v3"))));
        // The first copy is still in the folder, so the second takes the next free number instead
        // of replacing it.
        QCOMPARE(rig.cached(QStringLiteral("Board - March (unsaved changes 2).docx")), QByteArray("PK-edited-2"));
        QCOMPARE(rig.patches(), 2);
    }

    // The lock went to someone else: from then on neither the page's saves nor a flush send anything to the record,
    // the page is told to keep the text read-only, and a save under way when it happened stops before the record.
    void aReadOnlyEditorSavesNothing()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        QVERIFY(rig.engine.page->posted.last().contains(QLatin1String("setReadOnly(readOnly)")));
        rig.engine.page->markdown = QStringLiteral("# Minutes\n\nMine");
        // Runs while the save reads the text back from the page, so the lock is lost after the
        // save has passed its first checks. It must look again before it writes anything.
        rig.engine.page->onMarkdown = [&rig] { rig.word->setReadOnly(true); };
        QCOMPARE(awaitError<MinutesWordError>(rig.word->save("PK-mine", rig.link())).text(), MinutesWord::readOnlyText);
        QVERIFY(rig.word->readOnly());
        QVERIFY(rig.engine.page->posted.last().contains(QLatin1String("setReadOnly(readOnly)")));
        awaitError<MinutesWordError>(rig.word->save("PK-mine", rig.link()));
        // A flush reports that nothing was saved, so a caller that is about to close can tell.
        QVERIFY(!await(rig.word->flush()));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::failed);
        QCOMPARE(rig.word->savedText(), MinutesWord::readOnlyText);
        QCOMPARE(rig.patches(), 0);
        QVERIFY(rig.cached(QStringLiteral("t1-abc.docx")) != QByteArray("PK-mine"));

        // The lock taken again: the text kept read-only stays read-only and unsaved, and the editor does not open
        // its own last document again (someone may have saved newer minutes meanwhile). The open of the minutes as
        // the page has read them again replaces it, and only that open makes the page writable.
        QStringList scripts;
        rig.recordScripts(scripts);
        // Counted before the lock returns, to show that the page is sent nothing new by that
        // alone.
        const qsizetype posts = rig.engine.page->posted.size();
        rig.word->setReadOnly(false);
        // Queued work gets its turn first; otherwise an empty list would only mean that nothing
        // had been sent yet.
        QVERIFY(postedEventsHandled());
        QVERIFY(scripts.isEmpty());
        QCOMPARE(rig.engine.page->posted.size(), posts);
        // The refusal has changed from the read-only text to the replaced one: the editor may
        // write again, but this document may not.
        QCOMPARE(awaitError<MinutesWordError>(rig.word->save("PK-mine", rig.link())).text(), MinutesWord::replacedText);
        await(rig.word->flush());
        // The flush does not even ask the page to save, since the result would be refused.
        QCOMPARE(rig.engine.page->saveRuns, 0);
        QCOMPARE(rig.patches(), 0);
        await(rig.word->open(rig.document(QStringLiteral("# Minutes, theirs"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        QCOMPARE(scripts.size(), 1);
        QVERIFY(scripts.first().startsWith(QLatin1String("window.__desktopEmit('onOpenDocx'")));
        QVERIFY(rig.engine.page->posted.last().contains(QLatin1String("setReadOnly(readOnly)")));
        QCOMPARE(rig.server.requests("POST", QStringLiteral("/minutes/download"))
                     .last()
                     .json()
                     .toObject()
                     .value("minutes")
                     .toString(),
                 QStringLiteral("# Minutes, theirs"));
        // The same bytes and link as before are accepted now, because the fresh open made the
        // document current again.
        await(rig.word->save("PK-mine", rig.link()));
        QCOMPARE(rig.patches(), 1);
    }

    // The copy of a stale edit is named as a download is: never hidden, never past what a file system holds in one
    // name, numbered past the copies already there (also those named as earlier versions named them).
    void keptAsideCopyHasASafeName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("already");
        QTest::addColumn<QString>("name");
        QTest::newRow("a dot first") << ".Board" << QStringList{} << "Board (unsaved changes).docx";
        QTest::newRow("nothing visible") << " ... " << QStringList{} << "Minutes (unsaved changes).docx";
        // The sign takes 3 bytes in UTF-8 and the ending " (unsaved changes).docx" takes 23. 77
        // signs give 231 + 23 = 254 bytes; one more would give 257 and pass the limit of 255.
        QTest::newRow("past 255 bytes") << QString(200, u'\u20AC') << QStringList{}
                                        << QString(77, u'\u20AC') + QStringLiteral(" (unsaved changes).docx");
        // The colon and question mark are dropped from the new name, but the copy under the old
        // spelling still uses up the first number, so this one is 2.
        QTest::newRow("an older copy under the old name")
            << "Q3: budget?" << QStringList{"Q3: budget? (unsaved changes).docx"}
            << "Q3 budget (unsaved changes 2).docx";
        // Number 1 is taken under the new name and number 2 under the old one with its dot. Both
        // spellings are looked at for every number, which leaves 3.
        QTest::newRow("older copies under both names")
            << ".Board" << QStringList{"Board (unsaved changes).docx", ".Board (unsaved changes 2).docx"}
            << "Board (unsaved changes 3).docx";
    }
    void keptAsideCopyHasASafeName()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, already);
        QFETCH(QString, name);
        Rig rig;
        // No editor has written here yet, so the folder has to be made before the older copies go
        // in.
        QVERIFY(QDir().mkpath(rig.folder()));
        for (const QString& copy : already) {
            QFile file(QDir(rig.folder()).filePath(copy));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PK-older");
        }
        // One document serves both opens and only its text changes. The key stays, so the second
        // open meets the edit left by the first.
        MinutesDocument document = rig.document(QStringLiteral("# Minutes v1"));
        document.title = title;
        await(rig.word->open(document));
        rig.engine.page->markdown = QStringLiteral("# Minutes v1\n\nEdited");
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("down", 500));
        awaitError<UserError>(rig.word->save("PK-edited", rig.link()));

        rig.reopen();
        document.text = QStringLiteral("# Minutes v2");
        await(rig.word->open(document));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        QCOMPARE(QFileInfo(rig.word->keptAside()).fileName(), name);
        // The limit applies to bytes, not characters, hence the conversion.
        QVERIFY(name.toUtf8().size() <= 255);
        QCOMPARE(rig.cached(name), QByteArray("PK-edited"));
        for (const QString& copy : already)
            QCOMPARE(rig.cached(copy), QByteArray("PK-older"));
        // Opened again, the minutes open as usual: the copy is not made twice.
        rig.reopen();
        await(rig.word->open(document));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // The mark went with the edit when it was set aside; if it stayed, each open would make
        // another copy.
        QVERIFY(rig.word->keptAside().isEmpty());
    }

    // Blank text and a value that is not text are both refused as empty, so a page that lost its
    // content cannot wipe the record. A failing script passes on its own message.
    void unsavableReadBacks_data()
    {
        QTest::addColumn<QJsonValue>("markdown");
        QTest::addColumn<bool>("scriptFails");
        QTest::addColumn<QString>("text");
        QTest::newRow("blank") << QJsonValue(QStringLiteral("  \n\n \t")) << false << MinutesWord::emptyText;
        QTest::newRow("not text") << QJsonValue(3) << false << MinutesWord::emptyText;
        QTest::newRow("script error") << QJsonValue() << true << "TypeError: pelmarDocs is undefined";
    }
    void unsavableReadBacks()
    {
        QFETCH(QJsonValue, markdown);
        QFETCH(bool, scriptFails);
        QFETCH(QString, text);
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))));
        // Waits until the downloaded copy is on disk, so the comparison below is made against a
        // real file.
        QTRY_VERIFY(!rig.cached(QStringLiteral("t1-abc.docx")).isEmpty());
        rig.engine.page->markdown = markdown;
        rig.engine.page->failMarkdown = scriptFails;
        QCOMPARE(awaitError<MinutesWordError>(rig.word->save("PK-x", rig.link())).text(), text);
        QCOMPARE(rig.word->savedText(), text);
        QVERIFY(rig.cached(QStringLiteral("t1-abc.docx")) != "PK-x");
        QVERIFY(rig.drive.saved.isEmpty());
        QCOMPARE(rig.patches(), 0);
    }

    void saveOfAReplacedDocumentIsRefused()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Old"), QStringLiteral("t1"), QStringLiteral("t1-old"))));
        await(rig.word->open(rig.document(QStringLiteral("# New"), QStringLiteral("t1"), QStringLiteral("t1-new"))));
        // The link carries the key "t1-old" while "t1-new" is open, so the save is refused.
        QCOMPARE(awaitError<MinutesWordError>(rig.word->save("PK-old", rig.link(QStringLiteral("t1-old")))).text(),
                 MinutesWord::replacedText);
        // A newer open landing while the read-back runs stops the older save too.
        rig.engine.page->onMarkdown = [&rig] {
            rig.word->open(rig.document(QStringLiteral("# Newest"), QStringLiteral("t1"), QStringLiteral("t1-newest")));
        };
        QCOMPARE(awaitError<MinutesWordError>(rig.word->save("PK-new", rig.link(QStringLiteral("t1-new")))).text(),
                 MinutesWord::replacedText);
        QCOMPARE(rig.patches(), 0);
    }

    // The record refuses an older document's save after the page has opened another: the failure is the older
    // document's, and the one now shown is not marked as failed.
    void aFailedSaveOfAReplacedDocumentLeavesTheNewOneAlone()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Old"), QStringLiteral("t1"), QStringLiteral("t1-old"))));
        rig.engine.page->markdown = QStringLiteral("# Old\n\nEdited");
        // The late answer leaves time to open the other document while the update is still under
        // way.
        rig.server.script("PATCH", QStringLiteral("/history/*"), standin::Reply::text("down", 500).after(300));
        bool failed = false;
        // The lambda captures nothing and takes parameters instead: those are copied into the
        // coroutine, while captures would be gone with the temporary lambda at the first
        // suspension.
        detached(rig.word.get(), [](MinutesWord* word, QString link, bool* failed) -> QCoro::Task<void> {
            try {
                QCoro::Task<void> saving = word->save("PK-old", link);
                co_await saving;
            } catch (const UserError&) {
                *failed = true;
            }
        }(rig.word.get(), rig.link(QStringLiteral("t1-old")), &failed), "older save");
        QTRY_COMPARE(rig.patches(), 1);
        await(rig.word->open(rig.document(QStringLiteral("# New"), QStringLiteral("t2"), QStringLiteral("t2-new"))));
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        // Taken before the failure arrives, so the later check shows that the failure changed
        // nothing, whatever the state was.
        const MinutesEditor::Saved shown = rig.word->saved();
        // Until the older save has failed, the comparison below would pass without testing
        // anything.
        QTRY_VERIFY(failed);
        QCOMPARE(rig.word->saved(), shown);
        QVERIFY(rig.word->savedText() != QStringLiteral("down"));
    }

    void withoutTranscriptIdNothingGoesToTheService()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"), std::nullopt)));
        await(rig.word->save("PK-1", rig.link()));
        QCOMPARE(rig.patches(), 0);
        // Without a transcript id the cache key takes its place, here and in savedDocument(), so
        // the copy still has a stable name.
        QCOMPARE(rig.drive.saved, QStringList{QStringLiteral("t1-abc|Board / March|PK-1")});
        const auto document = await(rig.word->savedDocument());
        QVERIFY(document);
        QCOMPARE(document->key, QStringLiteral("t1-abc"));
        QCOMPARE(document->bytes, QByteArray("PK-1"));
    }

    void cleanMinutesLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("clean");
        QTest::newRow("bold heading") << "## **Matters**  " << "## Matters";
        // The bold marks go only when they enclose the whole heading and there is no asterisk
        // between them.
        QTest::newRow("asterisk inside") << "## **A*B**" << "## **A*B**";
        // Markdown headings have at most six hashes, so this line is ordinary text and stays as it
        // is.
        QTest::newRow("seven hashes") << "####### **X**" << "####### **X**";
        // In the text this is one backslash before the number. It is dropped at the start of a
        // line only, as the next row shows.
        QTest::newRow("escaped number") << "\\12. Item" << "12. Item";
        QTest::newRow("escaped in the middle") << "See \\12. here" << "See \\12. here";
        QTest::newRow("carriage return stays") << "plain\r" << "plain\r";
    }
    void cleanMinutesLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, clean);
        QCOMPARE(MinutesWord::cleanMinutesLine(line), clean);
    }
};

// HeldDownloads above has Q_OBJECT as well, so the moc include below serves both classes.
BOARDLYN_TEST(MinutesWordTest)
#include "MinutesWordTest.moc"
