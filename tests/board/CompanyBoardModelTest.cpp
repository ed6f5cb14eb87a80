#include "BookRig.h"
#include "TestRegistry.h"
#include "board/CompanyBoardModel.h"
#include "platform/Detached.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using standin::Reply;

namespace {
// The company-book client against a stand-in serving one company's board: a portal, two packs and a library.
struct BoardRig : BookRig {
    static constexpr auto kId = "co 1/x"; // an id that must travel as one encoded segment
    BoardRig()
    {
        standin::installBoardRoutes(server);
        // The checks below compare against these values: one pack, two board names, and a library
        // with the id lib-1 and one document.
        standin::setBoard(server, kId,
                          QJsonObject{{"portal", QJsonObject{{"link", "https://portal.test/b/1"}, {"code", "GUEST1"},
                                                             {"enabled", true}, {"invite", "Join"}}},
                                      {"packs", QJsonArray{QJsonObject{{"id", "bp-1"}, {"title", "Q1"}, {"status", "draft"},
                                                                       {"documents", 2}}}},
                                      {"board", QJsonArray{"A", "B"}},
                                      {"library", QJsonObject{{"id", "lib-1"}, {"title", "Library"}, {"status", "draft"},
                                                              {"items", QJsonArray()},
                                                              {"documents", QJsonArray{QJsonObject{{"id", "d1"}, {"name", "MEMART"},
                                                                                                   {"mime", "application/pdf"},
                                                                                                   {"size", 10}}}},
                                                              {"comments", QJsonArray()}}}});
    }
    // The company id as it must appear in a path: the space becomes %20 and the slash %2F. A bare
    // slash would split the id into two segments, and neither scripts nor counts built on this
    // path would match.
    static QString base() { return QStringLiteral("/pelmar/companies/co%201%2Fx"); }
};

// Starts the task and returns while it may still be waiting for replies. The count goes up once
// the task has finished, so the integer must live until then, and a check can tell one finished
// load from two.
void run(CompanyBoardModel& model, QCoro::Task<> task, int* ended)
{
    // The task and the pointer are passed as arguments and not captured. A coroutine's arguments
    // are kept in its frame, while captures would belong to the temporary lambda and be gone after
    // this statement.
    detached(&model, [](QCoro::Task<> t, int* e) -> QCoro::Task<> {
        co_await t;
        ++*e;
    }(std::move(task), ended), "board test");
}
} // namespace

class CompanyBoardModelTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAllThreeTogether()
    {
        BoardRig rig;
        CompanyBoardModel model(*rig.api, BoardRig::kId);
        // Creating the model loads nothing; the state changes once a load has succeeded.
        QCOMPARE(model.portalState(), CompanyBoardModel::PortalState::NotLoaded);
        int ended = 0;
        run(model, model.load(), &ended);
        QTRY_COMPARE(ended, 1);
        QCOMPARE(model.portalState(), CompanyBoardModel::PortalState::Loaded);
        QCOMPARE(model.portal()->link, QStringLiteral("https://portal.test/b/1"));
        QCOMPARE(model.packs()->size(), 1);
        QCOMPARE(model.board(), QList<QString>({"A", "B"}));
        // The model keeps the library's id and its number of documents, here 1, and not the
        // documents themselves.
        QCOMPARE(model.library(), (CompanyBoardModel::Library{QStringLiteral("lib-1"), 1}));
        QVERIFY(model.error().isEmpty());
        for (const char* tail : {"/board-portal", "/board-packs", "/board-library"})
            QCOMPARE(rig.server.count("GET", BoardRig::base() + tail), 1);
    }

    // The first failure in the order portal, packs, library is the one shown, whatever order they end in; nothing
    // of the others is applied, and a first load that fails leaves an empty list.
    void failuresJudgedInOrder_data()
    {
        QTest::addColumn<QStringList>("failing"); // tails, the first listed replying last
        QTest::addColumn<QString>("expected");
        QTest::newRow("library then portal") << QStringList{"/board-portal", "/board-library"} << "portal down";
        QTest::newRow("packs only") << QStringList{"/board-packs"} << "packs down";
        QTest::newRow("library only") << QStringList{"/board-library"} << "library down";
    }
    void failuresJudgedInOrder()
    {
        QFETCH(QStringList, failing);
        QFETCH(QString, expected);
        BoardRig rig;
        // The first tail listed answers after 200 ms and any later one at once. In the first row
        // the library has thus already failed when the portal does, yet the portal's words are
        // expected.
        int delay = 200;
        for (const QString& tail : failing) {
            const QString what = tail.mid(7) + QStringLiteral(" down"); // "/board-portal" -> "portal down"
            rig.server.script("GET", BoardRig::base() + tail, Reply::detail(500, what).after(delay));
            delay = 0;
        }
        CompanyBoardModel model(*rig.api, BoardRig::kId);
        int ended = 0;
        run(model, model.load(), &ended);
        QTRY_COMPARE(ended, 1);
        QCOMPARE(model.error(), expected);
        // In the rows where the portal request itself succeeds, its answer must still not be
        // applied, since the load as a whole failed.
        QCOMPARE(model.portalState(), CompanyBoardModel::PortalState::NotLoaded);
        // After a failed first load the packs are present but empty, which is not the same as
        // never loaded. The library stays absent.
        QVERIFY(model.packs() && model.packs()->isEmpty());
        QVERIFY(!model.library());
    }

    // A failed load's text goes when the next load starts, and a later success leaves none.
    void errorClearedByTheNextLoad()
    {
        BoardRig rig;
        // The scripted reply is used up by one request, so the second load gets the usual answer
        // from the board route.
        rig.server.script("GET", BoardRig::base() + "/board-packs", Reply::detail(503, "packs down"));
        CompanyBoardModel model(*rig.api, BoardRig::kId);
        int ended = 0;
        run(model, model.load(), &ended);
        QTRY_COMPARE(ended, 1);
        QCOMPARE(model.error(), QStringLiteral("packs down"));
        run(model, model.load(), &ended);
        // The event loop has not run since the load was started, so the text must have been
        // cleared before the load first waited for a reply.
        QVERIFY(model.error().isEmpty()); // cleared as it starts
        QTRY_COMPARE(ended, 2);
        QVERIFY(model.error().isEmpty());
        QCOMPARE(model.packs()->size(), 1);
    }

    // Two loads overlap: the one started last decides, even when the first ends after it.
    void overlappingLoadsTheLatestWins()
    {
        BoardRig rig;
        // The first load's packs are held back for 300 ms and are an empty list, so they would be
        // noticed if they replaced the later answer.
        rig.server.script("GET", BoardRig::base() + "/board-packs",
                          Reply::json(QJsonObject{{"packs", QJsonArray()}}).after(300));
        CompanyBoardModel model(*rig.api, BoardRig::kId);
        int ended = 0;
        run(model, model.load(), &ended);
        // The second load must not start until the first one's request has arrived, or it could
        // take the scripted reply meant for the first.
        QTRY_COMPARE(rig.server.count("GET", BoardRig::base() + "/board-packs"), 1);
        run(model, model.load(), &ended);
        // Both loads have to end before the packs are looked at; otherwise the late reply might
        // not have arrived yet and the check would prove nothing.
        QTRY_COMPARE(ended, 2);
        QCOMPARE(model.packs()->size(), 1); // the stale empty list of the first load was dropped
    }

    void startPackOpensAtOnceAndBackReloads()
    {
        BoardRig rig;
        // The third argument names the pack to open when the tab appears.
        CompanyBoardModel model(*rig.api, BoardRig::kId, QStringLiteral("bp-9"));
        int ended = 0;
        run(model, model.appear(), &ended);
        // Checked before any waiting, so the pack has to be open while the load is still on its
        // way.
        QCOMPARE(model.openPack(), std::optional<QString>(QStringLiteral("bp-9")));
        QTRY_COMPARE(ended, 1);
        // Closing clears the open pack at once and then loads again. The same counter goes to 2
        // when that load ends, and the library has been requested twice.
        run(model, model.closeEditor(), &ended);
        QVERIFY(!model.openPack());
        QTRY_COMPARE(ended, 2);
        QCOMPARE(rig.server.count("GET", BoardRig::base() + "/board-library"), 2);
        // The id to open comes from the loaded library, which is why this follows the finished
        // loads.
        model.openLibrary();
        QCOMPARE(model.openLibraryId(), std::optional<QString>(QStringLiteral("lib-1")));
    }

    // Opening what is already open tells nobody: the tab is not rebuilt for nothing.
    void openingTheOpenPackChangesNothing()
    {
        BoardRig rig;
        CompanyBoardModel model(*rig.api, BoardRig::kId);
        // The spy is set up before the first call so that it counts from zero.
        QSignalSpy changed(&model, &CompanyBoardModel::changed);
        model.openPackId(QStringLiteral("bp-1"));
        model.openPackId(QStringLiteral("bp-1"));
        QCOMPARE(changed.count(), 1);
        // Going from a pack to the library is one change, and asking for the library again is
        // none, even though no load has given it an id here.
        model.openLibrary();
        model.openLibrary();
        QCOMPARE(changed.count(), 2);
        // A different pack is a real change, also when the library was what was open before.
        model.openPackId(QStringLiteral("bp-2"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.openPack(), std::optional<QString>(QStringLiteral("bp-2")));
    }
};

BOARDLYN_TEST(CompanyBoardModelTest)
#include "CompanyBoardModelTest.moc"
