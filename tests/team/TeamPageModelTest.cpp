#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/DeskTeam.h"
#include "team/TeamPageModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
// The same status as pageStatus, in the service's JSON form. The two must agree, or the status
// read again after an action would differ from the one the model was built with.
QJsonObject pageStatusJson(const QString& role)
{
    return QJsonObject{{"role", role}, {"org_id", "org-1"}, {"name", "Firm"}, {"active", true}};
}

TeamStatus pageStatus(const QString& role)
{
    return TeamStatus{role, QStringLiteral("org-1"), QStringLiteral("Firm"), true, std::nullopt};
}

// "you" follows the owner flag, so m-1 is both the owner and the signed-in person, even in a world
// built for the "member" role.
QJsonObject pageMember(const QString& id, const QString& access, bool owner = false)
{
    return QJsonObject{{"id", id},    {"name", "Person " + id}, {"email", id + "@firm.test"}, {"owner", owner},
                       {"access", access}, {"you", owner}};
}

// Members are built in the order they are declared and destroyed in reverse: the store and the
// model take references from the fixture, and the model takes the store, so f has to stay first
// and model last.
struct PageWorld {
    NetFixture f;
    DeskTeam team{*f.minutes};
    TeamPageModel model;

    explicit PageWorld(const QString& role = QStringLiteral("owner"))
        : model(*f.minutes, team, pageStatus(role))
    {
        // Routes and data go in before load() sends its first request. The id "m/2" holds a slash
        // on purpose: it shows whether an id is encoded before it is put in a path.
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, pageStatusJson(role));
        standin::setTeamPeople(f.server,
                               QJsonArray{pageMember("m-1", "edit", true), pageMember("m/2", "edit"),
                                          pageMember("m-3", "view")},
                               QJsonArray{QJsonObject{{"id", "inv-1"}, {"email", "x@firm.test"}, {"access", "view"},
                                                      {"created_at", "2026-01-01T00:00:00Z"}}});
        // people() is unset until a first load has ended, and member() reads through it, so the
        // constructor waits here.
        await(model.load());
    }
    const TeamMember& member(int i) const { return model.people()->members.at(i); }
};
} // namespace

class TeamPageModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each action sends its one request (ids as one encoded segment); on success the people are read again, then
    // the team's status, in that order.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("invite") << "invite" << QByteArray("POST") << QByteArray("/billing/team/invite")
                                << QByteArray(R"({"access":"view","email":"new@firm.test"})");
        // m/2 holds "edit", so changeAccess has to ask for "view"; m-3 in the next row goes the
        // other way. The slash travels as %2F, which keeps the id from splitting into two path
        // segments.
        QTest::newRow("to view") << "access1" << QByteArray("PATCH") << QByteArray("/billing/team/members/m%2F2")
                                 << QByteArray(R"({"access":"view"})");
        QTest::newRow("to edit") << "access2" << QByteArray("PATCH") << QByteArray("/billing/team/members/m-3")
                                 << QByteArray(R"({"access":"edit"})");
        // An empty body column means the request must carry no body and no Content-Type header
        // either.
        QTest::newRow("remove") << "remove" << QByteArray("DELETE") << QByteArray("/billing/team/members/m%2F2")
                                << QByteArray();
        QTest::newRow("resend") << "resend" << QByteArray("POST") << QByteArray("/billing/team/invites/inv-1/resend")
                                << QByteArray();
        QTest::newRow("cancel") << "cancel" << QByteArray("DELETE") << QByteArray("/billing/team/invites/inv-1")
                                << QByteArray();
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        PageWorld w;
        w.f.server.clearRequests();
        if (action == "invite") {
            w.model.setAccess("view");
            // Leading space and tab and a trailing no-break space: the expected body holds the
            // bare address, so all three must be trimmed before sending.
            w.model.setEmail(" \tnew@firm.test\u00A0");
            w.model.sendInvite();
        } else if (action == "access1") {
            w.model.changeAccess(w.member(1));
        } else if (action == "access2") {
            w.model.changeAccess(w.member(2));
        } else if (action == "remove") {
            w.model.removeMember(w.member(1));
        } else if (action == "resend") {
            w.model.resendInvite(w.model.people()->invites.at(0));
        } else {
            w.model.cancelInvite(w.model.people()->invites.at(0));
        }
        QTRY_COMPARE(w.f.server.requests().size(), 3);
        const QList<standin::Request> sent = w.f.server.requests();
        QCOMPARE(sent.at(0).method, method);
        QCOMPARE(sent.at(0).target, target);
        if (body.isEmpty()) {
            QVERIFY(sent.at(0).body.isEmpty());
            QVERIFY(!sent.at(0).hasHeader("Content-Type"));
        } else {
            // Compared as compact JSON made anew, so spacing does not matter. QJsonObject keeps
            // its keys sorted, which is why the expected text has "access" before "email".
            QCOMPARE(QJsonDocument::fromJson(sent.at(0).body).toJson(QJsonDocument::Compact), body);
        }
        QCOMPARE(sent.at(1).target, QByteArray("/billing/team/members"));
        QCOMPARE(sent.at(2).target, QByteArray("/billing/team"));
        QVERIFY(w.model.error().isEmpty());
        // The list grows from one invitation to two once the new people are read. The address is
        // emptied, while the access still reads "view", ready for the next invitation.
        if (action == "invite") {
            QTRY_COMPARE(w.model.people()->invites.size(), 2);
            QCOMPARE(w.model.email(), QString());
            QCOMPARE(w.model.access(), QStringLiteral("view"));
        }
    }

    // A refused action shows the service's words, keeps the typed address and reloads nothing; the next action
    // clears the words first.
    void failureShowsWordsAndReloadsNothing()
    {
        PageWorld w;
        w.f.server.clearRequests();
        w.f.server.script("POST", "/billing/team/invite", Reply::detail(409, "Already invited."));
        w.model.setEmail("x@firm.test");
        w.model.sendInvite();
        QTRY_COMPARE(w.model.error(), QStringLiteral("Already invited."));
        // Without this wait a reload sent late would be missed by the count below.
        QVERIFY(repliesHandled(w.f.network, w.f.server.baseUrl()));
        QCOMPARE(w.f.server.requests().size(), 1);
        QCOMPARE(w.model.email(), QStringLiteral("x@firm.test"));
        // Checked with no event loop in between, so the old words must be cleared inside the call
        // itself, before any reply.
        w.model.resendInvite(w.model.people()->invites.at(0));
        QVERIFY(w.model.error().isEmpty());
    }

    // Two actions at once, the first going through and the second refused: the list is read again for the first,
    // and the second's words stay shown.
    void earlierSuccessReloadsDespiteLaterFailure()
    {
        PageWorld w;
        w.f.server.clearRequests();
        w.f.server.script("DELETE", "/billing/team/invites/inv-1", Reply::detail(409, "Already accepted."));
        // Both calls are made before control returns to the event loop, so the second action is
        // under way before the first one's reply is handled.
        w.model.resendInvite(w.model.people()->invites.at(0));
        w.model.cancelInvite(w.model.people()->invites.at(0));
        QTRY_COMPARE(w.model.error(), QStringLiteral("Already accepted."));
        // The status is the last read of the chain, so once it is counted the members read must
        // have been counted too. The words are then compared again, since the reload must not
        // clear them.
        QTRY_COMPARE(w.f.server.count("GET", "/billing/team"), 1);
        QCOMPARE(w.f.server.count("GET", "/billing/team/members"), 1);
        QCOMPARE(w.model.error(), QStringLiteral("Already accepted."));
    }

    // No "@": nothing is sent; "@" surrounded by spaces is sent as "@".
    void inviteNeedsAnAt()
    {
        PageWorld w;
        w.f.server.clearRequests();
        w.model.setEmail("nobody");
        QVERIFY(!w.model.emailUsable());
        w.model.sendInvite();
        QVERIFY(repliesHandled(w.f.network, w.f.server.baseUrl()));
        QCOMPARE(w.f.server.requests().size(), 0);
        QCOMPARE(TeamPageModel::trimmedEmail(" @ "), QStringLiteral("@"));
        // The trim takes tabs and spaces but leaves a line break: the tab in front goes and the
        // newline at the end stays.
        QCOMPARE(TeamPageModel::trimmedEmail("\ta@b\n"), QStringLiteral("a@b\n"));
    }

    // The role decides on invitations and menus, and inviting needs an active team as well. An
    // owner whose team turns inactive loses canInvite but still sees the pending invitations. The
    // owner's own row has no menu.
    void visibility()
    {
        PageWorld owner;
        QVERIFY(owner.model.canInvite());
        QVERIFY(owner.model.showsInvites());
        QVERIFY(!owner.model.hasMenu(owner.member(0)));
        QVERIFY(owner.model.hasMenu(owner.member(1)));
        PageWorld member("member");
        QVERIFY(!member.model.canInvite());
        QVERIFY(!member.model.showsInvites());
        QVERIFY(!member.model.hasMenu(member.member(1)));
        TeamStatus inactive = pageStatus("owner");
        inactive.active = false;
        owner.model.setStatus(inactive);
        QVERIFY(!owner.model.canInvite());
        QVERIFY(owner.model.showsInvites());
    }

    // Tells "not read yet" from "read and failed": people() is unset at first, then set with empty
    // lists. The failed load leaves error() empty, so "down" is not shown there.
    void failedLoadShowsEmptyLists()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        DeskTeam team(*f.minutes);
        TeamPageModel model(*f.minutes, team, pageStatus("owner"));
        QVERIFY(!model.people());
        f.server.script("GET", "/billing/team/members", Reply::detail(500, "down"));
        await(model.load());
        QVERIFY(model.people());
        QVERIFY(model.people()->members.isEmpty());
        QVERIFY(model.error().isEmpty());
    }

    // Leaving: a second press while the first runs sends nothing more; on success the store forgets the team,
    // reads it again, and only then is the page told.
    void leave()
    {
        PageWorld w("member");
        // Makes sure the store holds a team to begin with, so that its absence later can be put
        // down to the leave.
        await(w.team.refresh());
        QVERIFY(w.team.hasTeam());
        w.f.server.clearRequests();
        QSignalSpy sentSpy(&w.model, &TeamPageModel::leaveSent);
        QSignalSpy leftSpy(&w.model, &TeamPageModel::left);
        bool teamGoneWhenLeft = false;
        // The store is looked at while the signal is being sent. A check after the wait could not
        // tell whether the team was gone before left() or only after it.
        connect(&w.model, &TeamPageModel::left, this, [&] { teamGoneWhenLeft = !w.team.hasTeam(); });
        w.model.leave();
        QVERIFY(w.model.leaving());
        w.model.leave();
        QTRY_COMPARE(leftSpy.count(), 1);
        QCOMPARE(sentSpy.count(), 1);
        QVERIFY(teamGoneWhenLeft);
        QCOMPARE(w.f.server.count("POST", "/billing/team/leave"), 1);
        QCOMPARE(w.f.server.last().target, QByteArray("/billing/team"));
    }

    // The service's words are shown as they come; an empty detail falls back to a fixed sentence,
    // so the user does not face a blank error.
    void leaveFailure_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shown");
        QTest::newRow("words") << "Owners cannot leave." << "Owners cannot leave.";
        QTest::newRow("empty words") << "" << "Could not leave the team.";
    }
    void leaveFailure()
    {
        QFETCH(QString, detail);
        QFETCH(QString, shown);
        PageWorld w("member");
        w.f.server.script("POST", "/billing/team/leave", Reply::detail(400, detail));
        w.model.leave();
        QTRY_COMPARE(w.model.leaveError(), shown);
        // The flag has to drop after a refusal, since a set flag makes leave() ignore the next
        // press.
        QVERIFY(!w.model.leaving());
    }
};
BOARDLYN_TEST(TeamPageModelTest)
#include "TeamPageModelTest.moc"
