#include "BookRig.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/BoardPackEditor.h"
#include "FormParts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using standin::Reply;

namespace {
// The board pack routes over the demo pack, and an editor opened on it.
struct PackRig : BookRig {
    // The edit runs before the pack is handed to the server and before the editor is made, so a
    // changed id reaches both. The editor is given just the id and holds no pack until load has
    // succeeded.
    PackRig(const std::function<void(QJsonObject&)>& edit = {})
    {
        standin::installBoardPackRoutes(server);
        QJsonObject pack = standin::demoBoardPack();
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (edit)
            edit(pack);
        standin::setBoardPack(server, pack);
        // The source for papers taken from a meeting: its id is expected in those requests, and it
        // has a notice to offer.
        PelmarMeeting meeting;
        meeting.id = QStringLiteral("mt-1");
        meeting.notice = QStringLiteral("Notice");
        editor = std::make_unique<BoardPackEditor>(
            *api, BoardPackEditor::Opened{pack.value("id").toString(), {meeting}, portal, false});
    }
    // Being initialised here, the portal already has its value when the constructor body passes it
    // to the editor.
    std::optional<DeskPortal> portal = DeskPortal{QStringLiteral("https://portal.boardlyn.com/b/1"),
                                                  QStringLiteral("KX4821"), true, QString(), std::nullopt};
    // Declared last, so it is destroyed first, before the portal above and before the base class
    // with the client that the editor was given.
    std::unique_ptr<BoardPackEditor> editor;

    // Reads through the editor's optional pack, so it may be called only after a successful load.
    QList<QString> itemIds() const
    {
        QList<QString> ids;
        for (const BoardItem& item : editor->pack()->items)
            ids << item.id;
        return ids;
    }
};

} // namespace

class BoardPackEditorTest : public QObject {
    Q_OBJECT
private slots:
    void loadFailureKeepsNoPackAndShowsTheWords()
    {
        PackRig rig;
        rig.server.script("GET", "/pelmar/board-packs/*", Reply::detail(404, "This board pack no longer exists."));
        // The scripted 404 answers this first load. The second one below reaches the real route,
        // and its success must also clear the error.
        QVERIFY(!await(rig.editor->load()));
        QVERIFY(!rig.editor->pack());
        QVERIFY(!rig.editor->busy());
        // The text is the server's own detail, shown unchanged.
        QCOMPARE(rig.editor->error(), QStringLiteral("This board pack no longer exists."));
        QVERIFY(await(rig.editor->load()));
        QCOMPARE(rig.editor->pack()->title, QStringLiteral("Q3 board meeting"));
        QCOMPARE(rig.editor->error(), QString());
    }

    void idsTravelAsOneEncodedSegment()
    {
        PackRig rig([](QJsonObject& pack) { pack.insert("id", "a/b ?"); });
        QVERIFY(await(rig.editor->load()));
        // The slash, the space and the question mark are all escaped. A bare slash would add a
        // path segment, and a bare question mark would start the query.
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-packs/a%2Fb%20%3F"));
        QVERIFY(await(rig.editor->setPublished(true)));
        // The question mark that is not escaped is the real start of the query; the one in the id
        // stays %3F.
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-packs/a%2Fb%20%3F/publish?published=true"));
    }

    void publishAndWithdraw()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        QVERIFY(await(rig.editor->setPublished(true)));
        QCOMPARE(rig.editor->pack()->status, QStringLiteral("published"));
        QVERIFY(await(rig.editor->setPublished(false)));
        QCOMPARE(rig.editor->pack()->status, QStringLiteral("draft"));
        // This reply is plain text with no detail field, so the editor falls back to a general
        // sentence with the status code and does not show "oops".
        rig.server.script("POST", "/pelmar/board-packs/*/publish", Reply::text("oops", 500));
        QVERIFY(!await(rig.editor->setPublished(true)));
        // A failed publish must leave the status as it was, not as it was asked to be.
        QCOMPARE(rig.editor->pack()->status, QStringLiteral("draft"));
        QCOMPARE(rig.editor->error(), QStringLiteral("Something went wrong (500). Try again."));
    }

    // Two presses made before the first reply once both swapped the same drawn order, so the second undid the first.
    void quickReordersBuildOnEachOther()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        QCOMPARE(rig.itemIds(), (QList<QString>{"it-a", "it-b", "it-c"}));
        // A QCoro task starts running when it is called, so both moves are made before either
        // reply is handled. Each shifts it-a one place down: a, b, c becomes b, a, c and then b,
        // c, a.
        QCoro::Task<bool> first = rig.editor->moveItem("it-a", 1);
        QCoro::Task<bool> second = rig.editor->moveItem("it-a", 1);
        QVERIFY(await(std::move(first)));
        QVERIFY(await(std::move(second)));
        QCOMPARE(rig.itemIds(), (QList<QString>{"it-b", "it-c", "it-a"}));
        const QList<standin::Request> orders = rig.server.requests("POST", "/pelmar/board-packs/*/order");
        QCOMPARE(orders.size(), 2);
        // The second request carries the whole order with both moves in it, so the final order
        // does not depend on the server combining them.
        QCOMPARE(orders.at(1).json().toObject().value("items").toArray(), (QJsonArray{"it-b", "it-c", "it-a"}));
        // Past the end nothing is sent.
        QVERIFY(!await(rig.editor->moveItem("it-a", 1)));
        // it-a is already last, so the move returns false and the number of requests stays at two.
        QCOMPARE(rig.server.count("POST", "/pelmar/board-packs/*/order"), 2);
    }

    void uploadsGoOneByOneAndOnlyTheLastFailureRemains_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("error");
        // The third upload succeeds after the failure and leaves no error. In the next row nothing
        // follows the failure, so its words remain.
        QTest::newRow("second fails") << 2 << "";
        QTest::newRow("third fails") << 3 << "The file is too large.";
    }
    void uploadsGoOneByOneAndOnlyTheLastFailureRemains()
    {
        QFETCH(int, failing);
        QFETCH(QString, error);
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        QTemporaryDir dir;
        // Just over 3 MiB, with 7 bytes beyond the round size, so that a body cut short or sent
        // without its tail fails the comparison below.
        const QByteArray big(3 * 1024 * 1024 + 7, 'x');
        // The quote in the third name would end the quoted file name in the form's header. It is
        // expected to be dropped, giving three.txt.
        const QStringList paths{writeFile(dir, "one.pdf", "%PDF-1.4 one"), writeFile(dir, "two.docx", "two"),
                                writeFile(dir, "thr\"ee.txt", big)};
        int seen = 0;
        QObject::connect(&rig.server, &standin::StandIn::requestReceived, &rig.server, [&](const standin::Request& r) {
            // The counter stands last in the condition, so it goes up for document uploads alone
            // and other requests do not shift which one fails.
            if (r.method == "POST" && r.path().endsWith("/documents") && ++seen == failing)
                rig.server.script("POST", "/pelmar/board-packs/*/documents", Reply::detail(413, "The file is too large."));
        });
        // Scripts are read after requestReceived, so the failing request takes the script just set.
        await(rig.editor->uploadPapers(paths, QStringLiteral("it-b")));
        const QList<standin::Request> sent = rig.server.requests("POST", "/pelmar/board-packs/*/documents");
        // All three are sent whichever one fails, so a failure does not stop the files after it.
        QCOMPARE(sent.size(), 3);
        for (const standin::Request& request : sent) {
            const std::optional<QList<standin::FormPart>> parts = standin::formParts(request);
            QVERIFY(parts);
            // The item comes first in the form and the file second, which is why the checks below
            // read the file at index 1.
            QCOMPARE(parts->at(0).name, QStringLiteral("item_id"));
            QCOMPARE(parts->at(0).bytes, QByteArray("it-b"));
        }
        QCOMPARE(standin::formParts(sent.at(2))->at(1).fileName, QStringLiteral("three.txt"));
        QCOMPARE(standin::formParts(sent.at(2))->at(1).bytes, big);
        // The content is merely the word "two", so the type has to come from the .docx ending.
        QCOMPARE(standin::formParts(sent.at(1))->at(1).type, QByteArray("application/vnd.openxmlformats-officedocument.wordprocessingml.document"));
        QCOMPARE(rig.editor->error(), error);
        // The demo pack starts with four documents and two of the three uploads succeed, which
        // makes six.
        QCOMPARE(rig.editor->pack()->documents.size(), 4 + 2);
        QVERIFY(!rig.editor->busy());
    }

    void anUnreadableFileFailsAloneAndSendsNothing()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        QTemporaryDir dir;
        // The first path was never written, so reading it fails before there is anything to send.
        const QStringList paths{dir.filePath("missing.pdf"), writeFile(dir, "two.pdf", "%PDF two")};
        await(rig.editor->uploadPapers(paths, std::nullopt));
        const QList<standin::Request> sent = rig.server.requests("POST", "/pelmar/board-packs/*/documents");
        // The single request is for two.pdf: the missing file costs no request and does not hold
        // back the next one.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(standin::formParts(sent.at(0))->size(), 1); // no item_id
        // The later success leaves no message behind, just as in the upload check above.
        QCOMPARE(rig.editor->error(), QString());
        QCOMPARE(rig.editor->pack()->documents.last().name, QStringLiteral("two.pdf"));
    }

    void replaceAndFromMeeting()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        QTemporaryDir dir;
        QVERIFY(await(rig.editor->replacePaper("doc-a", writeFile(dir, "minutes v2.pdf", "%PDF v2"))));
        const standin::Request put = rig.server.last();
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(put.target, QByteArray("/pelmar/board-documents/doc-a/file"));
        // The form holds the file alone. The document is named by the path, and no item is sent
        // with a replacement.
        QCOMPARE(standin::formParts(put)->size(), 1);
        // The list is read back after the upload, and the same document now has version 2.
        QCOMPARE(rig.editor->pack()->documents.first().version, std::optional<qint64>(2));

        // The caller says just what to take. The meeting is the one the editor was opened with,
        // and the paper goes under the pack's first item, it-a.
        QVERIFY(await(rig.editor->addFromMeeting("notice")));
        QCOMPARE(rig.server.last().json().toObject(),
                 (QJsonObject{{"pelmar_meeting_id", "mt-1"}, {"what", "notice"}, {"item_id", "it-a"}}));
    }

    void fromMeetingWithoutItemsNamesNone()
    {
        PackRig rig([](QJsonObject& pack) { pack.insert("items", QJsonArray()); });
        QVERIFY(await(rig.editor->load()));
        QVERIFY(await(rig.editor->addFromMeeting("minutes")));
        // With no items the item_id key is left out altogether, not sent as null or as an empty
        // string.
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"pelmar_meeting_id", "mt-1"}, {"what", "minutes"}}));
    }

    void renameTrimsAndBlankSendsNothing()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        // Spaces and tabs alone leave an empty name, so the call returns false without a request,
        // as the count below confirms.
        QVERIFY(!await(rig.editor->renamePaper("doc-a", " \t ")));
        QCOMPARE(rig.server.count("PATCH", "/pelmar/board-documents/*"), 0);
        // Tabs and spaces go from both ends, and the trimmed name is what the server receives and
        // the pack then shows.
        QVERIFY(await(rig.editor->renamePaper("doc-a", "\t Minutes.pdf  ")));
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"name", "Minutes.pdf"}}));
        QCOMPARE(rig.editor->pack()->documents.first().name, QStringLiteral("Minutes.pdf"));
    }

    void aFailedItemSaveReportsFailure()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        rig.server.script("PATCH", "/pelmar/board-items/*", Reply::detail(409, "Changed elsewhere."));
        // With an item id this changes an existing item, and false tells the caller that the save
        // did not take.
        QVERIFY(!await(rig.editor->saveItem({"New title", std::nullopt, std::nullopt}, QStringLiteral("it-a"))));
        QCOMPARE(rig.editor->error(), QStringLiteral("Changed elsewhere."));
        // Without an item id the same method makes a new item, which ends up last in the pack.
        QVERIFY(await(rig.editor->saveItem({"New item", std::nullopt, std::nullopt}, std::nullopt)));
        // Fields without a value are left out of the body, so the title travels alone.
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"title", "New item"}}));
        QCOMPARE(rig.editor->pack()->items.last().title, QStringLiteral("New item"));
    }

    void boardBookIsSavedUnderASafeName()
    {
        // A slash would be read as a folder in a file name. It is removed and not replaced, so
        // "Q3/Q4 board" becomes "Q3Q4 board".
        PackRig rig([](QJsonObject& pack) { pack.insert("title", "Q3/Q4 board"); });
        QVERIFY(await(rig.editor->load()));
        QTemporaryDir dir;
        FakeFilePanels panels;
        const QString target = dir.filePath("book.pdf");
        // The fake panel answers with this path as if the user had chosen it, and keeps the
        // suggested name for comparison.
        panels.savePath = target;
        await(rig.editor->downloadBoardBook(panels));
        QCOMPARE(panels.lastSuggestedName, QStringLiteral("Q3Q4 board - Board book.pdf"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("%PDF"));
        QCOMPARE(rig.editor->error(), QString());

        rig.server.script("GET", "/pelmar/board-packs/*/book", Reply::detail(503, "The book is being made."));
        // Clears what the first download recorded; otherwise the check below would find that entry
        // and not a new one.
        panels.asked.clear();
        await(rig.editor->downloadBoardBook(panels));
        QVERIFY(panels.asked.isEmpty()); // no panel after a failed request
        QCOMPARE(rig.editor->error(), QStringLiteral("The book is being made."));
    }

    // Each copy once scheduled its own reset, so the first copy's reset cut the second one's "Copied" short.
    void copiedLastsFromTheLatestCopy()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        MemoryClipboard clipboard;
        // Timeline in milliseconds: the first copy is at 0 and the second at about 75. The look at
        // 170 or later is past the first copy's end at 150 and before the second's at 225.
        const int interval = 150;
        rig.editor->setCopiedInterval(interval);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        rig.editor->copyPapersReady(clipboard);
        // The text is put together from the loaded pack's title and the portal's link and access
        // code.
        QCOMPARE(clipboard.text(), QStringLiteral("The board papers for Q3 board meeting are ready.\nOpen: "
                                                  "https://portal.boardlyn.com/b/1\nAccess code: KX4821"));
        QVERIFY(rig.editor->copied());
        QTRY_VERIFY(sinceFirst.elapsed() >= interval / 2);
        rig.editor->copyPapersReady(clipboard);
        // A reset left over from the first copy would have struck by now, 20 ms after its time.
        QTRY_VERIFY(sinceFirst.elapsed() >= interval + 20);
        QVERIFY(rig.editor->copied());
        // The mark must still go away by itself once the second copy's interval has passed.
        QTRY_VERIFY(!rig.editor->copied());
    }

    void deletingAPack()
    {
        PackRig rig;
        QVERIFY(await(rig.editor->load()));
        rig.server.script("DELETE", "/pelmar/board-packs/*", Reply::detail(403, "Only the owner can delete it."));
        // The refused delete returns false and shows the server's reason. The pack is still there,
        // so the second attempt can succeed.
        QVERIFY(!await(rig.editor->deletePack()));
        QCOMPARE(rig.editor->error(), QStringLiteral("Only the owner can delete it."));
        QVERIFY(await(rig.editor->deletePack()));
        // Looks at the server's own copy, which is an empty object once the pack is gone.
        QVERIFY(standin::boardPack(rig.server, "bp-demo").isEmpty());
    }
    void aResolutionFromDraftToDeleted()
    {
        PackRig rig([](QJsonObject& pack) { pack.insert("status", "published"); });
        QVERIFY(await(rig.editor->load()));
        // The nullopt at the end means a new resolution, not a change to an existing one. The one
        // inside the braces is a field without a value, and it is missing from the expected body.
        QVERIFY(await(rig.editor->saveResolution({"Approve the budget", "the budget be approved", "ordinary",
                                                  QStringLiteral("it-b"), std::nullopt, true},
                                                 std::nullopt)));
        QCOMPARE(rig.server.last().json().toObject(),
                 (QJsonObject{{"title", "Approve the budget"}, {"text", "the budget be approved"}, {"kind", "ordinary"},
                              {"item_id", "it-b"}, {"show_results", true}}));
        // No id was sent with the new resolution, so it is read back from the pack. It is kept as
        // a copy, since each later step may replace the pack it came from.
        const QString id = rig.editor->pack()->resolutions->first().id;
        QCOMPARE(rig.editor->pack()->resolutions->first().status, QStringLiteral("draft"));
        // The steps follow a resolution's life from draft to open, closed, decided and deleted.
        // Each one needs the state left by the step before, and the status is read again from the
        // editor's pack after it.
        QVERIFY(await(rig.editor->openVoting(id)));
        QCOMPARE(rig.editor->pack()->resolutions->first().status, QStringLiteral("open"));
        QVERIFY(await(rig.editor->closeVoting(id)));
        QCOMPARE(rig.editor->pack()->resolutions->first().status, QStringLiteral("closed"));
        QVERIFY(await(rig.editor->setOutcome(id, "passed")));
        // The body holds the outcome alone; which resolution it belongs to is not repeated there.
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"outcome", "passed"}}));
        QCOMPARE(rig.editor->pack()->resolutions->first().outcome, std::optional<QString>("passed"));
        QVERIFY(await(rig.editor->deleteResolution(id)));
        // The list itself is still present after the last resolution goes, but it is empty.
        QVERIFY(rig.editor->pack()->resolutions->isEmpty());
    }
};

BOARDLYN_TEST(BoardPackEditorTest)
#include "BoardPackEditorTest.moc"
