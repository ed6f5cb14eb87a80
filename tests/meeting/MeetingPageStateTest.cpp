#include "MeetingRig.h"
#include "TestRegistry.h"

#include "meeting/MeetingPageState.h"
#include "sharing/MeetingPeopleStore.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {
struct PageRig : MeetingRig {
    QStringList journal;
    QPointer<FakeMeetingPeople> people = new FakeMeetingPeople;
    QPointer<MeetingPageState> state;

    explicit PageRig(MeetingRef ref = {std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt})
    {
        people->journal = &journal;
        state = new MeetingPageState(new MeetingModel(ref, services()), people);
        editor->journal = &journal;
    }
    ~PageRig()
    {
        delete state.data();
    }
    MeetingModel& model() { return state->model(); }
};

// The page of meeting m1, which its owner shares with Tunde, over the stand-in's sharing routes: editing takes the
// service's lock.
struct SharedPageRig : MeetingRig {
    QPointer<MeetingPeopleStore> people = new MeetingPeopleStore(*minutes, {10s, 10s});
    QPointer<MeetingPageState> state;
    const QString lock = QStringLiteral("/history/m1/lock");

    SharedPageRig()
    {
        standin::installSharingRoutes(server);
        standin::setMeetingSharing(
            server, QStringLiteral("m1"),
            QJsonObject{{"access", "owner"},
                        {"owner", QJsonObject{{"user_id", "u-you"}, {"name", "Dana Demo"}, {"you", true}}},
                        {"people",
                         QJsonArray{QJsonObject{{"share_id", "s1"},
                                                {"user_id", "u-tunde"},
                                                {"name", "Tunde Bello"},
                                                {"email", "tunde@x.test"},
                                                {"access", "edit"},
                                                {"you", false}}}}});
        state = new MeetingPageState(
            new MeetingModel({QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("minutes")}, services()),
            people);
    }
    ~SharedPageRig() { delete state.data(); }
    MeetingModel& model() { return state->model(); }
    int releases() const { return server.count("DELETE", lock); }
};
} // namespace

class MeetingPageStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appearLoadsThenSyncsThenOpensPeople()
    {
        PageRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("minutes")});
        QSignalSpy ask(rig.state.data(), &MeetingPageState::askChanged);
        rig.state->appear();
        QTRY_COMPARE(rig.people->openedIds.size(), 1);
        QCOMPARE(rig.people->openedIds.at(0), std::optional<QString>("m1"));
        QVERIFY(rig.model().result());
        QVERIFY(rig.state->ask().hidden);
        QCOMPARE(rig.state->ask().title, QStringLiteral("Board meeting"));
        QCOMPARE(rig.state->ask().id, std::optional<QString>("m1"));
    }

    // A tab click while not editing sends no lock request, and choosing the same tab again changes nothing.
    void tabClicksSendNoLockRequest()
    {
        PageRig rig;
        rig.state->appear();
        QTRY_COMPARE(rig.people->openedIds.size(), 1);
        QSignalSpy ask(rig.state.data(), &MeetingPageState::askChanged);
        rig.state->selectTab(MeetingTab::transcript);
        rig.state->selectTab(MeetingTab::transcript);
        rig.state->selectTab(MeetingTab::summary);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.people->ends, 0);
        QCOMPARE(rig.people->begins, 0);
        QCOMPARE(ask.size(), 0); // neither tab is the minutes tab: the Ask state stays as it was
        rig.state->selectTab(MeetingTab::minutes);
        QCOMPARE(ask.size(), 1);
    }

    void lockIsReleasedOnlyAfterTheFlush()
    {
        PageRig rig;
        rig.state->appear();
        QTRY_COMPARE(rig.people->openedIds.size(), 1);
        rig.state->selectTab(MeetingTab::minutes);
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        QVERIFY(rig.state->ask().editing);
        rig.editor->webView = true;
        rig.editor->holdFlush = true;
        rig.state->selectTab(MeetingTab::summary);
        QTRY_COMPARE(rig.editor->flushes, 1);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.people->ends, 0);
        rig.editor->releaseFlush();
        QTRY_COMPARE(rig.people->ends, 1);
        QCOMPARE(rig.journal, (QStringList{"lock taken", "flush started", "flush ended", "lock released"}));
    }

    void aFlushThatNeverEndsIsBounded()
    {
        PageRig rig;
        rig.state->setFlushLimit(20);
        rig.state->appear();
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        rig.editor->webView = true;
        rig.editor->holdFlush = true;
        rig.state->closeEditor();
        QTRY_COMPARE(rig.people->ends, 1);
    }

    // Closing the editor, editing again and closing again leaves two flushes waiting; when both end at once, each
    // release runs once and the page carries on (a waiter woken twice resumed a finished frame).
    void twoFlushesEndingTogetherReleaseOnceEach()
    {
        PageRig rig;
        rig.state->appear();
        rig.editor->webView = true;
        rig.editor->holdFlush = true;
        for (int round = 1; round <= 2; ++round) {
            rig.state->edit();
            QTRY_VERIFY(rig.model().editing());
            rig.state->closeEditor();
            QTRY_COMPARE(rig.editor->flushes, round);
        }
        QCOMPARE(rig.people->ends, 0);
        rig.editor->releaseFlush();
        QTRY_COMPARE(rig.people->ends, 2);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.people->ends, 2);
        QCOMPARE(rig.journal.count(QStringLiteral("flush ended")), 2);

        // The page still works: a third round takes and releases the lock.
        rig.editor->holdFlush = false;
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        rig.state->closeEditor();
        QTRY_COMPARE(rig.people->ends, 3);
    }

    // Edit pressed again while the close's flush still saves: the Edit finds the lock held, and the flush ends
    // while it reads the minutes again. The lock stays for the editing that follows; its close gives it back once.
    void aReopenDuringTheFlushKeepsTheLock()
    {
        SharedPageRig rig;
        rig.state->appear();
        QTRY_VERIFY(rig.model().result() && rig.people->data());
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        QVERIFY(rig.people->holding());
        rig.editor->webView = true;
        rig.editor->holdFlush = true;
        rig.state->closeEditor();
        QTRY_COMPARE(rig.editor->flushes, 1);

        rig.server.answerLate("GET", "/history/m1", 300);
        const int reads = rig.server.count("GET", "/history/m1");
        rig.state->edit();
        QTRY_COMPARE(rig.server.count("GET", "/history/m1"), reads + 1);
        rig.editor->releaseFlush();
        QTRY_VERIFY(rig.model().editing());
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(rig.people->holding());
        QCOMPARE(rig.releases(), 0);

        rig.editor->holdFlush = false;
        rig.state->closeEditor();
        QTRY_COMPARE(rig.releases(), 1);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.releases(), 1);
        QVERIFY(!rig.people->holding());
    }

    // The editor closed and the page left at once, before the read that follows the release is back: the last
    // reply still shows the user's lock, which was given back already, once.
    void leavingJustAfterACloseReleasesOnce()
    {
        SharedPageRig rig;
        rig.state->appear();
        QTRY_VERIFY(rig.model().result() && rig.people->data());
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        QTRY_VERIFY(rig.people->data()->editor && rig.people->data()->editor->you);
        rig.server.answerLate("GET", "/history/m1/people", 300);
        rig.state->closeEditor();
        QTRY_COMPARE(rig.releases(), 1);
        rig.state->leave();
        QTRY_VERIFY(!rig.state);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.releases(), 1);
    }

    void aRefusedLockKeepsEditingOff()
    {
        PageRig rig;
        rig.people->grant = false;
        rig.state->edit();
        QTRY_COMPARE(rig.people->begins, 1);
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.model().editing());
    }

    // With the lock taken, the meeting is read again and the editor opens on its minutes as stored now. When it can't
    // be read, the editor does not open on what may be older minutes: the lock goes back and the reason is shown.
    void editReadsTheMinutesAgainOnceTheLockIsTaken()
    {
        PageRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("minutes")});
        rig.state->appear();
        QTRY_VERIFY(rig.model().result());
        QCOMPARE(rig.model().minutes().text(), QStringLiteral("# Minutes"));
        QJsonObject newer = MeetingRig::record(QStringLiteral("m1"));
        newer.insert("minutes", "# Minutes\n\nSaved elsewhere.");
        standin::setHistory(rig.server, {newer});
        rig.server.script("GET", "/history/m1", standin::Reply::text("down", 503));
        rig.state->edit();
        QTRY_COMPARE(rig.people->ends, 1);
        QVERIFY(postedEventsHandled());
        QVERIFY(!rig.model().editing());
        QVERIFY(!rig.people->lockError().isEmpty());
        QCOMPARE(rig.model().minutes().text(), QStringLiteral("# Minutes"));
        QCOMPARE(rig.journal, (QStringList{"lock taken", "lock released"}));

        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        QCOMPARE(rig.model().minutes().text(), QStringLiteral("# Minutes\n\nSaved elsewhere."));
        QCOMPARE(rig.model().minutesSave(), MinutesSaveState::saved);
        QCOMPARE(rig.people->ends, 1);
    }

    // Minutes of this page's own that the record does not hold yet stay as they are.
    void editKeepsThisPagesUnsavedMinutes()
    {
        PageRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("minutes")});
        rig.state->appear();
        QTRY_VERIFY(rig.model().result());
        rig.server.script("PATCH", "/history/m1", standin::Reply::text("down", 500));
        rig.model().writeMinutes({});
        rig.session->append(QStringLiteral("# New minutes"));
        rig.session->finish(true);
        QTRY_COMPARE(rig.model().minutesSave(), MinutesSaveState::failed);
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        QCOMPARE(rig.model().minutes().text(), QStringLiteral("# New minutes"));
    }

    // Leaving while editing: the model and its editor outlive the page until the edits are saved; then the lock goes.
    void leavingSavesTheEditsBeforeTheLockGoes()
    {
        PageRig rig;
        rig.state->appear();
        rig.state->edit();
        QTRY_VERIFY(rig.model().editing());
        rig.editor->webView = true;
        rig.editor->holdFlush = true;
        QSignalSpy ask(rig.state.data(), &MeetingPageState::askChanged);
        rig.state->leave();
        QCOMPARE(ask.size(), 1);
        QCOMPARE(rig.state->ask(), MeetingAskState{});
        QTRY_COMPARE(rig.editor->flushes, 1);
        QVERIFY(postedEventsHandled());
        QVERIFY(rig.state);
        QCOMPARE(rig.people->leaves, 0);
        rig.editor->releaseFlush();
        QTRY_VERIFY(!rig.state);
        // The lock is given up by leaving, after the flush; people and model are gone with the state.
        QCOMPARE(rig.journal.mid(1), (QStringList{"flush started", "flush ended", "left"}));
        QVERIFY(!rig.people);
        QVERIFY(!rig.editor);
    }

    // A load that answers after the page went writes nothing for it.
    void nothingIsWrittenAfterThePageGoes()
    {
        PageRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        rig.server.script("GET", "/history/m1", standin::Reply::json(MeetingRig::record("m1")).after(50));
        QSignalSpy ask(rig.state.data(), &MeetingPageState::askChanged);
        rig.state->appear();
        rig.state->leave();
        QCOMPARE(ask.size(), 1);
        QTRY_VERIFY(!rig.state);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QCOMPARE(ask.size(), 1);
        QVERIFY(rig.people.isNull() || rig.people->openedIds.isEmpty());
    }

    void savingGivesTheMeetingAnIdAndOpensPeople()
    {
        PageRig rig;
        rig.state->appear();
        QTRY_COMPARE(rig.people->openedIds.size(), 1);
        QCOMPARE(rig.people->openedIds.at(0), std::optional<QString>());
        QCOMPARE(rig.model().minutesSave(), MinutesSaveState::notInHistory);
        rig.model().setSavedId(QStringLiteral("job-7"));
        QCOMPARE(rig.people->openedIds.size(), 2);
        QCOMPARE(rig.people->openedIds.at(1), std::optional<QString>("job-7"));
        QCOMPARE(rig.state->ask().id, std::optional<QString>("job-7"));
        QCOMPARE(rig.model().minutesSave(), MinutesSaveState::clean);
    }
};

BOARDLYN_TEST(MeetingPageStateTest)
#include "MeetingPageStateTest.moc"
