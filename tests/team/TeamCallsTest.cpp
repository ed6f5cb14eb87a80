#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "team/TeamCalls.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

class TeamCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Optional members take a JSON null as nothing; required ones fail with the decoder's error.
    void readsAndTheirNullRules()
    {
        NetFixture f;
        f.server.script("GET", "/billing/team/members", Reply::text("null", 200, "application/json"));
        f.server.script("GET", "/billing/team", Reply::text("null", 200, "application/json"));
        f.server.script("GET", "/billing/team", Reply::json(QJsonObject{{"team", QJsonValue::Null}}));

        QVERIFY(!await(minutes::teamPeople(*f.minutes)));
        awaitError<DataFormatError>(minutes::teamStatus(*f.minutes));
        QVERIFY(!await(minutes::teamStatus(*f.minutes)).team);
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
        const auto activity = await(minutes::teamActivity(*f.minutes, minutes::TeamPeriod::Last));
        QCOMPARE(activity->stats.total.seconds, 90.0);
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/activity?period=last"));
    }
};
BOARDLYN_TEST(TeamCallsTest)
#include "TeamCallsTest.moc"
