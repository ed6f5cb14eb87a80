/*
 * Checks how date texts are read and shown, with the time zone as the main variable.
 * parseISODateTime() and the two-argument formatDisplayDate() follow the device's zone, so their
 * tests set it with a ZoneScope before the call. readInstantOrDay() and the three-argument
 * formatDisplayDate() get their zone as an argument and are called without one. Expected dates are
 * built in UTC or in a named zone and compared as instants, and an invalid QDateTime in a table
 * means that no date may be read.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/DisplayDates.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

namespace {

// `iso` must carry no zone. It is first read as local time, and setTimeSpec() then relabels the
// same clock reading as UTC without converting it: 10:15:30 stays 10:15:30. A mistyped text gives
// an invalid date, which the tables take as "no date".
QDateTime utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

class DisplayDatesTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date
        for (const QByteArray& zone : {QByteArray("UTC"), QByteArray("Europe/London")}) {
            // Puts the zone into the row's name, so the names stay distinct over the loop and a
            // failure tells its zone. The return type is spelled out because plain auto would try
            // to copy the QTestData.
            auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", zone.constData(), name); };
            // Everything that carries a time reads the same in every zone.
            row("fraction and Z") << zone << "2024-03-05T10:15:30.123456Z" << utc("2024-03-05T10:15:30.123");
            row("Z") << zone << "2024-03-05T10:15:30Z" << utc("2024-03-05T10:15:30");
            // Two hours ahead of UTC, so 10:15:30 becomes 08:15:30. In the next row the sign
            // turns: 10:15:30.5 plus 5:30 is 15:45:30.500.
            row("offset") << zone << "2024-03-05T10:15:30+02:00" << utc("2024-03-05T08:15:30");
            row("negative offset with fraction") << zone << "2024-07-05T10:15:30.5-05:30" << utc("2024-07-05T15:45:30.500");
            // Digits beyond milliseconds are cut: .123456 becomes .123.
            row("no offset is UTC") << zone << "2024-03-05T10:15:30.123456" << utc("2024-03-05T10:15:30.123");
            row("no offset in summer is UTC") << zone << "2024-07-05T10:15:30" << utc("2024-07-05T10:15:30");
            row("minutes only") << zone << "2024-03-05T10:15" << utc("2024-03-05T10:15:00");
            row("slashes") << zone << "05/03/2024" << QDateTime();
            row("empty") << zone << "" << QDateTime();
            row("null") << zone << QString() << QDateTime();
            row("day out of range") << zone << "2024-02-30" << QDateTime();
            row("letters") << zone << "tomorrow" << QDateTime();
            // These are digits to Unicode, and QChar::isDigit() accepts them, but a date is read
            // from ASCII digits only.
            row("other digits") << zone << QString::fromUtf8("٢٠٢٤-03-05") << QDateTime();
        }
        // The day fallback gives the device's midnight: 00:00 UTC in UTC, 23:00 the day before in London's summer.
        QTest::newRow("UTC, day") << QByteArray("UTC") << "2024-03-05" << utc("2024-03-05T00:00:00");
        QTest::newRow("UTC, space instead of T") << QByteArray("UTC") << "2024-03-05 10:15:30" << utc("2024-03-05T00:00:00");
        // A bad time does not spoil the text: the day before it still counts, and the Z is dropped
        // along with the time.
        QTest::newRow("UTC, hour out of range") << QByteArray("UTC") << "2024-03-05T25:00:00Z" << utc("2024-03-05T00:00:00");
        // A time form must be the whole text: a line break after it leaves only the day readable.
        QTest::newRow("UTC, line break after Z") << QByteArray("UTC") << "2024-03-05T10:15:30Z\n" << utc("2024-03-05T00:00:00");
        QTest::newRow("UTC, line break after a zone-less time")
            << QByteArray("UTC") << "2024-03-05T10:15\n" << utc("2024-03-05T00:00:00");
        QTest::newRow("London, winter day") << QByteArray("Europe/London") << "2024-03-05" << utc("2024-03-05T00:00:00");
        // London is an hour ahead of UTC in July, so its midnight on the 5th is 23:00 UTC on the
        // 4th. New York is four hours behind, which makes its midnight 04:00 UTC on the same day.
        QTest::newRow("London, summer day") << QByteArray("Europe/London") << "2024-07-05" << utc("2024-07-04T23:00:00");
        QTest::newRow("London, summer, space instead of T")
            << QByteArray("Europe/London") << "2024-07-05 10:15:30" << utc("2024-07-04T23:00:00");
        QTest::newRow("New York, day") << QByteArray("America/New_York") << "2024-07-05" << utc("2024-07-05T04:00:00");
    }
    void parse()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Has to stand before the parse, since the day fallback takes midnight in the device's
        // zone.
        ZoneScope scope(zone);
        const std::optional<QDateTime> parsed = parseISODateTime(text);
        // Returns early, so the dereferences below run only for rows that expect a date. The
        // message shows what was read by mistake.
        if (!expected.isValid()) {
            QVERIFY2(!parsed, parsed ? qPrintable(parsed->toString(Qt::ISODateWithMs)) : "");
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void format_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QDateTime march = utc("2024-03-05T10:15:00");
        QTest::newRow("UTC, list date") << QByteArray("UTC") << march << "d MMM yyyy" << "5 Mar 2024";
        // EEE and EEEE stand for the short and the full weekday here. QDateTime::toString() has no
        // such letters, so these patterns cannot be handed to it unchanged.
        QTest::newRow("UTC, day and time") << QByteArray("UTC") << march << "EEE d MMM, HH:mm" << "Tue 5 Mar, 10:15";
        QTest::newRow("UTC, time") << QByteArray("UTC") << march << "HH:mm" << "10:15";
        QTest::newRow("UTC, afternoon is 24-hour") << QByteArray("UTC") << utc("2024-03-05T22:05:00") << "HH:mm" << "22:05";
        QTest::newRow("London, winter time") << QByteArray("Europe/London") << march << "HH:mm" << "10:15";
        const QDateTime july = utc("2024-07-05T10:15:00");
        QTest::newRow("London, summer time") << QByteArray("Europe/London") << july << "EEE d MMM, HH:mm" << "Fri 5 Jul, 11:15";
        // 23:30 UTC is 00:30 in London's summer, already the 5th. The New York row goes the other
        // way: 02:00 UTC less four hours is 22:00 on the 4th, so the weekday changes too.
        QTest::newRow("London, late evening is the next day")
            << QByteArray("Europe/London") << utc("2024-07-04T23:30:00") << "d MMM yyyy" << "5 Jul 2024";
        QTest::newRow("New York, the day before")
            << QByteArray("America/New_York") << utc("2024-07-05T02:00:00") << "EEE d MMM, HH:mm" << "Thu 4 Jul, 22:00";
        QTest::newRow("UTC, full names") << QByteArray("UTC") << march << "EEEE d MMMM" << "Tuesday 5 March";
    }
    void format()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, date);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // The same text in that zone given as the clock's, whatever the device's.
        QCOMPARE(formatDisplayDate(date, pattern, QTimeZone(zone)), text);
        // Set only after the check with an explicit zone, which has to hold under whatever zone
        // the machine has.
        ZoneScope scope(zone);
        QCOMPARE(formatDisplayDate(date, pattern), text);
    }

    // An instant when the text carries a zone; otherwise the day of its first ten characters, from its first moment
    // in the zone given (the clock's), never the device's.
    void instantOrDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date
        for (const QByteArray& zone :
             {QByteArray("UTC"), QByteArray("Europe/Berlin"), QByteArray("America/New_York")}) {
            auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", zone.constData(), name); };
            // With a valid date and an empty time, QDateTime takes midnight. For 20 November that
            // is 23:00 UTC on the 19th in Berlin and 05:00 UTC on the 20th in New York.
            const auto midnight
                = [&](int month, int day) { return QDateTime(QDate(2026, month, day), {}, QTimeZone(zone)); };
            row("fraction") << zone << "2026-11-20T09:30:00.123Z" << utc("2026-11-20T09:30:00.123");
            row("Z") << zone << "2026-11-20T09:30:00Z" << utc("2026-11-20T09:30:00");
            row("offset") << zone << "2026-11-20T09:30:00+01:00" << utc("2026-11-20T08:30:00");
            row("day") << zone << "2026-11-20" << midnight(11, 20);
            // Differs from parseISODateTime(), which reads such a text as a time in UTC; here the
            // time is dropped and the day is kept.
            row("zone-less time is the day") << zone << "2026-11-20T09:30:00" << midnight(11, 20);
            row("day and time") << zone << "2026-11-20 09:30" << midnight(11, 20);
            row("summer day") << zone << "2026-07-01" << midnight(7, 1);
            row("British order") << zone << "20/11/2026" << QDateTime();
            row("empty") << zone << "" << QDateTime();
            row("no such day") << zone << "2026-02-30" << QDateTime();
        }
    }
    void instantOrDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // No ZoneScope here, so the result must come from the zone passed in, even where the
        // device's zone is another.
        const std::optional<QDateTime> read = readInstantOrDay(text, QTimeZone(zone));
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // A missing text gives no date, just as an empty one does.
        QVERIFY(!readInstantOrDay(std::nullopt, QTimeZone(zone)));
    }

    void roundTripThroughTheDayFallback()
    {
        // A day read by the fallback shows as that same day, in any zone.
        for (const QByteArray& zone : {QByteArray("UTC"), QByteArray("Europe/London"), QByteArray("Pacific/Auckland")}) {
            ZoneScope scope(zone);
            const auto parsed = parseISODateTime(QStringLiteral("2024-07-05"));
            QVERIFY(parsed);
            // Auckland is the telling case: reading the day as midnight UTC would show 12:00
            // there, 12 hours ahead in July, and not 00:00.
            QCOMPARE(formatDisplayDate(*parsed, QStringLiteral("d MMM yyyy HH:mm")), QStringLiteral("5 Jul 2024 00:00"));
        }
    }
};

BOARDLYN_TEST(DisplayDatesTest)
#include "DisplayDatesTest.moc"
