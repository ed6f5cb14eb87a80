#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/TeamActivityModel.h"
#include "team/views/TeamActivityTab.h"
#include "ui/Fonts.h"
#include "ui/Segmented.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using standin::Reply;

namespace {
// The totals are fixed and don't add up from the people passed in. They are picked by pairs: 12
// meetings against 9 is a rise of 3, 9 minutes against 9 is no change, and 5400 seconds against
// 3600 is a rise of half an hour.
QJsonObject tabActivity(const QJsonArray& people, const QJsonArray& events)
{
    return QJsonObject{
        {"stats", QJsonObject{{"from", "2025-06-01T00:00:00Z"},
                              {"total", QJsonObject{{"meetings", 12}, {"minutes", 9}, {"seconds", 5400}}},
                              {"previous", QJsonObject{{"meetings", 9}, {"minutes", 9}, {"seconds", 3600}}},
                              {"people", people}}},
        {"events", events}};
}
// The name doubles as the id, so people in one reply need different names to have different ids.
QJsonObject tabPerson(const QString& name, int meetings, int minutes, bool you = false)
{
    return QJsonObject{{"id", name}, {"name", name}, {"you", you}, {"meetings", meetings}, {"minutes", minutes},
                       {"seconds", 0}};
}
} // namespace

class TeamActivityTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Tiles with their changes, bars measured against the busiest person and kept on the track, events with
    // connectors between them.
    void shown()
    {
        // Zone and clock are both pinned, because "June so far" and "Today" are worked out from
        // them.
        ZoneScope zone("UTC");
        NetFixture f;
        f.clock.set(QDateTime(QDate(2025, 6, 20), QTime(10, 0), QTimeZone::utc()));
        standin::installTeamRoutes(f.server);
        standin::setTeamActivity(
            f.server, "month",
            tabActivity(QJsonArray{tabPerson("  Sam   Doe ", 4, 2, true), tabPerson("Ada", 8, 30), tabPerson("Neg", -2, -1)},
                        QJsonArray{QJsonObject{{"kind", "join"}, {"text", "Ada joined"}, {"at", "2025-06-20T08:00:00Z"},
                                               {"sub", "Can edit"}},
                                   QJsonObject{{"kind", "odd"}, {"text", "Something"}, {"at", "2025-06-19T08:00:00Z"}}}));
        TeamActivityTab tab(*f.minutes, f.clock);
        tab.resize(1000, 800);
        tab.show();
        // Checked straight after show(), before the waiting macro below runs the event loop that
        // brings the reply.
        QVERIFY(tab.showsProgress());
        QTRY_VERIFY(tab.showsData());
        QVERIFY(!tab.showsProgress());
        QCOMPARE(tab.title(), QStringLiteral("June so far"));
        QCOMPARE(tab.tile(0)->valueText(), QStringLiteral("12"));
        QCOMPARE(tab.tile(0)->change().text, QStringLiteral("\u25B2 3"));
        // Equal totals leave the change empty instead of showing a zero.
        QCOMPARE(tab.tile(1)->change().text, QString());
        // 5400 / 3600 gives 1.5 hours, while the change of 1800 seconds is under an hour and is
        // written in minutes.
        QCOMPARE(tab.tile(2)->valueText(), QStringLiteral("1.5 h"));
        QCOMPARE(tab.tile(2)->change().text, QStringLiteral("\u25B2 30 min"));

        TeamPeopleBars* bars = tab.peopleBars();
        QCOMPARE(TeamPeopleBars::shortName("  Sam   Doe "), QStringLiteral("Sam"));
        // One meeting takes the singular, and a zero count of minutes is still written out.
        QCOMPARE(TeamPeopleBars::countLine({"a", "A", false, 1, 0, 0}), QStringLiteral("1 meeting · 0 with minutes"));
        const TeamPeopleBars::RowBars sam = bars->rowBars(0);
        QVERIFY(sam.track.width() > 0);
        // Ada's 8 meetings are the peak, so Sam's 4 fill half the track.
        QCOMPARE(sam.meetings, sam.track.width() / 2);
        const TeamPeopleBars::RowBars ada = bars->rowBars(1);
        QCOMPARE(ada.meetings, ada.track.width());
        QCOMPARE(ada.minutes, ada.track.width()); // 30 minutes against a peak of 8: clamped to the track
        const TeamPeopleBars::RowBars neg = bars->rowBars(2);
        // Negative counts must give a width of exactly zero: the fuzzy comparison of
        // floating-point values leaves no tolerance around 0.0.
        QCOMPARE(neg.meetings, 0.0);
        QCOMPARE(neg.minutes, 0.0);

        TeamEventFeed* feed = tab.feed();
        // Two events make one connector, since the last row has nothing below it to join. The
        // first check also relies on the event of kind "odd" keeping its row.
        QVERIFY(feed->hasConnector(0));
        QVERIFY(!feed->hasConnector(1));
        QCOMPARE(feed->subLine({"join", "x", QStringLiteral("Can edit"), "2025-06-20T08:00:00Z"}),
                 QStringLiteral("Today · Can edit"));
        QCOMPARE(tab.emptyEventsText(), QString());
        QCOMPARE(tab.periodSwitch()->selection().toInt(), int(TeamActivityModel::Period::Month));
    }

    // On a narrow page the period switch goes under the month and the counts go two to a row, each label whole;
    // on a wide one all sit on one line.
    void narrowPageStacksItsHead()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeamActivity(f.server, "month", tabActivity(QJsonArray{tabPerson("Ada", 8, 30)}, QJsonArray{}));
        TeamActivityTab tab(*f.minutes, f.clock);
        tab.resize(1000, 800);
        tab.show();
        QTRY_VERIFY(tab.showsData());
        QCOMPARE(tab.periodSwitch()->y(), 0);
        QCOMPARE(tab.tile(2)->y(), tab.tile(0)->y());
        QVERIFY(!tab.peopleBars()->stacked());
        // Read before the resize, to be compared with the stacked track further down.
        const qreal wideTrack = tab.peopleBars()->rowBars(0).track.width();
        tab.resize(370, 800);
        // The new layout may need a turn of the event loop, so this first check is retried and the
        // later ones build on it.
        QTRY_VERIFY(tab.periodSwitch()->y() > 0);
        QVERIFY(tab.periodSwitch()->geometry().right() < 370);
        QVERIFY(tab.tile(2)->y() > tab.tile(0)->y());
        const QFontMetricsF label(Fonts::figtree(12));
        // The label needs its own text width plus 14 points of padding on either side, or it would
        // be cut.
        QVERIFY(tab.tile(0)->width() > label.horizontalAdvance(QStringLiteral("meetings recorded")) + 2 * pt(14));
        // Each bar goes under its name and counts, across the card, and the card grows to hold the second lines.
        TeamPeopleBars* bars = tab.peopleBars();
        QVERIFY(bars->stacked());
        const TeamPeopleBars::RowBars under = bars->rowBars(0);
        QVERIFY(under.track.width() >= wideTrack / 2 && under.track.width() > 200);
        QVERIFY(under.track.right() <= bars->width());
        // The actual height must follow the new width; one left over from the wide layout would
        // cut off the second lines.
        QCOMPARE(bars->height(), bars->heightForWidth(bars->width()));
        QVERIFY(bars->heightForWidth(370) > bars->heightForWidth(1000));
        QVERIFY(under.track.bottom() < bars->height());
    }

    // A failed first load: the header, the error and the footnote, no progress.
    void failedFirstLoad()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        // The scripted 503 takes the place of the route's usual answer, and its detail must reach
        // the user word for word.
        f.server.script("GET", "/billing/team/activity", Reply::detail(503, "Activity is resting."));
        TeamActivityTab tab(*f.minutes, f.clock);
        tab.show();
        QTRY_COMPARE(tab.errorText(), QStringLiteral("Activity is resting."));
        QVERIFY(!tab.showsProgress());
        QVERIFY(!tab.showsData());
    }

    // A period switch while the old period loads: the old reply never shows under the new heading.
    void switchDuringLoad()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeamActivity(f.server, "year", tabActivity({}, {}));
        // The month's reply is delayed so that the click lands while it is still pending, and it
        // is a failure so that a leak would show up as error text.
        f.server.script("GET", "/billing/team/activity", Reply::detail(500, "late month failure").after(300));
        QSignalSpy sent(&f.server, &standin::StandIn::replySent);
        TeamActivityTab tab(*f.minutes, f.clock);
        tab.show();
        // The month request must have reached the server before the click, otherwise no two loads
        // would overlap.
        QTRY_COMPARE(f.server.count("GET", "/billing/team/activity"), 1);
        tab.periodSwitch()->segment(2)->click();
        QTRY_VERIFY(tab.showsData());
        // Both replies must be sent and then handled by the client before the checks below mean
        // anything; without this wait they could pass just because the late failure had not
        // arrived yet.
        QTRY_COMPARE(sent.count(), 2);
        QVERIFY(repliesHandled(f.network, f.server.baseUrl()));
        QCOMPARE(tab.errorText(), QString());
        QVERIFY(tab.showsData());
        QCOMPARE(tab.emptyEventsText(), QStringLiteral("Nothing yet."));
    }
};
BOARDLYN_TEST(TeamActivityTabTest)
#include "TeamActivityTabTest.moc"
