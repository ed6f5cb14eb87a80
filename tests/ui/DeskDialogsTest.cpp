#include "ui/DeskDialogs.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "ui/ColumnScroll.h"
#include "ui/DeskDialogLayer.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A dialog of a fixed size with a caption and two fields.
QWidget* makeDialog(const QString& name, QSize size = {300, 200})
{
    auto* dialog = new QWidget;
    dialog->setObjectName(name);
    dialog->setFixedSize(size);
    dialog->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(dialog);
    auto* caption = new QLabel(name, dialog);
    caption->setObjectName(QStringLiteral("caption"));
    column->addWidget(caption);
    auto* first = new QLineEdit(dialog);
    first->setObjectName(QStringLiteral("first"));
    auto* second = new QLineEdit(dialog);
    second->setObjectName(QStringLiteral("second"));
    column->addWidget(first);
    column->addWidget(second);
    return dialog;
}

// A page (800 × 600) with a button and a field, under a layer of its own presenter.
struct DialogPage {
    DeskDialogs dialogs; // outlives the window and its layer
    QWidget window;
    QPushButton* button;
    QLineEdit* field;
    DeskDialogLayer* layer;
    DialogPage()
    {
        window.resize(800, 600);
        button = new QPushButton(QStringLiteral("Page button"), &window);
        button->setGeometry(20, 20, 120, 30);
        field = new QLineEdit(&window);
        field->setGeometry(20, 60, 200, 30);
        layer = new DeskDialogLayer(&window, dialogs);
        window.show();
        window.activateWindow();
    }
    QWidget* shown() const { return layer->dialog(); }
};

} // namespace

class DeskDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Motion::setAnimationsEnabled(false); }
    void cleanup() { Motion::setAnimationsEnabled(true); }

    void withNoDialogThePageGetsClicksAndKeys()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QVERIFY(!page.layer->isVisible());
        QSignalSpy clicks(page.button, &QPushButton::clicked);
        QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 35));
        QCOMPARE(clicks.count(), 1);
        page.field->setFocus();
        QTest::keyClicks(page.field, QStringLiteral("abc"));
        QTest::keyClick(page.field, Qt::Key_Escape);
        QCOMPARE(page.field->text(), QStringLiteral("abc"));
    }

    void openShowsTheDialogCentredOverABackdrop()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QWidget* dialog = makeDialog(QStringLiteral("A"));
        const DeskDialogs::Token token = page.dialogs.open(dialog);
        QVERIFY(token != DeskDialogs::kNoDialog);
        QVERIFY(page.layer->isVisible());
        QCOMPARE(page.layer->geometry(), page.window.rect());
        QCOMPARE(page.shown(), dialog);
        QCOMPARE(dialog->parentWidget(), page.layer);
        QCOMPARE(dialog->geometry(), QRect(250, 200, 300, 200));
        // The backdrop is ink at 45 % over the page.
        const QImage image = page.window.grab().toImage();
        const QColor backdrop(image.pixel(700, 550));
        const QColor bg = page.window.palette().color(QPalette::Window);
        auto mix = [](int ink, int under) { return qRound(ink * 0.45 + under * 0.55); };
        QVERIFY2(std::abs(backdrop.red() - mix(Palette::ink.red(), bg.red())) <= 2, qPrintable(backdrop.name()));
        QVERIFY(std::abs(backdrop.blue() - mix(Palette::ink.blue(), bg.blue())) <= 2);

        // Keeps following the window's size.
        page.window.resize(1000, 700);
        QCOMPARE(page.layer->geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(dialog->geometry(), QRect(350, 250, 300, 200));
    }

    void backdropClickClosesButClicksInsideDoNot()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QSignalSpy pageClicks(page.button, &QPushButton::clicked);
        QPointer<QWidget> dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);

        // On the caption (a label that leaves the press alone) and the dialog's bare background.
        QLabel* caption = dialog->findChild<QLabel*>(QStringLiteral("caption"));
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(290, 190));
        QVERIFY(page.dialogs.isOpen());
        // A press inside that ends on the backdrop (selecting text, say) is no click on the backdrop.
        QTest::mousePress(page.layer, Qt::LeftButton, {}, dialog->geometry().center());
        QTest::mouseRelease(page.layer, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(page.dialogs.isOpen());

        // The page button lies under the backdrop: the click closes the dialog and never reaches the button.
        QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 35));
        QVERIFY(!page.dialogs.isOpen());
        QCOMPARE(pageClicks.count(), 0);
        QVERIFY(!page.layer->isVisible());
        QTRY_VERIFY(dialog.isNull());
        // And now the page answers again.
        QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 35));
        QCOMPARE(pageClicks.count(), 1);
    }

    void escapeClosesFromAnyFocusedWidget()
    {
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        page.field->setFocus();
        QCOMPARE(QApplication::focusWidget(), page.field);
        QWidget* dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);
        auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("first"));
        first->setFocus();
        QTest::keyClicks(first, QStringLiteral("typed"));
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(!page.dialogs.isOpen());
        QVERIFY(!page.layer->isVisible());
        // Focus goes back to where it was before the dialog.
        QCOMPARE(QApplication::focusWidget(), page.field);

        // With focus on the layer itself (a dialog with nothing focusable focused).
        page.dialogs.open(makeDialog(QStringLiteral("B")));
        QVERIFY(page.layer->hasFocus());
        QTest::keyClick(page.layer, Qt::Key_Escape);
        QVERIFY(!page.dialogs.isOpen());
    }

    // A dialog gives the focus back to the press that opened it, pressed by the key or by the mouse, not to the field
    // beside the page that had it, and Esc closing it shows it ringed; that press gone, to the part of the page that
    // held it.
    void theFocusGoesBackToTheOpener_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("openerGoes");
        QTest::addColumn<bool>("onReply"); // opens a turn of the event loop later, the user back in the field meanwhile
        QTest::newRow("pressed by the key") << false << false << false;
        QTest::newRow("pressed by the mouse") << true << false << false;
        QTest::newRow("pressed by the mouse, gone while open") << true << true << false;
        QTest::newRow("pressed by the key, gone while open") << false << true << false;
        QTest::newRow("pressed by the mouse, opened on a reply") << true << false << true;
        QTest::newRow("pressed by the key, opened on a reply") << false << false << true;
    }
    void theFocusGoesBackToTheOpener()
    {
        QFETCH(bool, byMouse);
        QFETCH(bool, openerGoes);
        QFETCH(bool, onReply);
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        auto* part = new QWidget(&page.window);
        part->setObjectName(QStringLiteral("part"));
        part->setGeometry(300, 20, 200, 60);
        auto* row = new QWidget(part);
        row->setGeometry(0, 0, 200, 60);
        QPointer<PlainPress> opener = new PlainPress(row);
        opener->setGeometry(10, 10, 100, 30);
        QObject::connect(opener, &PlainPress::clicked, &page.dialogs, [&page, onReply] {
            if (!onReply) {
                page.dialogs.open(makeDialog(QStringLiteral("A")));
                return;
            }
            const DeskDialogs::Request asked = page.dialogs.request();
            QTimer::singleShot(0, &page.dialogs,
                               [&page, asked] { page.dialogs.open(makeDialog(QStringLiteral("A")), asked); });
        });
        part->show();
        page.layer->raise();
        page.field->setFocus(); // the field stands for the Ask dock beside the page
        QTRY_COMPARE(QApplication::focusWidget(), page.field);
        if (byMouse) {
            QTest::mouseClick(opener, Qt::LeftButton);
            QVERIFY(!opener->showsFocus());
        } else {
            opener->setFocus(Qt::TabFocusReason);
            QTest::keyClick(opener, Qt::Key_Space);
        }
        if (onReply) {
            QVERIFY(!page.dialogs.isOpen());
            QTest::mouseClick(page.field, Qt::LeftButton);
            QTRY_VERIFY(page.dialogs.isOpen());
        }
        QVERIFY(page.dialogs.isOpen());
        if (openerGoes)
            delete row;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!page.dialogs.isOpen());
        QCOMPARE(QApplication::focusWidget(), openerGoes ? part : static_cast<QWidget*>(opener.data()));
        if (!openerGoes)
            QVERIFY(opener->showsFocus());
    }

    // The opener gone with its row, the focus waits in the list that held it, taller than the view: the page stays
    // where the user had scrolled it rather than jumping to the list's middle.
    void aListTakingTheFocusBackLeavesThePageWhereItWas()
    {
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        auto* area = new QScrollArea(&page.window);
        area->setGeometry(300, 100, 400, 400);
        QWidget* body = columnScrollBody(area, Palette::canvas);
        auto* column = new QVBoxLayout(body);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("list"));
        auto* rows = new QVBoxLayout(list);
        QList<QPushButton*> buttons;
        for (int i = 0; i < 60; ++i) {
            buttons.append(new QPushButton(QStringLiteral("Row %1").arg(i)));
            rows->addWidget(buttons.last());
        }
        column->addWidget(list);
        area->setWidget(body);
        area->show();
        page.layer->raise();
        QVERIFY(list->sizeHint().height() > 3 * area->viewport()->height());
        QPushButton* opener = buttons.at(12);
        QObject::connect(opener, &QPushButton::clicked, &page.dialogs,
                         [&page] { page.dialogs.open(makeDialog(QStringLiteral("A"))); });
        opener->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
        const int scrolled = area->verticalScrollBar()->value();
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(page.dialogs.isOpen());
        delete opener;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!page.dialogs.isOpen());
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(postedEventsHandled()); // what the focus change queued has run
        QCOMPARE(area->verticalScrollBar()->value(), scrolled);
        // A control the keys then reach is scrolled to as before.
        QTest::keyClick(list, Qt::Key_Tab);
        QPushButton* next = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(next && list->isAncestorOf(next));
        QTRY_VERIFY(area->viewport()->rect().contains(QRect(next->mapTo(area->viewport(), QPoint()), next->size())));
    }

    // A layer holding the focus (a dialog with nothing focusable) once heard of its own focus going as it was
    // destroyed, which stopped the program as the window closed.
    void aLayerHoldingTheFocusGoesQuietly()
    {
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        page.dialogs.open(makeDialog(QStringLiteral("B")));
        QVERIFY(page.layer->hasFocus());
        delete page.layer;
        QVERIFY(!page.dialogs.isOpen());
        QVERIFY(!page.window.findChild<DeskDialogLayer*>());
    }

    void replacingDropsTheFirstForGood()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QPointer<QWidget> first = makeDialog(QStringLiteral("A"));
        QPointer<QWidget> second = makeDialog(QStringLiteral("B"), {400, 100});
        page.dialogs.open(first);
        page.dialogs.open(second);
        QCOMPARE(page.shown(), second.data());
        QCOMPARE(second->geometry(), QRect(200, 250, 400, 100));
        QTRY_VERIFY(first.isNull());
        QVERIFY(page.layer->isVisible());
        QTest::keyClick(page.layer, Qt::Key_Escape);
        QVERIFY(!page.dialogs.isOpen());
        QVERIFY(!page.layer->isVisible());
        QTRY_VERIFY(second.isNull());
        QCOMPARE(page.shown(), nullptr);
    }

    void staleCompletionLeavesTheNewerDialogAlone()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        const DeskDialogs::Token saving = page.dialogs.open(makeDialog(QStringLiteral("A")));
        // While A's save runs, the user opens B and starts typing.
        QWidget* b = makeDialog(QStringLiteral("B"));
        const DeskDialogs::Token typing = page.dialogs.open(b);
        auto* field = b->findChild<QLineEdit*>(QStringLiteral("first"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("half a sentence"));
        // A's save finishes: it must not close B.
        QVERIFY(!page.dialogs.closeIf(saving));
        QCOMPARE(page.shown(), b);
        QCOMPARE(field->text(), QStringLiteral("half a sentence"));
        QCOMPARE(page.dialogs.currentToken(), typing);
        // B's own completion closes it; after that its token is stale too.
        QVERIFY(page.dialogs.closeIf(typing));
        QVERIFY(!page.dialogs.isOpen());
        QVERIFY(!page.dialogs.closeIf(typing));
        QVERIFY(!page.dialogs.closeIf(DeskDialogs::kNoDialog));
        // A dialog closed by the user leaves its token stale as well.
        const DeskDialogs::Token c = page.dialogs.open(makeDialog(QStringLiteral("C")));
        page.dialogs.close();
        const DeskDialogs::Token d = page.dialogs.open(makeDialog(QStringLiteral("D")));
        QVERIFY(!page.dialogs.closeIf(c));
        QVERIFY(page.dialogs.closeIf(d));
    }

    void tabStaysInsideTheDialog()
    {
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        QWidget* dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);
        auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("first"));
        auto* second = dialog->findChild<QLineEdit*>(QStringLiteral("second"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), second);
        // Page code that grabs focus behind the backdrop loses it to the dialog's layer.
        page.field->setFocus();
        QVERIFY(QApplication::focusWidget() != page.field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(page.field->text(), QString());
    }

    void oversizedDialogKeepsItsSize()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QWidget* dialog = makeDialog(QStringLiteral("Big"), {900, 640});
        page.dialogs.open(dialog);
        QCOMPARE(dialog->size(), QSize(900, 640));
        QCOMPARE(dialog->geometry().center(), page.layer->rect().center());
    }

    void aLayerTakenIntoAWindowCoversItAndFollowsItsSize()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QWidget* dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);
        QWidget window;
        window.resize(1200, 800);
        page.layer->setHost(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(page.layer->parentWidget(), &window);
        QVERIFY(page.layer->isVisible());
        QCOMPARE(page.layer->geometry(), window.rect());
        QCOMPARE(dialog->geometry(), QRect(450, 300, 300, 200));
        // The page's size no longer moves it; the window's does.
        page.window.resize(500, 400);
        QCOMPARE(page.layer->geometry(), window.rect());
        window.resize(1000, 700);
        QCOMPARE(page.layer->geometry(), QRect(0, 0, 1000, 700));
        QCOMPARE(dialog->geometry(), QRect(350, 250, 300, 200));
    }

    // A layer that goes while the user types in its dialog (its window closing down as the program quits) takes the
    // dialog with it cleanly.
    void aLayerGoneWithFocusInItsDialogClosesIt()
    {
        DialogPage page;
        QTRY_COMPARE(QApplication::activeWindow(), &page.window);
        QPointer<QWidget> dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);
        auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("first"));
        first->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);
        delete page.layer;
        QVERIFY(!dialog);
        QVERIFY(!page.dialogs.isOpen());
    }

    void dialogDeletedElsewhereCountsAsClosed()
    {
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QWidget* dialog = makeDialog(QStringLiteral("A"));
        page.dialogs.open(dialog);
        delete dialog;
        QVERIFY(!page.dialogs.isOpen());
        QVERIFY(!page.layer->isVisible());
    }

    void fadesInAndOutButReplacesAtOnce()
    {
        Motion::setAnimationsEnabled(true);
        DialogPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        page.dialogs.open(makeDialog(QStringLiteral("A")));
        QVERIFY(page.layer->isVisible());
        QVERIFY(page.layer->isFading());
        QTRY_VERIFY_WITH_TIMEOUT(!page.layer->isFading(), 1000);
        QVERIFY(page.layer->graphicsEffect() == nullptr);

        page.dialogs.open(makeDialog(QStringLiteral("B")));
        QVERIFY(!page.layer->isFading()); // a replacement swaps without a fade

        page.dialogs.close();
        QVERIFY(page.layer->isVisible()); // still fading out
        QVERIFY(page.layer->isFading());
        QCOMPARE(page.shown(), nullptr);
        // The fading layer already lets nothing through twice: a second Escape is harmless.
        QTest::keyClick(page.layer, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!page.layer->isVisible(), 1000);

        // Opened and closed within one turn of the event loop: nothing is left showing.
        page.dialogs.open(makeDialog(QStringLiteral("C")));
        page.dialogs.close();
        QTRY_VERIFY_WITH_TIMEOUT(!page.layer->isVisible(), 1000);
        QVERIFY(!page.dialogs.isOpen());
    }
};

BOARDLYN_TEST(DeskDialogsTest)
#include "DeskDialogsTest.moc"
