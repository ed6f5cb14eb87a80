/*
 * Exercises the stores for assigned actions and shared meetings against a test server, from
 * loading to updating to a change of user. Both stores depend on the team: without one they send
 * no request, so most tests join a team before loading. A load replaces the list only when a valid
 * reply arrives, and an update posts first and then reads the list again. Replies are awaited one
 * by one, except where a late reply is the point of the test.
 */
#include "NetFixture.h"
#include "routes/Routes.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/AssignedStore.h"
#include "sharing/SharedMeetingsStore.h"
#include "team/DeskTeam.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
QJsonObject assignedJson(const QString& id, bool done = false)
{
    return QJsonObject{{"id", id},           {"text", "Send the pack " + id}, {"done", done},
                       {"meeting", "Board"}, {"meeting_date", "2026-12-02"},   {"from", "Grace Mensah"}};
}

QJsonObject sharedJson(const QString& id, const QString& title)
{
    return QJsonObject{{"id", id},           {"title", title},        {"created_at", "2026-12-02T10:00:00Z"},
                       {"has_minutes", true}, {"access", "edit"},      {"shared_by", "Kofi Asante"}};
}

// Member order matters: the team and both stores are built from the fixture's client, and the
// stores also from the team. Members are destroyed in reverse order, so the stores go before what
// they refer to.
struct StoresRig {
    NetFixture f;
    DeskTeam team{*f.minutes};
    AssignedStore assigned{*f.minutes, team};
    SharedMeetingsStore shared{*f.minutes, team};
    StoresRig()
    {
        standin::installTeamRoutes(f.server);
        standin::installSharingRoutes(f.server);
        // Three actions, two of them open, give the 3 items and 2 open items the tests count. The
        // slash and the space in the ids exercise path encoding.
        standin::setAssignedActions(f.server, QJsonArray{assignedJson("a/1"), assignedJson("a 2"), assignedJson("a3", true)});
        standin::setSharedMeetings(f.server, QJsonArray{sharedJson("sh-1", "Orchid board")});
    }
    // Setting the team changes only the server; the refresh brings it into DeskTeam. Call this
    // before a load, or the stores will ask for nothing.
    void joinTeam()
    {
        standin::setTeam(f.server, QJsonObject{{"role", "member"}, {"org_id", "org-1"}, {"name", "Acme"}, {"active", true}});
        await(team.refresh());
        QVERIFY(team.hasTeam());
    }
};
} // namespace

class SharingStoresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a team nothing is asked: the assigned list empties and the shared list counts as loaded and empty.
    void noTeamAsksNothing()
    {
        StoresRig rig;
        await(rig.assigned.load());
        await(rig.shared.load());
        QVERIFY(rig.assigned.items().isEmpty());
        QVERIFY(rig.shared.loaded() && rig.shared.rows().isEmpty());
        QCOMPARE(rig.f.server.count("GET", "/actions/assigned") + rig.f.server.count("GET", "/history/shared"), 0);
    }

    void loadsKeepTheListOnFailureAndNull()
    {
        StoresRig rig;
        rig.joinTeam();
        await(rig.assigned.load());
        await(rig.shared.load());
        QCOMPARE(rig.assigned.items().size(), 3);
        QCOMPARE(rig.assigned.openItems().size(), 2);
        QCOMPARE(rig.shared.rows().first().sharedBy, QStringLiteral("Kofi Asante"));

        // A null body with status 200 and a plain server error have the same effect: the earlier
        // rows stay.
        rig.f.server.script("GET", "/actions/assigned", Reply::text("null", 200, "application/json"));
        rig.f.server.script("GET", "/history/shared", Reply::detail(500, "down"));
        await(rig.assigned.load());
        await(rig.shared.load());
        QCOMPARE(rig.assigned.items().size(), 3);
        QCOMPARE(rig.shared.rows().size(), 1);
        // One item without its required meeting name makes the whole reply unreadable, so the list
        // is kept rather than partly replaced.
        QJsonObject noMeeting = assignedJson("x");
        noMeeting.remove("meeting");
        rig.f.server.script("GET", "/actions/assigned", Reply::json(QJsonObject{{"items", QJsonArray{noMeeting}}}));
        await(rig.assigned.load());
        QCOMPARE(rig.assigned.items().size(), 3);
        // A valid reply with no items does clear the list, unlike the failures above.
        rig.f.server.script("GET", "/actions/assigned", Reply::json(QJsonObject{{"items", QJsonArray{}}}));
        await(rig.assigned.load());
        QVERIFY(rig.assigned.items().isEmpty());
    }

    // A failed first load still finishes loading, so the list shows its empty text rather than waiting.
    void aFailedFirstSharedLoadCountsAsLoaded()
    {
        StoresRig rig;
        rig.joinTeam();
        rig.f.server.script("GET", "/history/shared", Reply::detail(503, "busy"));
        QVERIFY(!rig.shared.loaded());
        await(rig.shared.load());
        QVERIFY(rig.shared.loaded() && rig.shared.rows().isEmpty());
    }

    void update_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("done, no note") << "a/1" << true << "" << QByteArray("/actions/assigned/a%2F1")
                                       << QJsonObject{{"done", true}};
        QTest::newRow("update with a note") << "a 2" << false << "Sent it" << QByteArray("/actions/assigned/a%202")
                                            << QJsonObject{{"done", false}, {"note", "Sent it"}};
    }
    // The service's new state is read back before update returns.
    void update()
    {
        QFETCH(QString, id);
        QFETCH(bool, done);
        QFETCH(QString, note);
        QFETCH(QByteArray, target);
        QFETCH(QJsonObject, body);
        StoresRig rig;
        rig.joinTeam();
        await(rig.assigned.load());
        await(rig.assigned.update(id, done, note));
        const standin::Request sent = rig.f.server.requests("POST", "/actions/assigned/*").last();
        QCOMPARE(sent.target, target);
        QCOMPARE(sent.json().toObject(), body);
        // The result is dereferenced below without a check against the end, which relies on
        // items() still holding the action after it is marked done.
        const auto it = std::find_if(rig.assigned.items().cbegin(), rig.assigned.items().cend(),
                                     [&](const AssignedAction& a) { return a.id == id; });
        QCOMPARE(it->done, done);
        QCOMPARE(it->update.has_value(), !note.isEmpty());
        // Two actions are open at the start, so marking one done leaves 1, while a note alone
        // leaves 2.
        QCOMPARE(rig.assigned.openItems().size(), done ? 1 : 2);
    }

    void aRefusedUpdateThrowsAndKeepsTheList()
    {
        StoresRig rig;
        rig.joinTeam();
        await(rig.assigned.load());
        // Counted after the first load, so that any reload caused by the refused update would show
        // as a higher number.
        const int reads = rig.f.server.count("GET", "/actions/assigned");
        const UserError failure = awaitError<UserError>(rig.assigned.update(QStringLiteral("gone"), true, QString()));
        QCOMPARE(failure.text(), QStringLiteral("This action is no longer assigned to you."));
        QCOMPARE(rig.f.server.count("GET", "/actions/assigned"), reads);
        QCOMPARE(rig.assigned.items().size(), 3);
    }

    // Another user starts from nothing, and the previous user's reply still out is dropped.
    void anotherUserStartsEmpty()
    {
        StoresRig rig;
        rig.joinTeam();
        rig.assigned.followUser(QStringLiteral("u1"));
        rig.shared.followUser(QStringLiteral("u1"));
        await(rig.assigned.load());
        await(rig.shared.load());
        // The reply is held back for 100 ms, which leaves the load for u1 unfinished while both
        // stores move on to u2.
        rig.f.server.script("GET", "/actions/assigned", Reply::json(QJsonObject{{"items", QJsonArray{assignedJson("late")}}}).after(100));
        QCoro::Task<void> late = rig.assigned.load();
        rig.assigned.followUser(QStringLiteral("u2"));
        rig.shared.followUser(QStringLiteral("u2"));
        QVERIFY(rig.assigned.items().isEmpty());
        QVERIFY(!rig.shared.loaded() && rig.shared.rows().isEmpty());
        // The first check shows the list emptied by the switch itself. Waiting for the old load
        // and checking again shows that its action never lands in u2's list.
        await(std::move(late));
        QVERIFY(rig.assigned.items().isEmpty());
    }
};
BOARDLYN_TEST(SharingStoresTest)
#include "SharingStoresTest.moc"
