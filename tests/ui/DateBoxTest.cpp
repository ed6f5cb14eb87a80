/*
 * Drives the date box and the time box as a user would, with clicks and keys on the box and on the
 * popup it opens, then checks the stored value, the text shown and how often a pick was signalled.
 * A box keeps its value as text, shows a readable form of it, and signals a pick when the user's
 * choice changes it. Date boxes take today from a fake clock, so the expected days are fixed.
 * After a pick or Escape the popup may go a little later, so tests that open it again first wait
 * until the box no longer reports one.
 */
#include "BoxPicks.h"
#include "FakeClock.h"
#include "TestRegistry.h"
#include "platform/Clock.h"
#include "ui/DateBox.h"
#include "ui/Fonts.h"
#include "ui/TimeBox.h"

#include <QCalendarWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The clock is a member handed to the boxes by pointer, so it outlives the boxes that the tests
// create on the stack.
class DateBoxTest : public QObject {
    Q_OBJECT
    // 15 January 2026, 09:30 in London.
    FakeClock clock;

private Q_SLOTS:
    void dayFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        // A valid day must also format back to the same text; an invalid QDate marks text that has
        // to be refused.
        QTest::newRow("plain") << "2026-03-09" << QDate(2026, 3, 9);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023-02-29" << QDate();
        QTest::newRow("impossible") << "2026-13-40" << QDate();
        QTest::newRow("other order") << "12/03/2026" << QDate();
        QTest::newRow("time after it") << "2026-03-09T10:00" << QDate();
        // An easy one to let through: in a regular expression, $ also matches just before a final
        // line break.
        QTest::newRow("line break after it") << "2026-03-09\n" << QDate();
        QTest::newRow("short parts") << "2026-3-9" << QDate();
        // Digits of another script count as digits to Unicode-aware checks, but the stored form
        // takes ASCII ones.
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
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty looks empty") << "" << "";
        QTest::newRow("a day") << "2024-02-29" << "29 Feb 2024";
        // Text that cannot be read as a day is shown as nothing, yet value() still returns it
        // unchanged, so merely showing a box loses no data.
        QTest::newRow("not a day") << "12/03/2026" << "";
        QTest::newRow("after today, as the caller has it") << "2026-06-01" << "1 Jun 2026";
    }
    void showingNeverWrites()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        DateBox box(QString(), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        box.setValue(value);
        QCOMPARE(box.shownText(), shown);
        // Looking empty follows the shown text, not the stored value: "12/03/2026" is stored and
        // the box still looks empty.
        QCOMPARE(box.looksEmpty(), shown.isEmpty());
        QCOMPARE(box.value(), value);
        QCOMPARE(picked.size(), 0);
    }

    // Anywhere on the box opens the kit's calendar on the box's day, or on today for an empty box; the keyboard
    // opens it too and picks in it.
    void theWholeBoxOpensTheCalendar_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("x");
        QTest::addColumn<QDate>("highlighted");
        QTest::newRow("empty, at its left") << "" << 12 << QDate(2026, 1, 15);
        QTest::newRow("a day, in its middle") << "2025-11-03" << 90 << QDate(2025, 11, 3);
        QTest::newRow("a day, at its right") << "2025-11-03" << 165 << QDate(2025, 11, 3);
    }
    void theWholeBoxOpensTheCalendar()
    {
        QFETCH(QString, value);
        QFETCH(int, x);
        QFETCH(QDate, highlighted);
        DateBox box(value, &clock);
        // The x positions in the rows assume this width: 12 is near the left edge, 90 about the
        // middle and 165 near the right edge.
        box.setFixedWidth(170);
        box.show();
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(x, box.height() / 2));
        DatePopup* calendar = box.calendar();
        QVERIFY(calendar && calendar->isVisible());
        // The popup must draw its own days rather than wrap Qt's calendar widget.
        QVERIFY(!calendar->findChild<QCalendarWidget*>());
        QCOMPARE(calendar->highlighted(), highlighted);
        QCOMPARE(calendar->shownMonth(), QDate(highlighted.year(), highlighted.month(), 1));
        QTest::keyClick(calendar, Qt::Key_Escape);
        // Waits for the first popup to go, so that the calendar found after the Space key is a
        // newly opened one.
        QTRY_VERIFY(!box.calendar());

        // Created after the Escape, so it counts the keyboard pick alone.
        QSignalSpy picked(&box, &DateBox::picked);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Space);
        QVERIFY(box.calendar());
        // Left steps one day back from the highlighted day, which also keeps the pick within the
        // days allowed: an empty box opens on 15 January and gives 2026-01-14.
        QTest::keyClick(box.calendar(), Qt::Key_Left);
        QTest::keyClick(box.calendar(), Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(box.value(), DateBox::formatDay(highlighted.addDays(-1)));
        QTRY_VERIFY(!box.calendar());
    }

    void theCalendarTurnsItsMonths()
    {
        DateBox box(QStringLiteral("2026-01-10"), &clock);
        box.show();
        box.openCalendar();
        DatePopup* calendar = box.calendar();
        QCOMPARE(calendar->monthTitle(), QStringLiteral("January 2026"));
        // The arrow's rectangle is in the popup's own coordinates, as a click sent to the popup
        // needs. Turning back from January also has to carry the year, to December 2025.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->previousRect().center());
        QCOMPARE(calendar->monthTitle(), QStringLiteral("December 2025"));
        QVERIFY(calendar->isVisible());
        // The grid starts on a Monday and shows six weeks: 1 December 2025 is one, so it starts the grid.
        QVERIFY(calendar->dayRect(QDate(2025, 11, 30)).isEmpty());
        // Days a week apart share a column, and Sunday the 7th lies to the right of Monday the
        // 1st.
        QCOMPARE(calendar->dayRect(QDate(2025, 12, 1)).left(), calendar->dayRect(QDate(2025, 12, 8)).left());
        QVERIFY(calendar->dayRect(QDate(2025, 12, 1)).left() < calendar->dayRect(QDate(2025, 12, 7)).left());
        // Six weeks are 42 days, so a grid starting on 1 December ends on 11 January. Days outside
        // the grid have an empty rectangle.
        QVERIFY(!calendar->dayRect(QDate(2026, 1, 11)).isEmpty());
        QVERIFY(calendar->dayRect(QDate(2026, 1, 12)).isEmpty());
        QSignalSpy picked(&box, &DateBox::picked);
        // The day's rectangle is asked for after the month has turned, since it depends on the
        // month shown.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(QDate(2025, 12, 24)).center());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(box.value(), QStringLiteral("2025-12-24"));
        QCOMPARE(box.shownText(), QStringLiteral("24 Dec 2025"));
    }

    // Near the foot of the screen the calendar opens above the box, whole.
    void theCalendarOpensWhereItFits()
    {
        DateBox box(QString(), &clock);
        box.setFixedWidth(200);
        box.show();
        const QRect area = box.screen()->availableGeometry();
        // Leaves about 10 pixels under the box, too few for the calendar to open downward.
        box.move(area.left() + 20, area.bottom() - box.height() - 10);
        box.openCalendar();
        const QRect shown = box.calendar()->frameGeometry();
        QVERIFY(area.contains(shown));
        // QRect::bottom() is the last row inside the rectangle, so a strict comparison with the
        // box's top means the two do not overlap.
        QVERIFY(shown.bottom() < box.mapToGlobal(QPoint(0, 0)).y());
    }

    // A box at the foot of a window opens its calendar or its times above it, inside the window, though the screen
    // has room below: opened downward they hung past the window's edge.
    void thePickerOpensInsideItsWindow_data()
    {
        QTest::addColumn<bool>("time");
        QTest::newRow("calendar") << false;
        QTest::newRow("times") << true;
    }
    void thePickerOpensInsideItsWindow()
    {
        QFETCH(bool, time);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addStretch(1);
        // One of day and hour is null in each row, so what follows must branch on time before
        // using either. Adding the box to the layout makes it a child of the window, which deletes
        // it.
        DateBox* day = time ? nullptr : new DateBox(QString(), &clock);
        TimeBox* hour = time ? new TimeBox : nullptr;
        // The two box types are siblings under QWidget, so one arm needs the cast for the
        // conditional to have a common type.
        QWidget* box = time ? static_cast<QWidget*>(hour) : day;
        column->addWidget(box);
        // At the screen's top, so that the screen has room under the window.
        window.resize(420, 440);
        window.move(window.screen()->availableGeometry().topLeft() + QPoint(20, 20));
        window.show();
        // Positions on the screen are compared below, so the window has to be shown and in place
        // before the picker opens.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (time)
            hour->openList();
        else
            day->openCalendar();
        QWidget* popup = time ? static_cast<QWidget*>(hour->list()) : day->calendar();
        QVERIFY(popup && popup->isVisible());
        // Both rectangles are taken in global coordinates, which works whether the popup is a
        // child of the window or a window of its own.
        const QRect inWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
        const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        // On failure this prints the popup's position and size, which show the edge it went past.
        QVERIFY2(
            inWindow.contains(shown),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QVERIFY(shown.bottom() < box->mapToGlobal(QPoint(0, 0)).y());
    }

    void noDayAfterToday()
    {
        DateBox box(QStringLiteral("2026-01-15"), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        // The clock says 15 January, so this is tomorrow, the nearest day that must be refused.
        pickDay(&box, QDate(2026, 1, 16));
        QCOMPARE(picked.size(), 0);
        QCOMPARE(box.value(), QStringLiteral("2026-01-15"));
        QVERIFY(box.calendar()); // a day that cannot be picked leaves the calendar open
        // The keyboard must not get round the limit either: Right heads for the 16th, and Return
        // after it must not signal a pick.
        QTest::keyClick(box.calendar(), Qt::Key_Right);
        QTest::keyClick(box.calendar(), Qt::Key_Return);
        QCOMPARE(picked.size(), 0);
    }

    void pickingTodayFromEmptyWrites()
    {
        DateBox box(QString(), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        pickDay(&box, QDate(2026, 1, 15));
        QCOMPARE(picked.size(), 1);
        // The signal carries the day in the stored form, not the form shown in the box.
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("2026-01-15"));
        QVERIFY(!box.looksEmpty());
        // The popup has to be gone before the second pick, which opens the calendar afresh.
        QTRY_VERIFY(!box.calendar());
        // Choosing the same day again changes nothing and writes nothing more.
        pickDay(&box, QDate(2026, 1, 15));
        QCOMPARE(picked.size(), 1);
    }

    void pickReplacesAValueNotInTheFormat()
    {
        // The old value cannot be read as a day, but it must not block a pick: the new day
        // replaces the whole text.
        DateBox box(QStringLiteral("12/03/2026"), &clock);
        QSignalSpy picked(&box, &DateBox::picked);
        box.show();
        pickDay(&box, QDate(2025, 12, 1));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(box.value(), QStringLiteral("2025-12-01"));
    }

    void aBoxOfDaysToComeTakesAnyDay()
    {
        // With the same clock a plain DateBox stops at 15 January 2026; this one accepts a day
        // more than a year later.
        FutureDateBox box(QString(), &clock);
        box.show();
        pickDay(&box, QDate(2027, 6, 30));
        QCOMPARE(box.value(), QStringLiteral("2027-06-30"));
    }

    void todayFollowsTheDeviceZone()
    {
        // 23:30 UTC on 15 January is already the 16th in Auckland.
        FakeClock late(QDateTime(QDate(2026, 1, 15), QTime(23, 30), QTimeZone::utc()), QTimeZone("Pacific/Auckland"));
        DateBox box(QString(), &late);
        // Auckland is 13 hours ahead of UTC in January, so its clock reads 12:30 on the 16th.
        // Today, the last day that can be picked and the day the calendar opens on must all follow
        // that zone, or users there could not pick their own today.
        QCOMPARE(box.today(), QDate(2026, 1, 16));
        QCOMPARE(box.lastDay(), QDate(2026, 1, 16));
        box.show();
        box.openCalendar();
        QCOMPARE(box.calendar()->highlighted(), QDate(2026, 1, 16));
    }

    // The time box: empty until a time is picked from its list, which opens from anywhere on it.
    void timeBoxPicksFromItsList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<bool>("listed");
        // The listed column says whether the row's value is among the popup's times. With no
        // usable value the list opens on 10:00.
        QTest::newRow("empty") << "" << "10:00" << false;
        QTest::newRow("on a quarter") << "14:30" << "14:30" << true;
        // The list runs in quarter hours, but a valid time between them is added, so opening the
        // list and pressing Return keeps 14:10 instead of rounding it.
        QTest::newRow("between quarters") << "14:10" << "14:10" << true;
        QTest::newRow("not a time") << "9:5" << "10:00" << false;
    }
    void timeBoxPicksFromItsList()
    {
        QFETCH(QString, value);
        QFETCH(QString, highlighted);
        QFETCH(bool, listed);
        TimeBox box(value);
        box.setFixedWidth(160);
        box.show();
        // A value that is not a time, such as "9:5", looks empty just as no value does.
        QCOMPARE(box.looksEmpty(), value.isEmpty() || !listed);
        QSignalSpy picked(&box, &TimeBox::picked);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 8, box.height() / 2));
        TimePopup* list = box.list();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->highlighted(), highlighted);
        QCOMPARE(list->times().contains(value), listed);
        // The highlighted row must lie wholly within the popup, so a list longer than its view has
        // to open scrolled to it.
        QVERIFY(list->rect().contains(list->rowRect(highlighted)));
        // Return takes the time the list opened on, also when the box was empty.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(box.value(), highlighted);
        // Taking the time already stored signals nothing: 14:30 gives 0 picks, while an empty box
        // or "9:5" becomes 10:00 and gives 1.
        QCOMPARE(picked.size(), highlighted == value ? 0 : 1);
        QTRY_VERIFY(!box.list());
        pickTime(&box, QStringLiteral("18:45"));
        QCOMPARE(box.value(), QStringLiteral("18:45"));
        QCOMPARE(box.shownText(), QStringLiteral("18:45"));
        // Typing the hour goes to it.
        box.openList();
        // Two typed digits make one hour, so the highlight lands on 07:00 and Down then moves one
        // quarter on, to 07:15.
        QTest::keyClicks(box.list(), QStringLiteral("07"));
        QCOMPARE(box.list()->highlighted(), QStringLiteral("07:00"));
        QTest::keyClick(box.list(), Qt::Key_Down);
        QTest::keyClick(box.list(), Qt::Key_Return);
        QCOMPARE(box.value(), QStringLiteral("07:15"));
    }
};

BOARDLYN_TEST(DateBoxTest)
#include "DateBoxTest.moc"
