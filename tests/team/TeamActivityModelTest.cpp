#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/TeamActivityModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
// Both count objects are the same, so the meetings number is what tells one period's reply from
// another's.
QJsonObject activityJson(const QString& from, int meetings)
{
    const QJsonObject counts{{"meetings", meetings}, {"minutes", 1}, {"seconds", 60}};
    return QJsonObject{{"stats", QJsonObject{{"from", from}, {"total", counts}, {"previous", counts},
                                             {"people", QJsonArray{}}}},
                       {"events", QJsonArray{}}};
}
} // namespace

class TeamActivityModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Choosing a period sends its GET after forgetting the data; choosing the chosen one sends nothing.
    void periodSwitch()
    {
        // Zone and clock are pinned because the titles depend on dates: midnight UTC on 1 June is
        // still 31 May in a zone west of UTC.
        ZoneScope zone("UTC");
        NetFixture f;
        f.clock.set(QDateTime(QDate(2025, 6, 20), QTime(10, 0), QTimeZone::utc()));
        standin::installTeamRoutes(f.server);
        standin::setTeamActivity(f.server, "month", activityJson("2025-06-01T00:00:00Z", 4));
        standin::setTeamActivity(f.server, "last", activityJson("2025-05-15", 7));
        TeamActivityModel model(*f.minutes, f.clock);
        // The model counts as waiting even before load() is called.
        QVERIFY(model.waiting());
        model.load();
        QTRY_VERIFY(model.data());
        QCOMPARE(model.periodTitle(), QStringLiteral("June so far"));
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/activity?period=month"));

        model.selectPeriod(TeamActivityModel::Period::Month);
        QVERIFY(model.data());
        // Gives a GET sent by mistake time to show up, so the count of 1 below means something.
        QVERIFY(repliesHandled(f.network, f.server.baseUrl()));
        QCOMPARE(f.server.count("GET", "/billing/team/activity"), 1);

        model.selectPeriod(TeamActivityModel::Period::Last);
        QVERIFY(!model.data());
        QVERIFY(model.waiting());
        // While loading, the title names the current month.
        QCOMPARE(model.periodTitle(), QStringLiteral("June"));
        // The title changes with the data: the reply starts on 2025-05-15, which makes it May.
        QTRY_VERIFY(model.data());
        QCOMPARE(model.data()->stats.total.meetings, qint64(7));
        QCOMPARE(model.periodTitle(), QStringLiteral("May"));
        QCOMPARE(f.server.last().target, QByteArray("/billing/team/activity?period=last"));

        model.selectPeriod(TeamActivityModel::Period::Year);
        // Read without waiting for a reply, so the year's title must come from the clock.
        QCOMPARE(model.periodTitle(), QStringLiteral("2025 so far"));
        QCOMPARE(model.comparedText(), QStringLiteral("Compared with last year"));
    }

    // The reply of a period no longer chosen is dropped, data or failure: the new period's data shows with no error.
    void staleOutcomesDropped_data()
    {
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("stale data") << false;
        QTest::newRow("stale failure") << true;
    }
    void staleOutcomesDropped()
    {
        QFETCH(bool, staleFails);
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeamActivity(f.server, "year", activityJson("2025-01-01T00:00:00Z", 40));
        // The stale data has 3 meetings and the year's 40, so a mix-up shows in the total.
        Reply slow = staleFails ? Reply::detail(500, "month failed") : Reply::json(activityJson("2025-06-01", 3));
        f.server.script("GET", "/billing/team/activity", slow.after(300));
        QSignalSpy sent(&f.server, &standin::StandIn::replySent);
        TeamActivityModel model(*f.minutes, f.clock);
        model.load();
        // The month's GET must arrive first to take the slow scripted reply; the year's GET then
        // gets the route's own data.
        QTRY_COMPARE(f.server.count("GET", "/billing/team/activity"), 1);
        model.selectPeriod(TeamActivityModel::Period::Year);
        QTRY_VERIFY(model.data());
        QCOMPARE(model.data()->stats.total.meetings, qint64(40));
        // The month's late reply arrives after the year's and changes nothing.
        QTRY_COMPARE(sent.count(), 2);
        // A reply that was sent may not have been read yet, so the client is given time to handle
        // it before the checks.
        QVERIFY(repliesHandled(f.network, f.server.baseUrl()));
        QCOMPARE(model.data()->stats.total.meetings, qint64(40));
        QCOMPARE(model.error(), QString());
        QCOMPARE(model.period(), TeamActivityModel::Period::Year);
    }

    // A failed load shows the client's words and keeps what was shown; a null reply leaves the progress on.
    void failuresAndNull()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        TeamActivityModel model(*f.minutes, f.clock);
        f.server.script("GET", "/billing/team/activity", Reply::detail(403, "Owners only."));
        model.load();
        QTRY_COMPARE(model.error(), QStringLiteral("Owners only."));
        QVERIFY(!model.data());
        // A failure ends the waiting even though there is no data.
        QVERIFY(!model.waiting());

        f.server.script("GET", "/billing/team/activity", Reply::text("null", 200, "application/json"));
        model.selectPeriod(TeamActivityModel::Period::Last);
        // The old error goes as soon as another period is chosen, before any reply.
        QVERIFY(model.error().isEmpty());
        QTRY_COMPARE(f.server.count("GET", "/billing/team/activity"), 2);
        // Without this wait the checks below would pass simply because the null reply had not been
        // read.
        QVERIFY(repliesHandled(f.network, f.server.baseUrl()));
        QVERIFY(!model.data());
        QVERIFY(model.waiting());
    }
};
BOARDLYN_TEST(TeamActivityModelTest)
#include "TeamActivityModelTest.moc"
