/*
 * Checks the arithmetic behind the team page's drawings: small bar charts, the cover picture,
 * activity bars and the texts for change. The functions under test take plain numbers and need no
 * window or server, so most tests are tables of inputs with their expected results. Many rows sit
 * at the edges, such as zero, negative or very large counts.
 */
#include "TestRegistry.h"

#include "team/TeamGeometry.h"

#include <QTest>
#include <limits>

class TeamGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void spark_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("heights");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("accented");
        // The rows fit a bar count of n held between 3 and 6 and then cut to the number of
        // heights, with at most two accented: 2 gives 3 bars, 9 gives 6, and 5 with two heights
        // gives 2.
        QTest::newRow("two of five") << qint64(2) << 5 << 3 << 2;
        QTest::newRow("nine of ten") << qint64(9) << 10 << 6 << 2;
        QTest::newRow("none") << qint64(0) << 6 << 3 << 0;
        QTest::newRow("negative") << qint64(-4) << 6 << 3 << 0;
        QTest::newRow("short heights") << qint64(5) << 2 << 2 << 2;
        QTest::newRow("four") << qint64(4) << 6 << 4 << 2;
    }
    void spark()
    {
        QFETCH(qint64, n);
        QFETCH(int, heights);
        QFETCH(int, count);
        QFETCH(int, accented);
        const team::SparkBars bars = team::sparkBars(n, heights);
        QCOMPARE(bars.count, count);
        QCOMPARE(bars.accented, accented);
    }

    void coverCoversTheFrame()
    {
        const team::CoverFit wide = team::coverFit(1384, 128);
        QCOMPARE(wide.scale, 2.0);
        QCOMPARE(wide.dx, 0.0);
        // A frame of 1384 is twice 692, so the scale is 2; the height then grows from 128 to 256,
        // and half of the extra 128 is cut off at the top.
        QCOMPARE(wide.dy, -64.0);
        const team::CoverFit exact = team::coverFit(692, 128);
        QCOMPARE(exact.scale, 1.0);
        QCOMPARE(exact.dx, 0.0);
    }

    // Bars stay on their track whatever the counts: minutes above the peak, negative counts, a zero peak.
    void barsStayOnTheTrack_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("peak");
        QTest::addColumn<qreal>("width");
        QTest::newRow("half") << qint64(4) << qint64(8) << qreal(100);
        QTest::newRow("minutes over the peak") << qint64(30) << qint64(8) << qreal(200);
        QTest::newRow("negative") << qint64(-3) << qint64(8) << qreal(0);
        QTest::newRow("peak zero") << qint64(5) << qint64(0) << qreal(0);
        // Multiplying this count by the track width would overflow a qint64, yet the bar must come
        // out at the full 200.
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << qint64(1) << qreal(200);
    }
    void barsStayOnTheTrack()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, peak);
        QFETCH(qreal, width);
        QCOMPARE(team::barWidth(200, count, peak), width);
    }

    void peak()
    {
        // With nobody in the list the peak is 1, not 0, so it can be divided by.
        QCOMPARE(team::activityPeak({}), qint64(1));
        TeamPersonCounts a{"a", "A", false, 3, 9, 0};
        TeamPersonCounts b{"b", "B", false, 8, 1, 0};
        // The peak is the larger of 3 and 8; the 9 in the second count is ignored, which is how a
        // minutes bar can exceed the peak.
        QCOMPARE(team::activityPeak({a, b}), qint64(8));
        TeamPersonCounts none{"c", "C", false, 0, 0, 0};
        QCOMPARE(team::activityPeak({none}), qint64(1));
    }

    void changes_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<bool>("duration");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::newRow("up") << 12.0 << 9.0 << false << QStringLiteral("\u25B2 3") << true;
        QTest::newRow("down") << 9.0 << 12.0 << false << QStringLiteral("\u25BC 3") << false;
        // No change gives no text at all, and up is false just as for a fall.
        QTest::newRow("equal") << 5.0 << 5.0 << false << QString() << false;
        // Durations are in seconds: 5400 less 3600 is 1800, or 30 min.
        QTest::newRow("time up") << 5400.0 << 3600.0 << true << QStringLiteral("\u25B2 30 min") << true;
        // The difference is -2700 seconds; the arrow carries the sign, so the text says 45 min.
        QTest::newRow("time down") << 3600.0 << 6300.0 << true << QStringLiteral("\u25BC 45 min") << false;
    }
    void changes()
    {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(bool, duration);
        QFETCH(QString, text);
        QFETCH(bool, up);
        const team::Change change
            = team::changeText(current, previous, duration ? team::CountForm::Duration : team::CountForm::Whole);
        QCOMPARE(change.text, text);
        QCOMPARE(change.up, up);
    }
};
BOARDLYN_TEST(TeamGeometryTest)
#include "TeamGeometryTest.moc"
