/*
 * Pins down the wording that CaptureText produces for meetings and notetakers, mostly through data
 * tables. The _data slots supply inputs with the expected text, and the slot of the same name
 * builds the records, leaves optional fields unset where the table says so, and compares the
 * result. Fixed dates and times are passed in as the current moment where the text depends on it,
 * so the outcome does not vary with the day the tests run.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/CaptureText.h"
#include "capture/MeetingsStore.h"

#include <QTimeZone>

class CaptureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speakerTone_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<int>("index");
        // An empty name leaves the hash at its starting value 0, which is also tone 0.
        QTest::newRow("empty") << "" << 0;
        // The tone is the hash modulo 6. A single letter hashes to its own code, so "A" is 65 % 6
        // = 5 and "B" is 66 % 6 = 0.
        QTest::newRow("A") << "A" << 5;
        QTest::newRow("B") << "B" << 0;
        QTest::newRow("Speaker 1") << "Speaker 1" << 0;
        QTest::newRow("Speaker 2") << "Speaker 2" << 1;
        // Differs from "Speaker 1" in the last character alone. The code of "A" is 65 and that of
        // "1" is 49, so the hash is 16 higher and the tone moves from 0 to 16 % 6 = 4.
        QTest::newRow("Speaker A") << "Speaker A" << 4;
        // The expected tone is worked out here with the same 32-bit wraparound. A wider or signed
        // integer in the hash would give another remainder once the value passes 2^32.
        QTest::newRow("wraps past 2^32") << "A long speaker name that overflows" << int(([] {
            quint32 h = 0;
            for (QChar c : QStringLiteral("A long speaker name that overflows"))
                h = h * 31u + c.unicode();
            return h % 6u;
        })());
    }
    void speakerTone()
    {
        QFETCH(QString, speaker);
        QFETCH(int, index);
        QCOMPARE(CaptureText::speakerTone(speaker), index);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // A start that lies in the future, as after a clock change, shows zero instead of a
        // negative time.
        QTest::newRow("negative") << qint64(-5000) << "00:00";
        // Part seconds are cut off, not rounded: 999 ms is still 00:00.
        QTest::newRow("just under a second") << qint64(999) << "00:00";
        QTest::newRow("minutes") << qint64(65000) << "01:05";
        QTest::newRow("under an hour") << qint64(3599000) << "59:59";
        // The hour field appears from 3,600 seconds on and is not padded, so the text goes from
        // 59:59 to 1:00:00.
        QTest::newRow("an hour") << qint64(3600000) << "1:00:00";
        QTest::newRow("long") << qint64((10 * 3600 + 2 * 60 + 3) * 1000LL) << "10:02:03";
    }
    void elapsedText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        QCOMPARE(CaptureText::elapsedText(start, start.addMSecs(ms)), text);
    }

    void subtitle_data()
    {
        QTest::addColumn<QList<bool>>("capturing");
        QTest::addColumn<int>("scheduled");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QList<bool>{} << 0 << "Send the notetaker to an online meeting, or record one in person";
        // Scheduled notetakers count as upcoming and as joining: 3 meetings + 2 scheduled = 5
        // upcoming, and 1 capturing + 2 scheduled = 3 joined. When both totals match, as in the
        // next row, the text says "automatically" instead of giving a count.
        QTest::newRow("3 and 2") << QList<bool>{true, false, false} << 2 << "5 upcoming \u00b7 the notetaker joins 3 of them";
        QTest::newRow("all") << QList<bool>{true, true} << 0 << "2 upcoming \u00b7 the notetaker joins automatically";
        QTest::newRow("none") << QList<bool>{false} << 0 << "1 upcoming \u00b7 the notetaker joins 0 of them";
        QTest::newRow("scheduled only") << QList<bool>{} << 1 << "1 upcoming \u00b7 the notetaker joins automatically";
    }
    void subtitle()
    {
        QFETCH(QList<bool>, capturing);
        QFETCH(int, scheduled);
        QFETCH(QString, text);
        QList<CalendarMeeting> upcoming;
        for (bool on : capturing) {
            CalendarMeeting m;
            m.capturing = on;
            upcoming.append(m);
        }
        // Parentheses make a list of that many default items; braces could be taken as a list of
        // elements. The wording depends on how many there are, not on their contents.
        QCOMPARE(CaptureText::meetingsSubtitle(upcoming, QList<ScheduledNotetaker>(scheduled)), text);
    }

    void dayGroups_data()
    {
        // Start times, "" for none; the expected groups as "Label:count".
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("groups");
        const QString today = QStringLiteral("2026-01-15T14:00:00Z");
        const QString tomorrow = QStringLiteral("2026-01-16T08:00:00Z");
        // Groups appear in the order their day is first met. The third meeting joins the Tomorrow
        // group opened by the first, although Today came in between.
        QTest::newRow("first seen order, not sorted") << QStringList{tomorrow, today, tomorrow}
                                                      << QStringList{"Tomorrow:2", "Today:1"};
        QTest::newRow("no start first") << QStringList{"", today} << QStringList{"Later:1", "Today:1"};
        // A start that cannot be parsed is treated like a missing one, and both meetings share a
        // single Later group.
        QTest::newRow("unreadable start is later") << QStringList{"soon", "2026-13-40T00:00:00Z"} << QStringList{"Later:2"};
        QTest::newRow("yesterday has its weekday") << QStringList{"2026-01-14T23:59:00Z"} << QStringList{"Wednesday 14 Jan:1"};
        // The second start carries an offset: 16:00 at +01:00 is 15:00 UTC, still Monday 19
        // January, so both fall into one group.
        QTest::newRow("beyond tomorrow") << QStringList{"2026-01-19T10:00:00Z", "2026-01-19T16:00:00+01:00"}
                                         << QStringList{"Monday 19 Jan:2"};
        // The label has no year, and meetings with equal labels end up together even when they are
        // eleven years apart.
        QTest::newRow("same weekday and day, other years") << QStringList{"2026-03-04T10:00:00Z", "2037-03-04T10:00:00Z"}
                                                           << QStringList{"Wednesday 4 Mar:2"};
        // The day is decided by date, not by hours from now: 23:59:59 on the 16th is still
        // Tomorrow, and one second later the weekday label takes over.
        QTest::newRow("midnight edges") << QStringList{"2026-01-15T00:00:00Z", "2026-01-16T23:59:59Z", "2026-01-17T00:00:00Z"}
                                        << QStringList{"Today:1", "Tomorrow:1", "Saturday 17 Jan:1"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void dayGroups()
    {
        QFETCH(QStringList, starts);
        QFETCH(QStringList, groups);
        QList<CalendarMeeting> upcoming;
        for (const QString& start : starts) {
            CalendarMeeting m;
            // The position in the input serves as the id, which lets the check at the end tell
            // whether a group kept the input order.
            m.eventId = QString::number(upcoming.size());
            if (!start.isEmpty())
                m.startTime = start;
            upcoming.append(m);
        }
        const QDateTime now(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc());
        const QList<MeetingDayGroup> made = CaptureText::dayGroups(upcoming, now);
        QStringList seen;
        QStringList order;
        for (const MeetingDayGroup& g : made) {
            seen.append(g.label + QLatin1Char(':') + QString::number(g.meetings.size()));
            for (const CalendarMeeting& m : g.meetings)
                order.append(m.eventId);
        }
        QCOMPARE(seen, groups);
        // Within a group the meetings keep the list's order.
        for (const MeetingDayGroup& g : made)
            for (qsizetype i = 1; i < g.meetings.size(); ++i)
                QVERIFY(g.meetings.at(i - 1).eventId.toInt() < g.meetings.at(i).eventId.toInt());
        // Adding up the groups must give as many meetings as went in, so none may be dropped or
        // listed twice.
        QCOMPARE(order.size(), starts.size());
    }

    void detailLine_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("capturing");
        QTest::addColumn<QString>("line");
        // An en dash joins the two times, and a middle dot separates the parts that are present.
        // Missing parts leave no stray separator, as the rows below show.
        QTest::newRow("times and platform") << "2026-01-15T10:00:00Z" << "2026-01-15T11:30:00Z" << "zoom" << false
                                            << "10:00 \u2013 11:30 \u00b7 Zoom";
        QTest::newRow("notetaker joins") << "2026-01-15T10:00:00Z" << "" << "teams" << true
                                         << "10:00 \u00b7 Microsoft Teams \u00b7 notetaker joins";
        // An end time is shown after a start and not by itself. The platform key is not one with a
        // display name here, so nothing is left to print.
        QTest::newRow("end alone adds nothing") << "" << "2026-01-15T11:30:00Z" << "skype" << false << "";
        QTest::newRow("unreadable end") << "2026-01-15T10:00:00Z" << "later" << "meet" << false << "10:00 \u00b7 Google Meet";
        // Keys are matched with their case: "Zoom" is not the key "zoom" and adds no name.
        QTest::newRow("platform key is exact") << "" << "" << "Zoom" << true << "notetaker joins";
        QTest::newRow("webex") << "" << "" << "webex" << false << "Webex";
    }
    void detailLine()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, platform);
        QFETCH(bool, capturing);
        QFETCH(QString, line);
        CalendarMeeting m;
        if (!start.isEmpty())
            m.startTime = start;
        if (!end.isEmpty())
            m.endTime = end;
        m.platform = platform;
        m.capturing = capturing;
        QCOMPARE(CaptureText::detailLine(m), line);
    }

    void activeDetail_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusDetail"); // "-" for none
        QTest::addColumn<int>("lines");            // -1 for none
        QTest::addColumn<QString>("text");
        QTest::newRow("status alone, capitalised") << "in meeting" << "-" << -1 << "In Meeting";
        // The first letter of a word is raised and the rest lowered, while the double space and
        // the tab pass through untouched.
        QTest::newRow("each word, rest lower") << "wAITING  for\tHOST" << "-" << -1 << "Waiting  For\tHost";
        // A status detail replaces the status and is shown as written; otherwise "lobby" would
        // have gained a capital.
        QTest::newRow("detail wins") << "joining" << "Waiting in the lobby" << 12 << "Waiting in the lobby \u00b7 12 lines captured";
        QTest::newRow("one line keeps the plural") << "recording" << "-" << 1 << "Recording \u00b7 1 lines captured";
        // A count of 0 is still a count and is shown, unlike the unset count that -1 stands for in
        // this table.
        QTest::newRow("zero lines") << "recording" << "-" << 0 << "Recording \u00b7 0 lines captured";
    }
    void activeDetail()
    {
        QFETCH(QString, status);
        QFETCH(QString, statusDetail);
        QFETCH(int, lines);
        QFETCH(QString, text);
        ActiveNotetaker active;
        active.sessionId = QStringLiteral("bot-1");
        active.status = status;
        if (statusDetail != QLatin1String("-"))
            active.statusDetail = statusDetail;
        if (lines >= 0)
            active.segmentCount = lines;
        QCOMPARE(CaptureText::activeDetail(active), text);
    }

    void scheduledWhenAndDefaultTitle()
    {
        ScheduledNotetaker item;
        // A missing time and an unreadable one both give an empty string, so a caller has one case
        // to handle.
        QCOMPARE(CaptureText::scheduledWhen(item), QString());
        item.scheduledFor = QStringLiteral("not a time");
        QCOMPARE(CaptureText::scheduledWhen(item), QString());
        item.scheduledFor = QStringLiteral("2026-01-17T09:05:00Z");
        QCOMPARE(CaptureText::scheduledWhen(item), QStringLiteral("Sat 17 Jan, 09:05"));
        const QDateTime now(QDate(2026, 1, 15), QTime(18, 7), QTimeZone::utc());
        // The title puts the month before the day, the reverse of the order in scheduledWhen.
        QCOMPARE(CaptureText::defaultInPersonTitle(now), QStringLiteral("In-person meeting \u2014 Jan 15, 18:07"));
    }
};

BOARDLYN_TEST(CaptureTextTest)
#include "CaptureTextTest.moc"
