/*
 * Checks the small widgets that cards are made of by driving them with simulated clicks and keys,
 * then measuring sizes, signals, window masks and grabbed pixels. Animations are switched off
 * once, before the first test; apart from that the tests share nothing, as each builds its own
 * widgets. The popup tests follow one path: place the button, show its window and wait for it,
 * click, compare the popup's place with the button's in global coordinates, close it and wait for
 * the menu to report that. The size tests compare widgets with the metrics of their own font, so
 * they don't depend on which font is installed.
 */
#include "TestRegistry.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/PmCard.h"
#include "ui/PmTextArea.h"
#include "ui/PopupPlace.h"
#include "ui/RowMenu.h"

#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

class CardKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test: the tests read geometry, masks and isOpen() right after a
    // click, which a running animation could catch half-way.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void countBadge_data()
    {
        // The rows below spell out qint64 because Qt Test checks a value's type against its
        // column, and a bare 0 would be an int.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("circle");
        QTest::newRow("zero") << qint64(0) << true;
        QTest::newRow("nine") << qint64(9) << true;
        QTest::newRow("ten") << qint64(10) << false;
        // QString::number ignores the locale, so the expected text is "12345" without separators.
        QTest::newRow("thousands, no grouping") << qint64(12345) << false;
    }
    // One digit gives a 20 by 20 circle; from two digits on the height stays 20 and the width
    // follows the text. If "10" is 14 wide in the badge's font, the badge must be at least 14 + 12
    // = 26 wide.
    void countBadge()
    {
        QFETCH(qint64, count);
        QFETCH(bool, circle);
        CountBadge badge(count);
        QCOMPARE(badge.text(), QString::number(count));
        QCOMPARE(badge.sizeHint().height(), 20);
        if (circle)
            QCOMPARE(badge.sizeHint().width(), 20);
        else
            QVERIFY(badge.sizeHint().width() >= QFontMetrics(badge.font()).horizontalAdvance(badge.text()) + 12);
    }

    // Zero is a count like any other: the badge is missing only when no count is given, not when
    // the count is 0.
    void barCardBadgeOnlyWithCount()
    {
        BarCard without(QStringLiteral("Members"));
        BarCard with(QStringLiteral("Members"), 0);
        QVERIFY(!without.badge());
        QVERIFY(with.badge());
    }

    // The action itself records whether the menu is still open, since looking after the click
    // couldn't tell "closed, then ran" from "ran, then closed".
    void rowMenuClosesBeforeTheActionRunsOnce()
    {
        int runs = 0;
        // Starts as true so that the later check for false passes only if the action really ran
        // and found the menu closed.
        bool openDuringAction = true;
        // Declared ahead of the menu because the action captures this variable by reference: it is
        // null while the item list is built and points to the menu by the time of the click.
        RowMenu* menu = nullptr;
        QWidget row;
        menu = new RowMenu({{QStringLiteral("Edit"), false, [] {}},
                            {QStringLiteral("Remove"), true,
                             [&] {
                                 ++runs;
                                 openDuringAction = menu->isOpen();
                             }}},
                           &row);
        row.show();
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(menu->isOpen());
        QWidget* popup = menu->popup();
        QVERIFY(popup);
        const QList<PlainPress*> entries = popup->findChildren<PlainPress*>();
        QCOMPARE(entries.size(), 2);
        // Entry 1 is taken to be "Remove", the second item. A click on "Edit" would leave runs at
        // 0 and fail the next check.
        QTest::mouseClick(entries.at(1), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(openDuringAction, false);
        QVERIFY(!menu->isOpen());
        // The menu counts as closed at once, but its popup may go only when the event loop runs,
        // hence the wait here and not on the line above.
        QTRY_VERIFY(!menu->popup());
    }

    void rowMenuArrowPointsAtTheButton()
    {
        QWidget row;
        row.resize(600, 200);
        auto* menu = new RowMenu({{QStringLiteral("Edit"), false, {}}}, &row);
        menu->move(300, 20);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(menu, Qt::LeftButton);
        QWidget* popup = menu->popup();
        QVERIFY(popup);
        // The popover hangs from the button's bottom edge; its arrow's tip is under the button's middle.
        const QPoint buttonBottom = menu->mapToGlobal(QPoint(menu->width() / 2, menu->height()));
        // Popup position and button edge are both global, so equal values mean no gap and no
        // overlap.
        QCOMPARE(popup->pos().y(), buttonBottom.y());
        const QImage image = popup->grab().toImage();
        // Turns the button's global middle into a column of the popup's image: a middle at 415 and
        // a popup starting at 300 give column 115.
        const int tipX = buttonBottom.x() - popup->pos().x();
        // Row 3 lies in the strip the arrow sticks up into: painted at the tip, fully clear 30
        // pixels to either side. An arrow off by 30 pixels, or a panel reaching up to this row,
        // fails one of the three checks.
        QVERIFY(qAlpha(image.pixel(tipX, 3)) > 0);
        QCOMPARE(qAlpha(image.pixel(tipX - 30, 3)), 0);
        QCOMPARE(qAlpha(image.pixel(tipX + 30, 3)), 0);
        popup->close();
        QTRY_VERIFY(!menu->isOpen());
    }

    // A row torn down with its menu open takes the menu with it without a word: its listeners (the row itself) are
    // halfway through their own teardown and must not hear "closed" from it.
    void rowMenuGoingWithItsRowTellsNobody()
    {
        // On the heap, because the test deletes the row itself while the spy is still there to be
        // read.
        auto* row = new QWidget;
        row->resize(600, 200);
        auto* menu = new RowMenu({{QStringLiteral("Edit"), false, {}}}, row);
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row));
        menu->setOpen(true);
        QVERIFY(menu->popup());
        // Attached only after the menu is open, so the signal for opening isn't counted and the
        // expected number is 0.
        QSignalSpy told(menu, &RowMenu::openChanged);
        delete row;
        QCOMPARE(told.count(), 0);
    }

    // A row's menu near the window's bottom opens above its button, arrow down, rather than below the window; one
    // near the right edge stays inside the window.
    void rowMenuOpensWhereItFits_data()
    {
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<bool>("above");
        // The window is 370 high. A button at y 20 has room for the menu below it; one at y 330
        // has less than 40 pixels from its top to the window's bottom, too little for three
        // entries. At x 560 of 600 the right edge is close as well.
        QTest::newRow("top middle") << QPoint(300, 20) << false;
        QTest::newRow("near the bottom") << QPoint(300, 330) << true;
        QTest::newRow("bottom right corner") << QPoint(560, 330) << true;
    }
    void rowMenuOpensWhereItFits()
    {
        QFETCH(QPoint, button);
        QFETCH(bool, above);
        QWidget row;
        row.resize(600, 370);
        auto* menu = new RowMenu({{QStringLiteral("Edit"), false, {}}, {QStringLiteral("Rename"), false, {}},
                                  {QStringLiteral("Delete"), true, {}}},
                                 &row);
        menu->move(button);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(menu, Qt::LeftButton);
        QWidget* popup = menu->popup();
        QVERIFY(popup);
        // The window's rectangle in global coordinates, to match the popup's geometry.
        const QRect window(row.mapToGlobal(QPoint(0, 0)), row.size());
        QVERIFY2(window.contains(popup->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(popup->x()).arg(popup->y())
                                                                    .arg(popup->width()).arg(popup->height())));
        const QRect buttonRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        // QRect::bottom() is the last row inside, top + height - 1. A popup sitting right on a
        // button whose top is 330 has bottom 329, which is below 331 and counts as above; the next
        // check wants 329 + 1 to be exactly 330. A popup under the button has a far larger bottom.
        QCOMPARE(popup->geometry().bottom() < buttonRect.top() + 1, above);
        if (above)
            QCOMPARE(popup->geometry().bottom() + 1, buttonRect.top());
        // The arrow's tip, on the edge next to the button.
        const int tipX = buttonRect.center().x() - popup->x();
        // The arrow is on the popup's bottom edge when it opens above and on its top edge
        // otherwise, so the probe switches ends: 4 pixels in at the tip must be part of the
        // window, 2 pixels in and 30 to the side must not.
        QVERIFY(popup->mask().contains(QPoint(tipX, above ? popup->height() - 4 : 4)));
        QVERIFY(!popup->mask().contains(QPoint(tipX + 30, above ? popup->height() - 2 : 2)));
        popup->close();
        QTRY_VERIFY(!menu->isOpen());
    }

    // A menu opened under a button at the window's right edge keeps inside the window.
    void menuUnderAButtonStaysInTheWindow()
    {
        QWidget window;
        window.resize(500, 300);
        auto* button = new QWidget(&window);
        // Spans 440 to 490 in a window 500 wide. A menu starting at the button's left edge would
        // have 60 pixels, too few for the longer entry, so it has to move left.
        button->setGeometry(440, 20, 50, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMenu menu(button);
        menu.addAction(QStringLiteral("Word document"));
        menu.addAction(QStringLiteral("Copy the minutes of the meeting"));
        popupUnder(&menu, button);
        QTRY_VERIFY(menu.isVisible());
        const QRect inWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY(inWindow.contains(menu.geometry()));
        // Only the horizontal place gives way: the top stays at the button's lower edge, 20 + 30 =
        // 50 down the window.
        QCOMPARE(menu.geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
        menu.close();
    }

    // Without a compositor the clear corners of a see-through window show black: the popover's window keeps only
    // its rounded panel and arrow.
    void rowMenuPopoverKeepsItsShape()
    {
        QWidget row;
        row.resize(600, 200);
        auto* menu = new RowMenu({{QStringLiteral("Edit"), false, {}}, {QStringLiteral("Delete"), true, {}}}, &row);
        menu->move(300, 20);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(menu, Qt::LeftButton);
        QWidget* popup = menu->popup();
        QVERIFY(popup);
        const QRegion shape = popup->mask();
        QVERIFY(!shape.isEmpty());
        const int tipX = menu->mapToGlobal(QPoint(menu->width() / 2, 0)).x() - popup->pos().x();
        const int bottom = popup->height() - 1, right = popup->width() - 1;
        // The two lower corners are cut off by the panel's rounding, the other two points lie
        // beside the arrow. The checks after the loop make sure that the middle and the arrow are
        // kept, so a mask that is merely too small fails too.
        for (const QPoint corner : {QPoint(0, bottom), QPoint(right, bottom), QPoint(tipX - 30, 2), QPoint(tipX + 30, 2)})
            QVERIFY2(!shape.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(shape.contains(QPoint(popup->width() / 2, popup->height() / 2)));
        QVERIFY(shape.contains(QPoint(tipX, 4)));
        popup->close();
        QTRY_VERIFY(!menu->isOpen());
    }

    // An empty item list still gives a popup, only without entries, and it closes like any other.
    void rowMenuWithoutItemsStillOpens()
    {
        RowMenu menu;
        menu.show();
        QTest::mouseClick(&menu, Qt::LeftButton);
        QVERIFY(menu.isOpen());
        QVERIFY(menu.popup()->findChildren<PlainPress*>().isEmpty());
        menu.popup()->close(); // a click outside
        QTRY_VERIFY(!menu.isOpen());
    }

    // setText() must stay silent, or a form filling in its stored text would take that for typing;
    // each typed change reports the whole text.
    void textAreaReportsOnlyUserEdits()
    {
        PmTextArea area(120, true);
        area.show();
        QVERIFY(area.height() >= 120);
        QVERIFY(area.editor()->font().families().contains(QStringLiteral("Georgia")));
        QSignalSpy spy(&area, &PmTextArea::textEdited);
        area.setText(QStringLiteral("Resolved that"));
        QCOMPARE(spy.size(), 0);
        area.editor()->setFocus();
        // Keys insert at the cursor: left at the start, they would give " theResolved that".
        area.editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(area.editor(), QStringLiteral(" the"));
        QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Resolved that the"));
    }

    void emptyStateWrapsItsTextNarrow()
    {
        const QString text = QStringLiteral("Add the company's first board pack to collect the agenda, papers and "
                                            "resolutions in one place and publish them to the directors' portal.");
        PmEmpty empty(QStringLiteral("doc.text"), QStringLiteral("No board packs yet"), text);
        // No layout sizes this widget, so the test asks for the height at 900 wide itself and
        // falls back on the size hint when heightForWidth() gives nothing above 0.
        empty.resize(900, empty.heightForWidth(900) > 0 ? empty.heightForWidth(900) : empty.sizeHint().height());
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        KitText* sentence = nullptr;
        // The title may be a KitText as well, so the sentence is found by its wording.
        for (KitText* t : empty.findChildren<KitText*>())
            if (t->text() == text)
                sentence = t;
        QVERIFY(sentence);
        QVERIFY(sentence->width() <= 460);
        // One and a half line heights separates one line from two whatever the font: with lines of
        // 16 the limit is 24, between 16 and 32.
        QVERIFY(sentence->height() > QFontMetrics(sentence->font()).height() * 1.5); // wrapped
        const int centre = sentence->mapTo(&empty, sentence->rect().center()).x();
        // One pixel of slack, as an odd and an even width can't share an exact centre.
        QVERIFY(qAbs(centre - empty.rect().center().x()) <= 1);
    }

    void emptyStateKeepsEveryLine_data()
    {
        QTest::addColumn<QString>("text");
        // A lower bound, since the number of lines depends on the font in use.
        QTest::addColumn<int>("atLeastLines");
        QTest::newRow("two lines") << QStringLiteral("Collect the agenda, papers and resolutions of a board meeting in "
                                                     "one place and publish them to the portal.")
                                   << 2;
        QTest::newRow("four lines")
            << QStringLiteral("Collect the agenda, papers and resolutions of a board meeting in one place, share them "
                              "with the directors ahead of the meeting, record what they decide and publish the "
                              "signed minutes to the directors' portal once the chair has approved them.")
            << 4;
    }
    void emptyStateKeepsEveryLine()
    {
        // The sentence is capped at 460 wide inside a wider card: its height must be that of its lines at the width
        // it really gets, not at the card's.
        QFETCH(QString, text);
        QFETCH(int, atLeastLines);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* empty = new PmEmpty(QStringLiteral("doc.text"), QStringLiteral("No board packs yet"), text);
        column->addWidget(empty);
        // The stretch takes up the spare height of the 800, so the card isn't pulled taller than
        // it asks to be.
        column->addStretch(1);
        host.resize(1000, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        KitText* sentence = nullptr;
        for (KitText* t : empty->findChildren<KitText*>())
            if (t->text() == text)
                sentence = t;
        QVERIFY(sentence);
        // Guards the next check: a text that fitted on fewer lines would match its height without
        // testing the wrapping.
        QVERIFY(sentence->lineCountForWidth(sentence->width()) >= atLeastLines);
        QCOMPARE(sentence->height(), sentence->heightForWidth(sentence->width()));
    }

    // A kit shadow's blur counts design points: drawn at twice the pixels it blurs twice as many.
    void shadowBlurFollowsTheDevicePixelRatio()
    {
        QWidget card;
        card.resize(60, 40);
        auto* shadow = new KitShadow(Qt::black, 12, 2, &card);
        card.setGraphicsEffect(shadow);
        QCOMPARE(shadow->blurRadius(), pt(12));
        // 200 by 160 pixels at ratio 2 still measure 100 by 80 in the painter's units, so the card
        // at 20,20 fits as it does on the single pixmap.
        QPixmap doubled(QSize(100, 80) * 2);
        doubled.setDevicePixelRatio(2);
        doubled.fill(Qt::white);
        card.render(&doubled, QPoint(20, 20));
        QCOMPARE(shadow->blurRadius(), 2 * pt(12));
        QPixmap single(100, 80);
        single.fill(Qt::white);
        card.render(&single, QPoint(20, 20));
        // Back at ratio 1 the radius returns to pt(12): each drawing must work it out from the
        // base value, not from the radius the last one left.
        QCOMPARE(shadow->blurRadius(), pt(12));
    }
};

BOARDLYN_TEST(CardKitTest)
#include "CardKitTest.moc"
