#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/CaptureText.h"
#include "capture/MeetingsStore.h"

class CaptureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speakerColor_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("A") << "A" << 5;
        QTest::newRow("B") << "B" << 0;
        QTest::newRow("Speaker 1") << "Speaker 1" << 0;
        QTest::newRow("Speaker 2") << "Speaker 2" << 1;
        QTest::newRow("Speaker A") << "Speaker A" << 4;
        QTest::newRow("wraps past 2^32") << "A long speaker name that overflows" << int(([] {
            quint32 h = 0;
            for (QChar c : QStringLiteral("A long speaker name that overflows"))
                h = h * 31u + c.unicode();
            return h % 6u;
        })());
    }
    void speakerColor()
    {
        QFETCH(QString, speaker);
        QFETCH(int, index);
        QCOMPARE(CaptureText::speakerColorIndex(speaker), index);
        QCOMPARE(CaptureText::speakerColor(QString()), QColor(0x1B5FAA));
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-5000) << "00:00";
        QTest::newRow("just under a second") << qint64(999) << "00:00";
        QTest::newRow("minutes") << qint64(65000) << "01:05";
        QTest::newRow("under an hour") << qint64(3599000) << "59:59";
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
        QCOMPARE(CaptureText::meetingsSubtitle(upcoming, QList<ScheduledNotetaker>(scheduled)), text);
    }
};

BOARDLYN_TEST(CaptureTextTest)
#include "CaptureTextTest.moc"
