#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/TeamCalls.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

namespace {
// An entry without an id gives an empty string, so the list keeps one item for each entry.
QStringList teamIds(const QJsonArray& list)
{
    QStringList ids;
    for (const QJsonValue& entry : list)
        ids.append(entry.toObject().value("id").toString());
    return ids;
}
} // namespace

class TeamCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Optional members take a JSON null as nothing; required ones fail with the decoder's error.
    void readsAndTheirNullRules()
    {
        NetFixture f;
        f.server.script("GET", "/billing/team/members", Reply::text("null", 200, "application/json"));
        f.server.script("GET", "/billing/team", Reply::text("null", 200, "application/json"));
        // Replies for one path are used in the order they were scripted: the first teamStatus()
        // gets a bare null, the second an object whose team is null.
        f.server.script("GET", "/billing/team", Reply::json(QJsonObject{{"team", QJsonValue::Null}}));

        // A bare null is allowed here and gives an empty optional, whereas the next call must
        // throw for the same body.
        QVERIFY(!await(team::teamPeople(*f.minutes)));
        awaitError<DataFormatError>(team::teamStatus(*f.minutes));
        QVERIFY(!await(team::teamStatus(*f.minutes)).team);
    }

    void activityDecodesItsStats()
    {
        NetFixture f;
        f.server.script("GET", "/billing/team/activity",
                        Reply::json(QJsonObject{{"stats", QJsonObject{{"from", "2026-01-01"},
                                                                      {"total", QJsonObject{{"meetings", 2}, {"minutes", 1}, {"seconds", 90}}},
                                                                      {"previous", QJsonObject{{"meetings", 0}, {"minutes", 0}, {"seconds", 0}}},
                                                                      {"people", QJsonArray{}}}},
                                                {"events", QJsonArray{}}}));
        const auto activity = await(team::teamActivity(*f.minutes, team::TeamPeriod::Last));
        // Seconds are decoded as a floating-point number, although the reply holds the whole
        // number 90.
        QCOMPARE(activity->stats.total.seconds, 90.0);
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/activity?period=last"));
    }

    // Each owner call reaches the service as it should, and the stand-in's next read shows what it changed.
    void ownerCallsChangeTheTeam()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, QJsonObject{{"role", "owner"}, {"org_id", "o"}, {"name", "Firm"}, {"active", true}});
        // The first id holds a slash on purpose, so that a call which fails to escape it would
        // address a different path.
        standin::setTeamPeople(f.server,
                               QJsonArray{QJsonObject{{"id", "m/1"}, {"name", "A"}, {"email", "a@x.test"},
                                                      {"owner", false}, {"access", "edit"}, {"you", false}},
                                          QJsonObject{{"id", "m2"}, {"name", "B"}, {"email", "b@x.test"},
                                                      {"owner", false}, {"access", "edit"}, {"you", false}}},
                               QJsonArray{QJsonObject{{"id", "i1"}, {"email", "c@x.test"}, {"access", "view"},
                                                      {"created_at", "2026-01-01T00:00:00Z"}}});

        await(team::setMemberAccess(*f.minutes, "m/1", "view"));
        QCOMPARE(f.server.last().method, QByteArray("PATCH"));
        // The slash must arrive as %2F, which keeps the id within one path segment.
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/members/m%2F1"));
        // The whole body is compared, so an extra field would fail as well as a missing one.
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"access", "view"}}));

        await(team::inviteTeamMember(*f.minutes, "d@x.test", "edit"));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"email", "d@x.test"}, {"access", "edit"}}));
        await(team::resendInvite(*f.minutes, "i1"));
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/invites/i1/resend"));
        await(team::withdrawInvite(*f.minutes, "i1"));
        QCOMPARE(f.server.last().method, QByteArray("DELETE"));
        await(team::removeMember(*f.minutes, "m2"));
        // The removal must not announce a body type.
        QVERIFY(!f.server.last().hasHeader("Content-Type"));

        // Reads back the sum of the calls above: m2 was removed and i1 withdrawn, which leaves m/1
        // with its new access and the one fresh invite.
        const TeamPeople people = *await(team::teamPeople(*f.minutes));
        QCOMPARE(people.members.size(), 1);
        QCOMPARE(people.members.at(0).id, QStringLiteral("m/1"));
        QCOMPARE(people.members.at(0).access, QStringLiteral("view"));
        QCOMPARE(people.invites.size(), 1);
        QCOMPARE(people.invites.at(0).email, QStringLiteral("d@x.test"));
        QVERIFY(!teamIds(standin::teamPeople(f.server).value("invites").toArray()).contains("i1"));

        // An owner cannot leave; a member can, and has no team afterwards.
        awaitError<MinutesAPIError>(team::leaveTeam(*f.minutes));
        // Only the role differs from the team set at the start, so it alone decides that leaving
        // now succeeds.
        standin::setTeam(f.server, QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Firm"}, {"active", true}});
        await(team::leaveTeam(*f.minutes));
        // The status call still succeeds after leaving; it is the team inside it that is empty.
        QVERIFY(!await(team::teamStatus(*f.minutes)).team);
    }
};
BOARDLYN_TEST(TeamCallsTest)
#include "TeamCallsTest.moc"
