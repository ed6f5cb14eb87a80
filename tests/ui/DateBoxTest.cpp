#include "FakeClock.h"
#include "TestRegistry.h"
#include "platform/Clock.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

class DateBoxTest : public QObject {
    Q_OBJECT
    // 15 January 2026, 09:30 in London.
    FakeClock clock;

    // Chooses the calendar's highlighted day with Return, as a user does in the pop-up.
    static void pickInCalendar(DateBox& box, const QDate& day)
    {
        QCalendarWidget* calendar = box.picker()->calendarWidget();
        calendar->setSelectedDate(day);
        auto* view = calendar->findChild<QTableView*>();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Return);
    }

private Q_SLOTS:
    void dayFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        QTest::newRow("plain") << "2026-03-09" << QDate(2026, 3, 9);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023-02-29" << QDate();
        QTest::newRow("impossible") << "2026-13-40" << QDate();
        QTest::newRow("other order") << "12/03/2026" << QDate();
        QTest::newRow("time after it") << "2026-03-09T10:00" << QDate();
        QTest::newRow("line break after it") << "2026-03-09\n" << QDate();
        QTest::newRow("short parts") << "2026-3-9" << QDate();
        QTest::newRow("eastern digits") << QString::fromUtf8("٢٠٢٦-٠٣-٠٩") << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void dayFormat()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QCOMPARE(DateBox::parseDay(text), day);
        if (day.isValid())
            QCOMPARE(DateBox::formatDay(day), text);
    }

    void showingNeverWrites_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("notSet");
        QTest::newRow("empty shows today") << "" << QDate(2026, 1, 15) << true;
        QTest::newRow("a day") << "2024-02-29" << QDate(2024, 2, 29) << false;
        QTest::newRow("not a day") << "12/03/2026" << QDate(2026, 1, 15) << false;
        QTest::newRow("after today is clamped") << "2026-06-01" << QDate(2026, 1, 15) << false;
    }
    void showingNeverWrites()
    {
        QFETCH(QString, value);
        QFETCH(QDate, shown);
        QFETCH(bool, notSet);
        DateBox box(QString(), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        box.setValue(value);
        QCOMPARE(box.picker()->date(), shown);
        QCOMPARE(box.showsNotSet(), notSet);
        QCOMPARE(box.value(), value);
        QCOMPARE(picked.size(), 0);
    }

    // In the 170-point box of the company page's questions, the day and "Not set" both show whole, whatever today is.
    void notSetFitsTheNarrowBox_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("short month") << QDate(2026, 5, 1);
        QTest::newRow("wide day and month") << QDate(2026, 9, 28);
        QTest::newRow("end of the year") << QDate(2026, 12, 31);
    }
    void notSetFitsTheNarrowBox()
    {
        QFETCH(QDate, today);
        FakeClock day(QDateTime(today, QTime(12, 0), QTimeZone::utc()));
        DateBox box(QString(), &day);
        box.setFixedWidth(int(pt(170)));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* notSet = box.findChild<KitText*>();
        QVERIFY(notSet && notSet->isVisible());
        QCOMPARE(box.picker()->date(), today);
        QVERIFY2(notSet->width() >= notSet->sizeHint().width(), "Not set is cut short");
        QVERIFY(notSet->geometry().right() < box.width() - int(pt(DateBox::kPadding)));
        auto* field = box.picker()->findChild<QLineEdit*>();
        QVERIFY(field);
        QVERIFY2(field->width() >= field->fontMetrics().horizontalAdvance(field->text()), "the day is cut short");
    }

    void keyboardEditWritesTheDay()
    {
        DateBox box(QStringLiteral("2024-02-28"), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        box.picker()->setFocus();
        box.picker()->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(box.picker(), Qt::Key_Up);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("2024-02-29"));
        QCOMPARE(box.value(), QStringLiteral("2024-02-29"));
    }

    void noDayAfterToday()
    {
        DateBox box(QStringLiteral("2026-01-15"), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        box.picker()->setFocus();
        box.picker()->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(box.picker(), Qt::Key_Up);
        QCOMPARE(box.picker()->date(), QDate(2026, 1, 15));
        pickInCalendar(box, QDate(2026, 1, 16));
        QCOMPARE(picked.size(), 0);
        QCOMPARE(box.value(), QStringLiteral("2026-01-15"));
    }

    void pickingTodayFromEmptyWrites()
    {
        DateBox box(QString(), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        pickInCalendar(box, QDate(2026, 1, 15));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("2026-01-15"));
        QVERIFY(!box.showsNotSet());
        // Choosing the same day again changes nothing and writes nothing more.
        pickInCalendar(box, QDate(2026, 1, 15));
        QCOMPARE(picked.size(), 1);
    }

    void pickReplacesAValueNotInTheFormat()
    {
        DateBox box(QStringLiteral("12/03/2026"), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        pickInCalendar(box, QDate(2025, 12, 1));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(box.value(), QStringLiteral("2025-12-01"));
    }

    void todayFollowsTheDeviceZone()
    {
        // 23:30 UTC on 15 January is already the 16th in Auckland.
        FakeClock late(QDateTime(QDate(2026, 1, 15), QTime(23, 30), QTimeZone::utc()), QTimeZone("Pacific/Auckland"));
        DateBox box(QString(), &late);
        QCOMPARE(box.today(), QDate(2026, 1, 16));
        QCOMPARE(box.picker()->maximumDate(), QDate(2026, 1, 16));
    }
};

BOARDLYN_TEST(DateBoxTest)
#include "DateBoxTest.moc"
