/*
 * Drives a press control with simulated mouse, key, focus and accessibility input, then checks the
 * state it reports, the clicked signals it sends and the pixels it shows. Each test builds its own
 * white window on the stack, and the controls are destroyed with it. Colour checks grab the whole
 * window and read one pixel, which is why the backgrounds are plain white and painted content is
 * solid ink. A signal spy counts from its creation on, so the expected count carries through the
 * later steps of a test.
 */
#include "TestRegistry.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// A press control painted as a solid ink block, on a white window.
class Block : public PlainPress {
public:
    using PlainPress::PlainPress;

protected:
    void paintContent(QPainter& painter) override { painter.fillRect(rect(), Palette::ink); }
};

// Takes a point in the window's own coordinates. The grab renders the children too, so the pixel
// holds the control blended over the white behind it. Building the colour from a plain pixel value
// ignores alpha, so it can be compared exactly with an opaque white.
QColor shownColour(QWidget* window, QPoint at)
{
    return QColor(window->grab().toImage().pixel(at));
}

// ink at `opacity` over white.
QColor inkOverWhite(qreal opacity)
{
    // Each channel is blended on its own and rounded to the nearest integer: a channel of 40 at
    // 0.75 gives 30 + 63.75 = 93.75, so 94, and a channel of 0 gives 64.
    auto mix = [&](int c) { return qRound(c * opacity + 255 * (1 - opacity)); };
    return QColor(mix(Palette::ink.red()), mix(Palette::ink.green()), mix(Palette::ink.blue()));
}

// Lets each channel differ by up to 2, since the painter's blending may round differently from the
// arithmetic in inkOverWhite: 94 against 96 passes, 94 against 97 does not.
bool close(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

struct Window {
    QWidget root;
    Window()
    {
        // A fixed white base, whatever the platform theme, is what makes inkOverWhite and the
        // exact white comparisons hold.
        root.setAutoFillBackground(true);
        QPalette p = root.palette();
        p.setColor(QPalette::Window, Qt::white);
        root.setPalette(p);
        root.resize(300, 120);
    }
};

// One block near the top left of a shown window.
struct BlockWindow : Window {
    // The base part, with root in it, is built before this initializer runs, so the parent pointer
    // is valid here; root then owns the block.
    Block* block = new Block(&root);
    BlockWindow()
    {
        // The block covers x 20 to 119 and y 20 to 59, so its local point (50, 20) is (70, 40) in
        // the window. Tests press at the first and read colour at the second.
        block->setGeometry(20, 20, 100, 40);
        root.show();
    }
};

} // namespace

class PlainPressTest : public QObject {
    Q_OBJECT
private slots:
    void paintedContentIsThreeQuartersWhileHeld()
    {
        BlockWindow w;
        Block* block = w.block;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy clicks(block, &PlainPress::clicked);

        QVERIFY(close(shownColour(&w.root, {70, 40}), Palette::ink));
        QTest::mousePress(block, Qt::LeftButton, {}, {50, 20});
        QVERIFY(block->isPressed());
        QCOMPARE(block->contentOpacity(), 0.75);
        QVERIFY2(close(shownColour(&w.root, {70, 40}), inkOverWhite(0.75)),
                 qPrintable(shownColour(&w.root, {70, 40}).name()));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseRelease(block, Qt::LeftButton, {}, {50, 20});
        QVERIFY(!block->isPressed());
        QVERIFY(close(shownColour(&w.root, {70, 40}), Palette::ink));
        QCOMPARE(clicks.count(), 1);
    }

    void childLabelFadesAndTheGapBetweenWordsClicks()
    {
        Window w;
        auto* press = new PlainPress(&w.root);
        auto* row = new QHBoxLayout(press);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(40);
        auto* first = new QLabel(QStringLiteral("Save"), press);
        auto* second = new QLabel(QStringLiteral("draft"), press);
        for (QLabel* label : {first, second}) {
            label->setAutoFillBackground(true);
            QPalette p = label->palette();
            p.setColor(QPalette::Window, Palette::ink);
            label->setPalette(p);
        }
        row->addWidget(first);
        row->addWidget(second);
        press->setGeometry(10, 10, 260, 40);
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy clicks(press, &PlainPress::clicked);

        // Press on a label: the press still belongs to the control, and the label shows faded.
        const QPoint onLabel = first->geometry().center();
        // Events sent to the top-level window are routed by Qt to the widget under the point, as
        // with a real mouse. Sent straight to the press control, they would skip the label and
        // prove nothing about it.
        QWindow* window = w.root.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, press->mapTo(&w.root, onLabel));
        QVERIFY(press->isPressed());
        const QPoint labelInRoot = press->mapTo(&w.root, QPoint(first->geometry().left() + 1, first->geometry().top() + 1));
        QVERIFY2(close(shownColour(&w.root, labelInRoot), inkOverWhite(0.75)), qPrintable(shownColour(&w.root, labelInRoot).name()));
        QTest::mouseRelease(window, Qt::LeftButton, {}, press->mapTo(&w.root, onLabel));
        QVERIFY(close(shownColour(&w.root, labelInRoot), Palette::ink));
        QCOMPARE(clicks.count(), 1);

        // A click in the empty space between the words counts too.
        const QPoint gap((first->geometry().right() + second->geometry().left()) / 2, first->geometry().center().y());
        // right() is the last pixel inside a rectangle, so edges at 100 and 141 give a midpoint of
        // 120, inside the 40 pixel gap. On a label the click would only repeat the case above.
        QVERIFY(!first->geometry().contains(gap) && !second->geometry().contains(gap));
        QTest::mouseClick(window, Qt::LeftButton, {}, press->mapTo(&w.root, gap));
        QCOMPARE(clicks.count(), 2);
    }

    void dragOffCancelsAndDisabledIgnores()
    {
        BlockWindow w;
        Block* block = w.block;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy clicks(block, &PlainPress::clicked);

        QTest::mousePress(block, Qt::LeftButton, {}, {50, 20});
        // x = 200 lies beyond the block's last column, 99, so the pressed state must drop; coming
        // back to 60 with the button still down must restore it.
        QTest::mouseMove(block, {200, 20});
        QVERIFY(!block->isPressed());
        QTest::mouseMove(block, {60, 20});
        QVERIFY(block->isPressed());
        QTest::mouseMove(block, {200, 20});
        QTest::mouseRelease(block, Qt::LeftButton, {}, {200, 20});
        QCOMPARE(clicks.count(), 0);

        block->setEnabled(false);
        // Sent through the window, so Qt itself handles a click over a disabled widget; the
        // click() call after it covers the programmatic route. Neither may raise the count.
        QTest::mouseClick(w.root.windowHandle(), Qt::LeftButton, {}, {70, 40});
        block->click();
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!block->isPressed());
        QCOMPARE(block->cursor().shape(), Qt::ArrowCursor);
        block->setEnabled(true);
        QCOMPARE(block->cursor().shape(), Qt::PointingHandCursor);
    }

    void keyboardActivatesOnRelease_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void keyboardActivatesOnRelease()
    {
        QFETCH(int, key);
        BlockWindow w;
        Block* block = w.block;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        w.root.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w.root);
        // Focus the window gave on activation shows no ring; focus from Tab does.
        block->clearFocus();
        // Setting focus on a widget that already has it sends no focus event, so without the clear
        // above the Tab reason might never reach the block.
        block->setFocus(Qt::TabFocusReason);
        QVERIFY(block->showsFocus());
        QSignalSpy clicks(block, &PlainPress::clicked);
        QTest::keyPress(block, Qt::Key(key));
        QVERIFY(block->isPressed());
        QCOMPARE(clicks.count(), 0);
        QTest::keyRelease(block, Qt::Key(key));
        QVERIFY(!block->isPressed());
        QCOMPARE(clicks.count(), 1);
    }

    void hoverAndAccessibility()
    {
        BlockWindow w;
        Block* block = w.block;
        block->setAccessibleName(QStringLiteral("Save"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QCOMPARE(block->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w.root.cursor().shape(), Qt::ArrowCursor); // the hand belongs to the control only

        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(block);
        QVERIFY(a11y);
        QCOMPARE(a11y->role(), QAccessible::Button);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Save"));
        QSignalSpy clicks(block, &PlainPress::clicked);
        a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 1);
        block->setAccessibleRole(QAccessible::Link);
        // Read through the interface obtained before the change, so the role has to be looked up
        // on each call, not fixed when the interface was made.
        QCOMPARE(a11y->role(), QAccessible::Link);
    }

    // A subclass that paints only its content still shows the ring once Tab lands on it, and only then.
    void baseDrawsTheFocusRingFromTheKeyboard()
    {
        Window w;
        auto* plain = new PlainPress(&w.root); // paints nothing of its own
        plain->setGeometry(20, 20, 100, 40);
        auto* before = new PlainPress(&w.root);
        before->setGeometry(150, 20, 40, 40);
        QWidget::setTabOrder(before, plain);
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        const QPoint edge(21, 40); // on the ring's line at the left edge
        QCOMPARE(shownColour(&w.root, edge), QColor(Qt::white));
        plain->setFocus(Qt::MouseFocusReason);
        QCOMPARE(shownColour(&w.root, edge), QColor(Qt::white)); // a click shows no ring
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(plain->hasFocus());
        QVERIFY(plain->showsFocus());
        // White has equal blue and red, so without a ring this compares 255 with 295 and fails.
        // The margin of 40 asks for a clearly blue line without tying the test to one exact shade.
        QVERIFY(shownColour(&w.root, edge).blue() > shownColour(&w.root, edge).red() + 40);
        QCOMPARE(shownColour(&w.root, QPoint(70, 40)), QColor(Qt::white)); // the ring, not a fill
    }

    // The ring is for focus the user moved with the keyboard. A page giving way to another (Qt hands the focus of
    // a hidden widget on with the Tab reason) shows none where the focus lands; Tab does; a click anywhere takes it
    // away again while the focus stays.
    void onlyTheKeyboardShowsTheRing()
    {
        Window w;
        w.root.resize(300, 200);
        auto* page = new QWidget(&w.root);
        page->setGeometry(0, 0, 300, 60);
        auto* field = new QLineEdit(page);
        field->setGeometry(10, 10, 200, 30);
        auto* landing = new PlainPress(&w.root);
        landing->setGeometry(20, 80, 100, 40);
        auto* other = new PlainPress(&w.root);
        other->setGeometry(150, 80, 100, 40);
        // The chain field, landing, other decides where focus goes when the page is hidden, and
        // lets Tab and Backtab step between the two controls.
        QWidget::setTabOrder(field, landing);
        QWidget::setTabOrder(landing, other);
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        w.root.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w.root);
        const QPoint edge(21, 100); // on the ring's line at the landing control's left edge
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());

        // Hiding the page hides the focused field, so Qt passes the focus to the next stop in the
        // chain, landing, without a key being pressed.
        page->hide();
        QVERIFY(landing->hasFocus());
        QVERIFY(!landing->showsFocus());
        QCOMPARE(shownColour(&w.root, edge), QColor(Qt::white));

        QTest::keyClick(landing, Qt::Key_Tab);
        QVERIFY(other->showsFocus());
        QTest::keyClick(other, Qt::Key_Backtab);
        QVERIFY(landing->showsFocus());
        QVERIFY(shownColour(&w.root, edge).blue() > shownColour(&w.root, edge).red() + 40);

        // The point lies on bare window, left of and below both controls, so the click lands on
        // neither and the focus is expected to stay.
        QTest::mouseClick(&w.root, Qt::LeftButton, {}, QPoint(5, 190));
        QVERIFY(landing->hasFocus());
        QVERIFY(!landing->showsFocus());
        QCOMPARE(shownColour(&w.root, edge), QColor(Qt::white));
    }

    // A press control with no name of its own is named by the texts it shows, else by its tooltip.
    void unnamedControlTakesItsNameFromWhatItShows()
    {
        Window w;
        auto* row = new PlainPress(&w.root);
        auto* line = new QHBoxLayout(row);
        line->addWidget(kitLine(QStringLiteral("Anti-bribery policy"), Fonts::figtree(14), Palette::ink));
        line->addWidget(kitLine(QStringLiteral("Adopted"), Fonts::figtree(12), Palette::muted));
        auto* hidden = kitLine(QStringLiteral("Draft"), Fonts::figtree(12), Palette::muted);
        line->addWidget(hidden);
        // The row's name is expected to join just the two visible texts with a comma, so this
        // hidden one must not add "Draft".
        hidden->hide();
        auto* icon = new PlainPress(&w.root);
        icon->setToolTip(QStringLiteral("More"));
        w.root.show();
        QAccessibleInterface* rowA11y = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(rowA11y->text(QAccessible::Name), QStringLiteral("Anti-bribery policy, Adopted"));
        QCOMPARE(QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name), QStringLiteral("More"));
        row->setAccessibleName(QStringLiteral("Open the anti-bribery policy"));
        QCOMPARE(rowA11y->text(QAccessible::Name), QStringLiteral("Open the anti-bribery policy"));

        // Drawn text reads as a label with its text as its name.
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(hidden);
        QCOMPARE(text->role(), QAccessible::StaticText);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Draft"));
    }
};

BOARDLYN_TEST(PlainPressTest)
#include "PlainPressTest.moc"
