#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/DeskTeam.h"

#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
QJsonObject deskTeamJson(const QString& name, const QString& role = QStringLiteral("owner"))
{
    return QJsonObject{{"role", role}, {"org_id", "org-1"}, {"name", name}, {"active", true}};
}

// Builds the reply for a row's kind; a kind not named here, such as "drop", gets the dropped
// connection.
Reply deskTeamReply(const QString& kind)
{
    QJsonObject noActive = deskTeamJson("After");
    noActive.remove("active");
    Reply dropped = Reply::json(QJsonObject{{"team", deskTeamJson("After")}});
    dropped.drop = true;
    return kind == "team"       ? Reply::json(QJsonObject{{"team", deskTeamJson("After")}})
         : kind == "null"       ? Reply::json(QJsonObject{{"team", QJsonValue::Null}})
         : kind == "empty"      ? Reply::json(QJsonObject{})
         : kind == "noActive"   ? Reply::json(QJsonObject{{"team", noActive}})
         : kind == "500"        ? Reply::detail(500, "down")
         : kind == "html"       ? Reply::text("<html>", 200, "text/html")
                                : dropped;
}

TeamStatus deskTeamRecord(const QString& name)
{
    // Must match deskTeamJson() field by field, because the whole record is compared after the
    // first refresh.
    return TeamStatus{QStringLiteral("owner"), QStringLiteral("org-1"), name, true, std::nullopt};
}
} // namespace

class DeskTeamTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What one refresh makes of each reply, after an earlier refresh found "Before".
    void refreshReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<std::optional<QString>>("name");
        // Replies that cannot be read as an answer keep "Before", while a null team or a missing
        // key is an answer and clears it.
        const std::optional<QString> kept = QStringLiteral("Before");
        QTest::newRow("a team") << "team" << std::optional<QString>(QStringLiteral("After"));
        QTest::newRow("team null") << "null" << std::optional<QString>();
        QTest::newRow("no team key") << "empty" << std::optional<QString>();
        QTest::newRow("team without active") << "noActive" << kept;
        QTest::newRow("server error") << "500" << kept;
        QTest::newRow("not JSON") << "html" << kept;
        QTest::newRow("dropped") << "drop" << kept;
    }
    void refreshReplies()
    {
        QFETCH(QString, reply);
        QFETCH(std::optional<QString>, name);
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, deskTeamJson("Before"));
        DeskTeam team(*f.minutes);
        await(team.refresh());
        QCOMPARE(team.status(), std::optional<TeamStatus>(deskTeamRecord("Before")));

        // The scripted reply answers the next GET ahead of the installed route, which would
        // otherwise give "Before" again.
        f.server.script("GET", "/billing/team", deskTeamReply(reply));
        await(team.refresh());
        QVERIFY(team.loaded());
        // Reduces the status to an optional name, so a kept team, a new one and none are all told
        // apart by one comparison.
        QCOMPARE(team.status() ? std::optional<QString>(team.status()->name) : std::nullopt, name);
        QCOMPARE(f.server.last().path(), QByteArray("/billing/team"));
        QCOMPARE(f.server.last().header("Authorization"), QByteArray("Bearer tok-1"));
    }

    // A first refresh that fails still ends the unknown state, so the sidebar can show the product's face.
    void failedFirstRefreshMarksLoaded()
    {
        NetFixture f;
        f.server.script("GET", "/billing/team", Reply::detail(503, "busy"));
        DeskTeam team(*f.minutes);
        QSignalSpy changed(&team, &DeskTeam::changed);
        QVERIFY(!team.loaded());
        await(team.refresh());
        QVERIFY(team.loaded());
        QVERIFY(!team.hasTeam());
        // There was no team before or after, yet the end of the unknown state is itself announced.
        QCOMPARE(changed.size(), 1);
    }

    // The same answer again tells nobody.
    void unchangedRefreshIsSilent()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, deskTeamJson("Acme & Co"));
        DeskTeam team(*f.minutes);
        await(team.refresh());
        // Attached after the first refresh, whose change is expected and must not be counted.
        QSignalSpy changed(&team, &DeskTeam::changed);
        await(team.refresh());
        QCOMPARE(changed.size(), 0);
    }

    // A reply that was overtaken (a newer refresh, the user leaving the team, another user) never lands.
    void overtakenRepliesAreDropped_data()
    {
        QTest::addColumn<QString>("overtaker");
        QTest::newRow("newer refresh") << QStringLiteral("refresh");
        QTest::newRow("left the team") << QStringLiteral("clear");
        QTest::newRow("other user") << QStringLiteral("user");
        QTest::newRow("signed out") << QStringLiteral("signOut");
    }
    void overtakenRepliesAreDropped()
    {
        QFETCH(QString, overtaker);
        NetFixture f;
        standin::installTeamRoutes(f.server);
        // The first GET takes this late "Old" reply and a second one falls through to the route,
        // where the team is null. A team at the end can therefore only mean that the late reply
        // landed.
        f.server.script("GET", "/billing/team", Reply::json(QJsonObject{{"team", deskTeamJson("Old")}}).after(300));
        standin::setTeam(f.server, QJsonValue::Null);
        DeskTeam team(*f.minutes);
        team.followUser(QStringLiteral("ann"));
        QSignalSpy sent(&f.server, &standin::StandIn::requestReceived);
        QCoro::Task<void> slow = team.refresh();
        // The slow GET must have reached the server before the overtaker acts; otherwise a newer
        // refresh could take the scripted reply meant for it.
        QTRY_COMPARE(sent.size(), 1);
        if (overtaker == QLatin1String("refresh"))
            await(team.refresh());
        else if (overtaker == QLatin1String("clear"))
            team.clearStatus();
        else if (overtaker == QLatin1String("user"))
            team.followUser(QStringLiteral("ben"));
        else
            team.followUser(std::nullopt);
        // Lets the overtaken refresh run to its end, so its reply has had the chance to do harm
        // before the checks.
        await(std::move(slow));
        QVERIFY(!team.hasTeam());
        // Only the newer refresh brings an answer of its own, namely no team; the other three
        // leave the state unknown.
        QCOMPARE(team.loaded(), overtaker == QLatin1String("refresh"));
    }

    // A new session starts from nothing known; the same user again keeps what is known.
    void userChangeForgetsTheTeam()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, deskTeamJson("Ann's firm"));
        DeskTeam team(*f.minutes);
        team.followUser(QStringLiteral("ann"));
        await(team.refresh());
        // Following the same user again must not forget the team found by the refresh above.
        team.followUser(QStringLiteral("ann"));
        QVERIFY(team.hasTeam());
        QSignalSpy changed(&team, &DeskTeam::changed);
        team.followUser(QStringLiteral("ben"));
        QVERIFY(!team.hasTeam());
        QVERIFY(!team.loaded());
        // Both the team and the loaded state are lost, but listeners hear of it once.
        QCOMPARE(changed.size(), 1);
    }
};
BOARDLYN_TEST(DeskTeamTest)
#include "DeskTeamTest.moc"
