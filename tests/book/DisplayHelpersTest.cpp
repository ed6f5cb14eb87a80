/*
 * Checks the helpers that turn dates, clock texts, durations and company names into display text,
 * by tables of input and expected result. Each _data slot fills a table and the slot of the same
 * name runs once per row. Rows that depend on time carry a zone, and most of those a current time,
 * which go into a FakeClock, so results do not depend on when or where the tests run. Where a
 * helper could also read the device's zone, a ZoneScope sets that to the same zone first.
 */
#include "FakeClock.h"
#include "book/DisplayHelpers.h"

#include "TestRegistry.h"
#include "TestSupport.h"

#include <ctime>

using namespace book;

namespace {

// Without an offset the text is parsed as local time. setTimeZone() then changes the zone but
// keeps the clock reading, so 12:00 stays 12:00; a conversion would shift it by the machine's own
// offset.
QDateTime utc(const QString& iso)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    when.setTimeZone(QTimeZone::utc());
    return when;
}

} // namespace

class DisplayHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // The expected column is an instant in UTC, so one row can be checked in either zone.
    void lenientDate_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedUtc"); // empty: no date

        for (const QByteArray& zone : {QByteArray("UTC"), QByteArray("Europe/London")}) {
            // Only rows whose result depends on the zone look at this flag; the others expect the
            // same instant in both.
            const bool london = zone != "UTC";
            // The zone goes into the row name, as in "UTC day, winter", to keep names unique when
            // the table is added twice.
            auto row = [&](const char* name, const QString& text, const QString& expected) {
                QTest::addRow("%s %s", zone.constData(), name) << zone << text << expected;
            };
            // A bare day stands for 12 hours after local midnight. In winter London midnight is
            // 00:00 UTC, so both zones give 12:00.
            row("day, winter", QStringLiteral("2025-03-01"), QStringLiteral("2025-03-01T12:00:00.000"));
            // In summer London midnight is 23:00 UTC on 30 June, and 12 hours on is 11:00 UTC on 1
            // July.
            row("day, summer", QStringLiteral("2025-07-01"),
                london ? QStringLiteral("2025-07-01T11:00:00.000") : QStringLiteral("2025-07-01T12:00:00.000"));
            // The day the clocks go forward starts in winter time: noon counted from it is 13:00 local.
            row("day, clocks forward", QStringLiteral("2025-03-30"), QStringLiteral("2025-03-30T12:00:00.000"));
            // The day the clocks go back starts in summer time: 12 hours on is 11:00 local.
            row("day, clocks back", QStringLiteral("2025-10-26"),
                london ? QStringLiteral("2025-10-26T11:00:00.000") : QStringLiteral("2025-10-26T12:00:00.000"));
            // A day needs its full yyyy-MM-dd form. The rows after it have the right length or
            // nearly so, yet name no real day, and give no date instead of a corrected one.
            row("short day", QStringLiteral("2025-3-1"), QString());
            row("ten chars not a day", QStringLiteral("2025-13-01"), QString());
            row("no such day", QStringLiteral("2025-02-30"), QString());
            row("ten letters", QStringLiteral("abcdefghij"), QString());
            // Text is not trimmed: one trailing character is enough to refuse a bare day.
            row("day and a line break", QStringLiteral("2025-03-01\n"), QString());
            row("empty", QString(), QString());
            row("zoneless", QStringLiteral("2025-03-01T09:30:00"), QStringLiteral("2025-03-01T09:30:00.000"));
            // Without an offset only the first nineteen characters count, so the fraction is lost:
            // .123456 becomes .000. With an offset, as in the later rows, it is kept.
            row("zoneless micro", QStringLiteral("2025-03-01T09:30:00.123456"), QStringLiteral("2025-03-01T09:30:00.000"));
            row("space for T", QStringLiteral("2025-03-01 09:30:00"), QString());
            row("Z", QStringLiteral("2025-03-01T09:30:00Z"), QStringLiteral("2025-03-01T09:30:00.000"));
            // The offset is subtracted to reach UTC: 09:30 at +02:00 is 07:30, and the 250
            // milliseconds survive.
            row("fraction offset", QStringLiteral("2025-03-01T09:30:00.250+02:00"), QStringLiteral("2025-03-01T07:30:00.250"));
            // A negative offset is added instead: 09:30 plus 5 h 30 min is 15:00.
            row("negative offset", QStringLiteral("2025-07-01T09:30:00-05:30"), QStringLiteral("2025-07-01T15:00:00.000"));
            row("junk after seconds", QStringLiteral("2025-03-01T09:30:00junk"), QStringLiteral("2025-03-01T09:30:00.000"));
            // The digits are a decimal fraction, so .5 is 500 milliseconds and not 5.
            row("tenths", QStringLiteral("2025-03-01T09:30:00.5Z"), QStringLiteral("2025-03-01T09:30:00.500"));
            // Further digits are cut off, not rounded: .98765 gives 987 milliseconds, not 988.
            row("long fraction", QStringLiteral("2025-03-01T09:30:00.98765Z"), QStringLiteral("2025-03-01T09:30:00.987"));
            // An offset that reads as none leaves the zoneless reading of the first nineteen characters.
            row("offset past 14 hours", QStringLiteral("2025-03-01T09:30:00+15:00"), QStringLiteral("2025-02-28T18:30:00.000"));
            // Hour 24 is no offset, so 09:30 stands unshifted. The +15:00 above does count: 09:30
            // less 15 hours is 18:30 on the day before.
            row("offset hour 24", QStringLiteral("2025-03-01T09:30:00+24:00"), QStringLiteral("2025-03-01T09:30:00.000"));
            row("empty fraction", QStringLiteral("2025-03-01T09:30:00.Z"), QStringLiteral("2025-03-01T09:30:00.000"));
            // Here the fault lies within the first nineteen characters, so the shorter reading
            // fails too and no date is left.
            row("no such hour", QStringLiteral("2025-03-01T24:30:00Z"), QString());
            // Only the digits 0 to 9 are accepted; these are Arabic-Indic digits, which Unicode
            // also classes as decimal digits.
            row("other digits", QStringLiteral("\u0662\u0660\u0662\u0665-03-01T09:30:00Z"), QString());
        }
    }
    void lenientDate()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QString, expectedUtc);
        // Must come before the call without a clock, which reads the device's zone; otherwise that
        // call would use the zone of the machine running the tests.
        const ZoneScope scope(zone);
        // The clock gets the same zone as the device, so both overloads must agree on every row.
        const FakeClock clock(utc(QStringLiteral("2026-01-15T09:30:00.000")), QTimeZone(zone));
        const auto injected = parseLenientDate(text, clock);
        const auto system = parseLenientDate(text); // the device's zone follows TZ
        if (expectedUtc.isEmpty()) {
            QVERIFY(!injected);
            QVERIFY(!system);
            return;
        }
        QVERIFY(injected && system);
        QCOMPARE(injected->toUTC(), utc(expectedUtc));
        QCOMPARE(system->toUTC(), utc(expectedUtc));
    }

    void dateLabels_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortLabel");
        QTest::addColumn<QString>("dayText");

        // 2026-03-29 is the day London's clocks go forward.
        const QString forward = QStringLiteral("2026-03-29T10:00:00.000");
        // The short label leaves out the year when it is the clock's current year; the next row,
        // in 2025, shows it.
        QTest::newRow("UTC this year") << QByteArray("UTC") << forward << QStringLiteral("2026-01-05") << "5 Jan" << "5 Jan";
        QTest::newRow("UTC other year") << QByteArray("UTC") << forward << QStringLiteral("2025-12-01T10:00:00Z") << "1 Dec 2025" << "1 Dec 2025";
        // dayLabel() puts a word in place of the date for today and yesterday only; two days back
        // it reads like the short label.
        QTest::newRow("UTC today") << QByteArray("UTC") << forward << QStringLiteral("2026-03-29T00:05:00Z") << "29 Mar" << "Today";
        QTest::newRow("UTC yesterday") << QByteArray("UTC") << forward << QStringLiteral("2026-03-28") << "28 Mar" << "Yesterday";
        QTest::newRow("UTC day before") << QByteArray("UTC") << forward << QStringLiteral("2026-03-27") << "27 Mar" << "27 Mar";
        QTest::newRow("London today, change day") << QByteArray("Europe/London") << forward << QStringLiteral("2026-03-29") << "29 Mar" << "Today";
        // London is still on winter time at 23:30 on the 28th, while now is 11:00 summer time on
        // the 29th. What counts is the calendar day in the clock's zone, not the hours between.
        QTest::newRow("London yesterday, change day") << QByteArray("Europe/London") << forward << QStringLiteral("2026-03-28T23:30:00Z") << "28 Mar" << "Yesterday";
        // 23:30 UTC on the change day is already the next day in London.
        const QString lateOnChange = QStringLiteral("2026-03-29T23:30:00.000");
        // Now is 00:30 on the 30th in London, so a moment less than twelve hours ago is already
        // yesterday. The next row has the same two instants in UTC, where it is still today.
        QTest::newRow("London after midnight") << QByteArray("Europe/London") << lateOnChange << QStringLiteral("2026-03-29T12:00:00Z") << "29 Mar" << "Yesterday";
        QTest::newRow("UTC same instant") << QByteArray("UTC") << lateOnChange << QStringLiteral("2026-03-29T12:00:00Z") << "29 Mar" << "Today";
        // 23:30 UTC is 00:30 in London summer time, so both the day and the month move on.
        QTest::newRow("London summer night") << QByteArray("Europe/London") << forward << QStringLiteral("2025-06-30T23:30:00Z") << "1 Jul 2025" << "1 Jul 2025";
        // 23:30 at -01:00 is 00:30 UTC on 1 January 2026, so the year is the current one and is
        // left out, though the text says 2025.
        QTest::newRow("London new year") << QByteArray("Europe/London") << QStringLiteral("2026-01-01T09:00:00.000") << QStringLiteral("2025-12-31T23:30:00-01:00") << "1 Jan" << "Today";
        QTest::newRow("empty") << QByteArray("UTC") << forward << QString() << "" << "";
        // Unreadable text gives an empty label, never the raw text.
        QTest::newRow("unreadable") << QByteArray("UTC") << forward << QStringLiteral("soon") << "" << "";
    }
    void dateLabels()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, text);
        QFETCH(QString, shortLabel);
        QFETCH(QString, dayText);
        const ZoneScope scope(zone);
        const FakeClock clock(utc(now), QTimeZone(zone));
        QCOMPARE(shortDateLabel(text, clock), shortLabel);
        QCOMPARE(dayLabel(text, clock), dayText);
    }

    // Pieces between colons are folded from the left, each step multiplying the total by 60:
    // 1:02:03 is (1 × 60 + 2) × 60 + 3 = 3723. A piece that is not a number makes the whole result
    // 0.
    void clockText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("h:m:s") << "1:02:03" << qint64(3723);
        QTest::newRow("m:s") << "02:03" << qint64(123);
        QTest::newRow("s") << "75" << qint64(75);
        // An empty piece is skipped, not counted as zero: 1 × 60 + 5 = 65, where a zero in the
        // middle would give 3605.
        QTest::newRow("empty piece") << "1::5" << qint64(65);
        QTest::newRow("letter") << "1:3x" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("colon") << ":" << qint64(0);
        // The sign belongs to the first piece alone: -1 × 60 + 30 = -30, not -90.
        QTest::newRow("negative") << "-1:30" << qint64(-30);
        QTest::newRow("plus") << "+1:00" << qint64(60);
        QTest::newRow("space") << " 1:00" << qint64(0);
        QTest::newRow("piece too big") << "99999999999999999999" << qint64(0);
        // The first piece just fits in 64 bits, but multiplying it by 60 does not. The result is 0
        // instead of a wrapped number.
        QTest::newRow("total too big") << "9223372036854775807:1" << qint64(0);
        QTest::newRow("line break") << "1:00\n" << qint64(0);
        QTest::newRow("sign alone") << "-:30" << qint64(0);
    }
    void clockText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(clockSeconds(text), seconds);
    }

    void duration_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("lastTimestamp");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The last line's timestamp is the fallback when the duration gives nothing usable: 42 ×
        // 60 + 10 = 2530 seconds, shown as 42 min.
        const QString lines = QStringLiteral("00:42:10");
        QTest::newRow("m:ss") << "1:05" << lines << qint64(65) << "1 min";
        QTest::newRow("h:mm:ss") << "1:05:00" << lines << qint64(3900) << "1 h 05 min";
        // After a colon two digits are required, so this is no clock text and the fallback is
        // used.
        QTest::newRow("one digit after colon") << "01:5" << lines << qint64(2530) << "42 min";
        QTest::newRow("min") << "45 min" << QString() << qint64(2700) << "45 min";
        QTest::newRow("h m") << "1h30m" << QString() << qint64(5400) << "1 h 30 min";
        // Units ignore case. 90 seconds is 1.5 minutes and rounds up to 2.
        QTest::newRow("S") << "90 S" << QString() << qint64(90) << "2 min";
        QTest::newRow("hours") << "2 hours" << QString() << qint64(7200) << "2 h 00 min";
        // After a full word such as "hour" the reading stops, so the 5 minutes are not added; the
        // compact 1h30m above counts both parts.
        QTest::newRow("stops after h") << "1 hour 5 minutes" << QString() << qint64(3600) << "1 h 00 min";
        QTest::newRow("leading spaces") << "  45 min" << QString() << qint64(2700) << "45 min";
        QTest::newRow("phrase not first") << "about 5 min" << lines << qint64(2530) << "42 min";
        // A duration of zero counts as none given, so the lines decide; without lines, the next
        // row, the text is empty.
        QTest::newRow("zero clock, lines") << "0:00" << lines << qint64(2530) << "42 min";
        QTest::newRow("zero clock, no lines") << "0:00" << QString() << qint64(0) << "";
        QTest::newRow("nothing") << QString() << QString() << qint64(0) << "";
        QTest::newRow("only lines") << QString() << "1:00:00" << qint64(3600) << "1 h 00 min";
        // A third of a minute would round to 0, but a positive duration shows at least 1 min.
        QTest::newRow("20 s") << "20 s" << QString() << qint64(20) << "1 min";
        QTest::newRow("30 s") << "30s" << QString() << qint64(30) << "1 min";
        QTest::newRow("89 s") << "89 s" << QString() << qint64(89) << "1 min";
        // 2.5 minutes goes up to 3; rounding halves to the even number would give 2.
        QTest::newRow("150 s half up") << "150 s" << QString() << qint64(150) << "3 min";
        // Rounding comes before the split into hours: 59.5 minutes becomes 60 and reads 1 h 00
        // min, not 60 min.
        QTest::newRow("3570 s") << "3570 s" << QString() << qint64(3570) << "1 h 00 min";
        QTest::newRow("75 min") << "75 min" << QString() << qint64(4500) << "1 h 15 min";
        // The seconds keep their negative value, but there is no text for them.
        QTest::newRow("negative lines") << QString() << "-1:30" << qint64(-30) << "";
        // A number too big for 64 bits makes the clock unreadable, so the lines are used here; the
        // next row has none and gives 0.
        QTest::newRow("huge clock") << "99999999999999999999:00" << "0:10" << qint64(10) << "1 min";
        QTest::newRow("huge phrase") << "99999999999999999999 h" << QString() << qint64(0) << "";
        QTest::newRow("clock, line break") << "1:05\n" << QString() << qint64(0) << "";
        QTest::newRow("clock, three parts short") << "1:05:0" << QString() << qint64(0) << "";
        QTest::newRow("clock, other digits") << "\u0661:05" << QString() << qint64(0) << "";
    }
    void duration()
    {
        QFETCH(QString, duration);
        QFETCH(QString, lastTimestamp);
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(parseDurationSeconds(duration, lastTimestamp), seconds);
        QCOMPARE(durationText(duration, lastTimestamp), text);
    }

    // The monogram takes the first letter of the first two words, in upper case, after legal form
    // words such as Ltd, Inc. or PLC are left out.
    void monogram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letters");
        QTest::newRow("ltd") << "Northwind Trading Ltd" << "NT";
        QTest::newRow("one word") << "Acme" << "A";
        // Leaving out the form word would leave nothing, so the word itself is used, with its
        // first two letters.
        QTest::newRow("only a form word") << "Ltd" << "LT";
        QTest::newRow("inc with stop") << "Acme Inc." << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("limited, lower case") << "acme holdings limited" << "AH";
        // Form words match only as whole words, so Ltdx stays. Co is not treated as one and gives
        // the C.
        QTest::newRow("form word inside a word") << "Ltdx Co" << "LC";
        QTest::newRow("three words") << "Blue Sky Ventures PLC" << "BS";
        QTest::newRow("accented") << QString::fromUtf8("\xc3\xa9" "clair Plc") << QString::fromUtf8("\xc3\x89");
        // The first letter is a whole visible character: e and its combining accent are two code
        // points but stay together, so the result has three code points for two letters.
        QTest::newRow("combining mark stays with its letter") << QString::fromUtf8("e\xcc\x81toile Lune") << QString::fromUtf8("E\xcc\x81L");
    }
    void monogram()
    {
        QFETCH(QString, name);
        QFETCH(QString, letters);
        QCOMPARE(companyMonogram(name), letters);
    }

    // The rows sit on both sides of the limits: morning starts at 05:00, afternoon at 12:00,
    // evening at 17:00. Evening runs on past midnight until 04:59.
    void greeting_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTC 04:59") << QByteArray("UTC") << "2026-07-01T04:59:00.000" << "Good evening,";
        QTest::newRow("UTC 05:00") << QByteArray("UTC") << "2026-07-01T05:00:00.000" << "Good morning,";
        QTest::newRow("UTC 11:59") << QByteArray("UTC") << "2026-07-01T11:59:00.000" << "Good morning,";
        QTest::newRow("UTC 12:00") << QByteArray("UTC") << "2026-07-01T12:00:00.000" << "Good afternoon,";
        QTest::newRow("UTC 17:00") << QByteArray("UTC") << "2026-07-01T17:00:00.000" << "Good evening,";
        QTest::newRow("UTC 00:00") << QByteArray("UTC") << "2026-07-01T00:00:00.000" << "Good evening,";
        QTest::newRow("London summer 04:59") << QByteArray("Europe/London") << "2026-07-01T03:59:00.000" << "Good evening,";
        QTest::newRow("London summer 05:00") << QByteArray("Europe/London") << "2026-07-01T04:00:00.000" << "Good morning,";
        // 11:00 UTC is 12:00 in London on the day an hour is skipped. Only 11 hours have passed
        // since midnight, so the clock reading decides, not the time elapsed.
        QTest::newRow("London change day 12:00") << QByteArray("Europe/London") << "2026-03-29T11:00:00.000" << "Good afternoon,";
    }
    void greeting()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, text);
        // No ZoneScope here: the zone has to come from the clock alone.
        const FakeClock clock(utc(now), QTimeZone(zone));
        QCOMPARE(greetingText(clock), text);
    }
};

BOARDLYN_TEST(DisplayHelpersTest)
#include "DisplayHelpersTest.moc"
