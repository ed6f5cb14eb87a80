/*
 * Checks the functions that turn team data into short texts: initials, monograms, day names, dates
 * and durations. Each table row pairs an input with its exact text, with empty, unreadable and
 * extreme input among them. The day and date texts depend on the device's time zone, so those
 * tests set one through ZoneScope before calling. dayText and daysAgoText take "now" as an
 * argument, which keeps their results the same on whatever day the tests run.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "team/TeamText.h"

#include <QTest>
#include <limits>

class TeamTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only cuts") << " @ . " << "";
        QTest::newRow("three words") << "ada byron lovelace" << "AB";
        QTest::newRow("one word") << "ada" << "A";
        QTest::newRow("dotted address") << "grace.mensah@boardlyn.test" << "GM";
        QTest::newRow("tab and newline") << "\tzo\u00EB\nobi" << "ZO";
        // The "e" and the accent after it are two code points but one letter to a reader, so both
        // are kept; taking one QChar would drop the accent.
        QTest::newRow("combining accent kept") << "e\u0301mile zola" << "E\u0301Z";
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(team::initials(text), expected);
    }

    // Runs of separators leave no empty words, and letters keep their case: capitals are a matter
    // for initials.
    void splitWordsKeepsCase()
    {
        QCOMPARE(team::splitWords(QStringLiteral("  Ada.Obi@Firm  x ")),
                 QStringList({QStringLiteral("Ada"), QStringLiteral("Obi"), QStringLiteral("Firm"), QStringLiteral("x")}));
    }

    // Two words give their first letters, one word its first two. "&" cuts words even without
    // spaces, and "(The)" is passed over, so "(The) Board 7" gives B7. A name with no words falls
    // back to its first two characters.
    void monogram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Demo Secretarial Ltd" << "DS";
        QTest::newRow("ampersand is no word") << "Bello & Co" << "BC";
        QTest::newRow("ampersand joined") << "Bello&Co" << "BC";
        QTest::newRow("one word") << "acacia" << "AC";
        QTest::newRow("one letter") << "x" << "X";
        QTest::newRow("punctuation words skipped") << "(The) Board 7" << "B7";
        QTest::newRow("only punctuation") << "--*" << "--";
        // One letter becomes two in capitals, so the result can be longer than the text it was
        // taken from.
        QTest::newRow("sharp s grows") << "\u00DF" << "SS";
        QTest::newRow("number first") << "3rd Street Partners" << "3S";
        QTest::newRow("empty") << "" << "";
    }
    void monogram()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(team::monogram(name), expected);
    }

    // Day and days-ago texts against a fixed "now", in a zone without summer time and in one with it.
    void dayTexts_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("ago");
        // Now: 2026-06-15 12:00 UTC (13:00 in London, summer time).
        for (const QByteArray& zone : {QByteArray("UTC"), QByteArray("Europe/London")}) {
            const QByteArray z = zone;
            QTest::newRow(z + " 11 h ago") << z << "2026-06-15T01:00:00Z" << "Today" << "today";
            QTest::newRow(z + " 14 h ago, last night") << z << "2026-06-14T22:00:00.000Z" << "Yesterday" << "yesterday";
            // A time still to come reads as today, although 17 June is two days after the fixed
            // "now".
            QTest::newRow(z + " 36 h ahead") << z << "2026-06-17T00:00:00Z" << "Today" << "today";
            QTest::newRow(z + " ten days") << z << "2026-06-05T12:00:00+00:00" << "5 Jun" << "10 days ago";
            QTest::newRow(z + " unreadable") << z << "soon" << "" << "";
        }
        // Late last night in London is still "today" in UTC: calendar days follow the device's zone.
        QTest::newRow("London midnight") << QByteArray("Europe/London") << "2026-06-14T23:30:00Z" << "Today"
                                         << "yesterday";
        QTest::newRow("UTC before midnight") << QByteArray("UTC") << "2026-06-14T23:30:00Z" << "Yesterday" << "yesterday";
        // Zone-less text is the device's clock time.
        QTest::newRow("zone-less London") << QByteArray("Europe/London") << "2026-06-14T00:30:00" << "Yesterday"
                                          << "2 days ago";
    }
    void dayTexts()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, at);
        QFETCH(QString, day);
        QFETCH(QString, ago);
        ZoneScope scope(zone);
        // Built in UTC, so it is the same moment in both zones; only the device's zone differs
        // between the rows.
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(team::dayText(at, now), day);
        // The two texts may differ for one moment. 23:30 UTC on 14 June is 00:30 on 15 June in
        // London, so dayText says "Today", while daysAgoText says "yesterday" for a time 12.5
        // hours back.
        QCOMPARE(team::daysAgoText(at, now), ago);
    }

    // A missing or unreadable date gives empty text, whatever the format asked for.
    void dateText()
    {
        ZoneScope scope("Europe/London");
        QCOMPARE(team::dateText(std::nullopt, "d MMM"), QString());
        QCOMPARE(team::dateText(QStringLiteral("later"), "d MMM"), QString());
        // 23:30 UTC is already the next day in London's summer.
        QCOMPARE(team::dateText(QStringLiteral("2026-07-03T23:30:00Z"), "d MMM"), QStringLiteral("4 Jul"));
        // A date without a time stays on its own day; it is not moved by the zone.
        QCOMPARE(team::dateText(QStringLiteral("2026-07-03"), "d MMM"), QStringLiteral("3 Jul"));
    }

    // Below 3600 seconds the text is in whole minutes, from there on in hours with one decimal,
    // dropped when it is zero. 3599 / 60 = 59.98 gives "60 min", and 7170 / 3600 = 1.99 gives "2
    // h", not "2.0 h".
    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just under an hour") << 3599.0 << "60 min";
        QTest::newRow("an hour") << 3600.0 << "1 h";
        QTest::newRow("hour and a half") << 5400.0 << "1.5 h";
        QTest::newRow("rounds to whole") << 7170.0 << "2 h";
        QTest::newRow("29 s") << 29.0 << "0 min";
        QTest::newRow("30 s") << 30.0 << "1 min";
        // Values that are not finite have no length to show and read as zero.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0 min";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0 min";
        // The hours stop growing at a limit: 1e15 seconds / 3600 = 277777777777.8, far below what
        // 1e300 would give.
        QTest::newRow("huge") << 1e300 << "277777777777.8 h";
    }
    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(team::durationText(seconds), text);
    }
};
BOARDLYN_TEST(TeamTextTest)
#include "TeamTextTest.moc"
