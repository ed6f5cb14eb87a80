/*
 * Drives the dialog widgets with real clicks, keys and wheel events, then checks state, geometry
 * and painted pixels. Tests about opening and closing hand a dialog to a DeskDialogs and ask it
 * what is open; tests about placement also put a DeskDialogLayer on a real window and wait for the
 * event loop to settle the layout. ProbeForm stands in for a real form: its work suspends until a
 * test emits finish, so a test can look at the busy state and then choose success or failure. The
 * member m_dialogs is shared by the test functions, so it is closed after each one.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/SignalOrGone.h"
#include "platform/UserError.h"
#include "ui/DSDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/FormSheet.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A form whose apply waits for the test to say how it ends.
class ProbeForm : public FormSheet {
    Q_OBJECT
public:
    // The last two texts are the titles of the primary button: the first while the form is idle,
    // the second while apply runs. A click on that button goes through save(), the same path a
    // test takes when it calls save() itself.
    ProbeForm()
        : FormSheet(QStringLiteral("Rename"), std::nullopt, false, QStringLiteral("Save"),
                    QStringLiteral("Saving\u2026"))
    {
        field = new QLineEdit;
        addContent(field);
        addErrorLine();
        connect(primaryButton(), &PlainPress::clicked, this, &ProbeForm::save);
    }
    QLineEdit* field;
    int applies = 0;

    // As a form does from its button or from Return in a field.
    void save()
    {
        // canRun() has to be asked before apply() is called, because a QCoro task starts running
        // at the call, not when it is awaited. Without the check a second save during a run would
        // already have counted in applies.
        if (canRun())
            run(apply());
    }
    void allow(bool allowed)
    {
        // Changing the flag tells nobody, since ready() is only a getter. syncPrimary() must
        // follow it for the button to take on the new state.
        m_allowed = allowed;
        syncPrimary();
    }

signals:
    // Ends a waiting apply. The difference between a null and an empty text matters here:
    // QString() means success, while an empty but non-null text is a failure without words.
    void finish(const QString& failure);

protected:
    bool ready() const override { return m_allowed; }

private:
    bool m_allowed = true;

    // "throw" fails without words of its own; any other text fails with those words; a null text succeeds.
    QCoro::Task<> apply()
    {
        // Counted before the first suspension, so a test can read applies as soon as save()
        // returns.
        ++applies;
        // The form can be replaced and destroyed while the coroutine is suspended. This pointer
        // lives in the coroutine's own frame, so it can still be asked after the resume whether
        // the form exists.
        QPointer<ProbeForm> self(this);
        SignalOrGone<ProbeForm, const QString&> finished(this, &ProbeForm::finish);
        // An empty result of the wait turns into a null text and so takes the same quiet way out
        // as success; nothing is thrown for it.
        const QString failure = (co_await finished).value_or(QString());
        if (!self || failure.isNull())
            co_return;
        // Both throws leave through the task, and run() turns them into the form's error line.
        // Only UserError carries words meant for the user, which is why the two kinds are kept
        // apart.
        if (failure == QLatin1String("throw"))
            throw std::runtime_error("boom");
        throw UserError(failure);
    }
};
} // namespace

class DialogKitTest : public QObject {
    Q_OBJECT
    DeskDialogs m_dialogs;

private Q_SLOTS:
    // With animations off, the knob is at its end position as soon as a click returns, so tests
    // can compare exact values without waiting.
    void initTestCase() { Motion::setAnimationsEnabled(false); }
    // Runs after each test function and each data row, also after a failed check, so a dialog left
    // open cannot leak into the next one.
    void cleanup() { m_dialogs.close(); }

    // The spy's running count tells user changes from program changes: 1 and 2 after the two
    // clicks, still 2 after setOn(), then 3 after Space.
    void switchFlipsOncePerClick()
    {
        DSSwitch toggle(false);
        toggle.show();
        QSignalSpy spy(&toggle, &DSSwitch::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(toggle.isOn(), true);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(toggle.knobPosition(), 1.0);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(toggle.isOn(), false);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(toggle.knobPosition(), 0.0);
        // The caller's own change moves the knob without reporting back.
        toggle.setOn(true);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(toggle.knobPosition(), 1.0);
        // Keyboard: Space flips it once too.
        QTest::keyClick(&toggle, Qt::Key_Space);
        QCOMPARE(toggle.isOn(), false);
        QCOMPARE(spy.size(), 3);
    }

    void switchInDisabledParentIgnoresClicks()
    {
        QWidget host;
        auto* toggle = new DSSwitch(false, &host);
        host.show();
        // Disabling a widget in Qt disables its children too, so the switch is off limits without
        // having been disabled itself.
        host.setEnabled(false);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isOn(), false);
    }

    void disabledLineButtonIgnoresClicks_data()
    {
        QTest::addColumn<bool>("navy");
        QTest::newRow("plain") << false;
        QTest::newRow("navy") << true;
    }
    void disabledLineButtonIgnoresClicks()
    {
        QFETCH(bool, navy);
        LineButton button(QStringLiteral("Delete"), {.navy = navy});
        button.show();
        QSignalSpy spy(&button, &PlainPress::clicked);
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Return);
        QCOMPARE(spy.size(), 0);
        // The same button must answer again once enabled. This also shows that the spy was
        // connected, so the zero before it means something.
        button.setEnabled(true);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }

    void lineButtonSizes()
    {
        LineButton cancel(QStringLiteral("Cancel"), {.height = 40, .size = 15});
        QCOMPARE(cancel.height(), 40);
        LineButton withIcon(QStringLiteral("Cancel"), {.icon = DSIconName::close, .height = 40, .size = 15});
        // The icon adds its 16 points and the 8-point gap; without one the title stands alone.
        QCOMPARE(withIcon.sizeHint().width() - cancel.sizeHint().width(), 24);
        LineButton full(QStringLiteral("Go"), {.full = true});
        QCOMPARE(full.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // Wider sides add twice their difference.
        LineButton wide(QStringLiteral("Cancel"), {.height = 40, .size = 15, .padding = 18});
        // The sides count twice, so a difference of 4 means the default padding is 16: 2 * (18 -
        // 16) = 4.
        QCOMPARE(wide.sizeHint().width() - cancel.sizeHint().width(), 4);
    }

    void lineButtonDangerLooks_data()
    {
        QTest::addColumn<bool>("navy");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        // With danger set, navy selects the solid look, where ground and edge share one colour.
        // Without navy the ground is white and only the edge and the title are red.
        QTest::newRow("solid") << true << QColor(Palette::danger) << QColor(Palette::danger);
        QTest::newRow("outlined") << false << QColor(Palette::white) << QColor(Palette::edge::danger);
    }

    // The danger button is red where the plain and navy ones are ink: a red ground, or a pale red edge on white.
    void lineButtonDangerLooks()
    {
        QFETCH(bool, navy);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        LineButton button(QStringLiteral("Leave team"), {.navy = navy, .height = 40, .danger = true});
        button.resize(button.sizeHint());
        const QImage shot = button.grab().toImage();
        const int mid = button.height() / 2;
        // Halfway down, the left edge is clear of the corners. Column 0 is the edge itself, and
        // column 4 lies past it but still before the title, so it shows the bare ground.
        QCOMPARE(shot.pixelColor(4, mid), fill);
        QCOMPARE(shot.pixelColor(0, mid), edge);
        bool sawRed = false; // the title: white on the red ground, red on the white one
        // Glyph edges are blended with the ground, so most title pixels match neither colour
        // exactly. One fully covered pixel in the middle third of the button is enough.
        for (int x = button.width() / 3; x < 2 * button.width() / 3; ++x)
            sawRed = sawRed || shot.pixelColor(x, mid) == (navy ? QColor(Palette::white) : QColor(Palette::danger));
        QVERIFY(sawRed);
    }

    void closeButtonClosesThePresentedDialog()
    {
        auto* dialog = new DSDialog(QStringLiteral("Help"));
        dialog->setContent(new QWidget);
        QPointer<DSDialog> guard(dialog);
        m_dialogs.open(dialog);
        // No layer presents the dialog in this test, so it is shown by hand. m_dialogs still
        // tracks it, and the close button has to reach it there.
        dialog->show();
        QVERIFY(!dialog->backButton());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QVERIFY(!m_dialogs.isOpen());
    }

    void backButtonRunsOnBack()
    {
        int backs = 0;
        // Passing onBack is what brings up the back button; the dialog in the test before has none
        // and its backButton() is null.
        DSDialog dialog(QStringLiteral("Letterhead details"), {.onBack = [&] { ++backs; }});
        dialog.show();
        QVERIFY(dialog.backButton());
        QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
        QCOMPARE(backs, 1);
    }

    void dialogWidthAndTitleLines()
    {
        const QString longTitle = QStringLiteral("A very long dialog title that cannot possibly fit on a single line "
                                                 "of a dialog that is only four hundred and eighty points wide");
        DSDialog one(longTitle, {.width = 480, .titleLines = 1});
        DSDialog two(longTitle, {.width = 480, .titleLines = 2});
        one.show();
        two.show();
        QCOMPARE(one.width(), 480);
        // Lines are counted at the width the label really got in the dialog, so this checks the
        // limit on lines together with the layout around it.
        QCOMPARE(one.titleLabel()->lineCountForWidth(one.titleLabel()->width()), 1);
        QCOMPARE(two.titleLabel()->lineCountForWidth(two.titleLabel()->width()), 2);
        QVERIFY(two.titleLabel()->height() > one.titleLabel()->height());
        // The gap moves in steps and does not grow with its argument: 24 gives 18, while 28 and 30
        // both give 22.
        QCOMPARE(DSDialog::bodyGap(24), 18.0);
        QCOMPARE(DSDialog::bodyGap(28), 22.0);
        QCOMPARE(DSDialog::bodyGap(30), 22.0);
    }

    void presentedDialogMakesRoomForAllTitleLines_data()
    {
        QTest::addColumn<int>("titleLines");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void presentedDialogMakesRoomForAllTitleLines()
    {
        QFETCH(int, titleLines);
        // Locals are destroyed in reverse order, so dialogs has to come before window: it then
        // outlives the window whose layer was built on it.
        DeskDialogs dialogs;
        QWidget window;
        window.resize(900, 700);
        new DeskDialogLayer(&window, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* dialog = new DSDialog(QStringLiteral("A very long dialog title that cannot possibly fit on a single line "
                                                   "of a dialog that is only four hundred and eighty points wide"),
                                    {.width = 480, .titleLines = titleLines});
        auto* body = new QWidget;
        body->setFixedHeight(40);
        dialog->setContent(body);
        dialogs.open(dialog);
        QCoreApplication::processEvents();
        KitText* title = dialog->titleLabel();
        QCOMPARE(title->lineCountForWidth(title->width()), titleLines);
        // Every line shows, above the body.
        QCOMPARE(title->height(), title->heightForWidth(title->width()));
        // Both points are mapped into the dialog's coordinates, since title and body may have
        // different parents. The title's lower end may touch the body's top but not pass it.
        QVERIFY(title->mapTo(dialog, QPoint(0, title->height())).y() <= body->mapTo(dialog, QPoint(0, 0)).y());
        // visibleRegion() is clipped by the ancestors, so a full 40 means that the longer title
        // did not push part of the body out of view.
        QVERIFY(body->visibleRegion().boundingRect().height() == 40);
    }

    // The first time a dialog opens, its body is measured at the width it really gets: no scroll bar comes up and
    // its buttons show whole, also in a dialog that wraps its card (a dialog of several steps).
    void firstOpenShowsTheWholeBody_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("card on its own") << false;
        QTest::newRow("card in a holder") << true;
    }
    void firstOpenShowsTheWholeBody()
    {
        QFETCH(bool, held);
        DeskDialogs dialogs;
        QWidget window;
        window.resize(1380, 860);
        new DeskDialogLayer(&window, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString words = QStringLiteral("You're signed in, but your session couldn't be saved to the system "
                                             "keyring, so you'll need to sign in again next time.");
        auto* card = new DSDialog(QStringLiteral("Session not saved"), {.subtitle = words});
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        // The text is doubled so that it wraps over several lines, which makes its height depend
        // on the width. Measured at a wrong width, the body would come out too short or too tall.
        column->addWidget(kitWrapped(words + u' ' + words, Fonts::figtree(14), Palette::ink));
        auto* ok = new LineButton(QStringLiteral("OK"), {.navy = true, .height = 40, .size = 15});
        // The foot sits inside the body here, not in the card's own foot. If the body got too
        // little height, it would be this button that is cut off or scrolled away.
        column->addWidget(new DialogFoot({ok}));
        card->setContent(body);
        QWidget* dialog = card;
        if (held) {
            dialog = new QWidget;
            auto* holder = new QVBoxLayout(dialog);
            holder->setContentsMargins(0, 0, 0, 0);
            holder->addWidget(card);
        }
        dialogs.open(dialog);
        QTRY_VERIFY(ok->isVisible());
        QVERIFY(postedEventsHandled());
        QVERIFY(postedEventsHandled()); // the layer places the dialog again after its layout settles
        auto* scroll = card->findChild<FitScrollArea*>();
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QCOMPARE(ok->visibleRegion().boundingRect().size(), ok->size());
    }

    // A dialog never runs past the window: its body scrolls under the wheel while its title and buttons stay whole
    // and in view.
    void tallDialogScrollsAndKeepsItsButtons_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("form dialog") << false;
        QTest::newRow("company sheet") << true;
    }
    void tallDialogScrollsAndKeepsItsButtons()
    {
        QFETCH(bool, sheet);
        DeskDialogs dialogs;
        QWidget window;
        window.resize(900, 600);
        new DeskDialogLayer(&window, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tall = new QWidget;
        // Far taller than the 600 of the window, so the dialog can fit only by scrolling its body.
        tall->setMinimumHeight(1400);
        QWidget* dialog = nullptr;
        QWidget* title = nullptr;
        QWidget* button = nullptr;
        if (sheet) {
            auto* company = new PmSheet(QStringLiteral("Edit company details"));
            company->addContent(tall);
            auto* save = new LineButton(QStringLiteral("Save"));
            company->footer()->addWidget(save);
            dialog = company;
            // For the sheet the close button stands in for the title: it sits at the top and must
            // stay in view just as the title does.
            title = company->closeButton();
            button = save;
        } else {
            auto* frame = new DSDialog(QStringLiteral("Rename"));
            frame->setContent(tall);
            auto* save = new LineButton(QStringLiteral("Save"));
            frame->setFoot(new DialogFoot({save}));
            dialog = frame;
            title = frame->titleLabel();
            button = save;
        }
        dialogs.open(dialog);
        // The layer places the dialog through the event loop, so the check repeats until it fits.
        // On failure the message gives the height it had.
        QTRY_VERIFY2(window.rect().contains(dialog->geometry()), qPrintable(QString::number(dialog->height())));
        for (QWidget* shown : {title, button}) {
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->visibleRegion().boundingRect().size(), shown->size());
        }
        auto* scroll = dialog->findChild<FitScrollArea*>();
        QVERIFY(scroll);
        // A maximum above 0 means there is something to scroll; without it the wheel step below
        // could not move anything.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const QPointF at(10, 10);
        // An angle delta of -120 is one notch of a common mouse wheel, turned to scroll down.
        // sendEvent() delivers it at once, so the scroll bar's value can be read right after.
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QCOMPARE(button->visibleRegion().boundingRect().size(), button->size());
    }

    // A dialog that gets shorter (a shorter step, a form after an error) leaves none of its taller shadow on the
    // backdrop: read from what the window really shows, not from a fresh render.
    void shrinkingDialogLeavesNoShadowBehind()
    {
        DeskDialogs dialogs;
        QWidget window;
        window.resize(900, 760);
        window.setAutoFillBackground(true);
        new DeskDialogLayer(&window, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* card = new DSDialog(QStringLiteral("Add company"));
        auto* body = new QWidget;
        body->setFixedHeight(460);
        card->setContent(body);
        dialogs.open(card);
        QTRY_VERIFY(card->height() > 460);
        const QRect tall(card->mapTo(&window, QPoint(0, 0)), card->size());
        // A point just below the card's lower edge, at the middle of its width, where only the
        // shadow can darken the backdrop. It stays fixed while the card shrinks.
        const QPoint underTall(tall.center().x(), tall.bottom() + int(pt(DSDialog::kShadowDrop)));
        const auto shown = [&window](QPoint at) {
            return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
        };
        // The shadow shows under the tall card, darker than the bare backdrop in a corner.
        QTRY_VERIFY(shown(underTall).lightness() < shown(QPoint(4, 4)).lightness());

        // The body loses 400, and the card has to lose more than 300 before the test goes on,
        // which leaves some slack for the layout.
        body->setFixedHeight(60);
        QTRY_VERIFY(card->height() < tall.height() - 300);
        // The point must also lie beyond the reach of the smaller card's own shadow. Otherwise
        // darkness there could be right, and the comparison below would prove nothing.
        QVERIFY(!QRect(card->mapTo(&window, QPoint(0, 0)), card->size()).adjusted(0, 0, 0, int(pt(64))).contains(underTall));
        // The corner gives the colour of the bare backdrop. Screen contents follow a repaint with
        // some delay, so the comparison is retried.
        QTRY_COMPARE(shown(underTall), shown(QPoint(4, 4)));
    }

    void fieldBoxCentresOneLineAndTopsTaller_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("top");
        QTest::newRow("46 centres") << 46.0 << false;
        // Heights 46 and 46.5 both give a box of 46 whole pixels, yet the input differs: centred
        // it sits at (46 - 20) / 2 = 13, at the top it sits at 12. The choice therefore depends on
        // the height asked for, not on the rounded one.
        QTest::newRow("46.5 tops") << 46.5 << true;
        QTest::newRow("120 tops") << 120.0 << true;
    }
    void fieldBoxCentresOneLineAndTopsTaller()
    {
        QFETCH(qreal, height);
        QFETCH(bool, top);
        auto* input = new QLineEdit;
        input->setFixedHeight(20);
        FieldBox field(QStringLiteral("Name"), input, height);
        field.resize(300, field.sizeHint().height());
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QCOMPARE(field.box()->height(), int(height));
        if (top) {
            QCOMPARE(input->y(), 12);
        } else {
            QCOMPARE(input->y(), (field.box()->height() - 20) / 2);
        }
        QCOMPARE(input->x(), 14);
    }

    void fieldBoxDrawsOnlyItsOwnBorder_data()
    {
        QTest::addColumn<QWidget*>("input");
        QTest::addColumn<qreal>("height");
        // The casts are needed because the column is declared as QWidget*, and a test row must
        // stream exactly the declared type.
        QTest::newRow("line edit") << static_cast<QWidget*>(new QLineEdit(QStringLiteral("Board"))) << 46.0;
        QTest::newRow("text edit") << static_cast<QWidget*>(new QPlainTextEdit) << 120.0;
    }
    void fieldBoxDrawsOnlyItsOwnBorder()
    {
        // Inputs come with their own frames; inside the box only its white shows around the text.
        QFETCH(QWidget*, input);
        QFETCH(qreal, height);
        FieldBox field(QStringLiteral("Name"), input, height);
        field.resize(300, field.sizeHint().height());
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        const QImage box = field.box()->grab().toImage();
        const auto white = [&](int x, int y) {
            const QColor c = box.pixelColor(x, y);
            // Slightly off-white still passes, so small differences in rendering do not fail the
            // test, but a frame line does.
            return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
        };
        // The scan goes down a column near the right side and skips 3 pixels at each end, where
        // the box draws its own border. A frame around the input would cross this column as a
        // line.
        for (int y = 3; y < box.height() - 3; ++y)
            QVERIFY2(white(box.width() - 20, y), qPrintable(QStringLiteral("y %1").arg(y)));
        // The input starts at x 14, as the test before checks, so columns 3 to 15 cover the left
        // padding and the first two columns of the input, where its frame would be.
        for (int x = 3; x < 16; ++x)
            QVERIFY2(white(x, box.height() / 2), qPrintable(QStringLiteral("x %1").arg(x)));
    }

    void footPutsButtonsAtTheRight()
    {
        auto* ok = new LineButton(QStringLiteral("OK"));
        DialogFoot foot({ok});
        foot.resize(400, foot.sizeHint().height());
        foot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&foot));
        // QRect::right() is left + width - 1, so 399 means flush with the end of a foot 400 wide.
        QCOMPARE(ok->geometry().right(), 399);
        QCOMPARE(ok->y(), 14);
    }

    void formApplyRunsOnceAndKeepsTheFormOnFailure()
    {
        auto* form = new ProbeForm;
        QPointer<ProbeForm> guard(form);
        m_dialogs.open(form);
        form->show();
        form->field->setText(QStringLiteral("Board minutes"));

        // First run: the click starts apply, which then waits. From here until finish is emitted
        // the form is busy, its button is disabled and shows the busy title.
        QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
        QVERIFY(form->busy());
        QVERIFY(!form->primaryButton()->isEnabled());
        QCOMPARE(form->primaryButton()->title(), QStringLiteral("Saving\u2026"));
        QTest::mouseClick(form->primaryButton(), Qt::LeftButton); // ignored while running
        form->save(); // and so is Return in a field
        QCOMPARE(form->applies, 1);

        emit form->finish(QStringLiteral("That name is taken."));
        // The failure travels from the resumed coroutine through the task to the form, so the end
        // of the busy state is awaited, not expected at once.
        QTRY_VERIFY(!form->busy());
        QVERIFY(form->primaryButton()->isEnabled());
        QCOMPARE(form->errorText(), QStringLiteral("That name is taken."));
        QCOMPARE(form->field->text(), QStringLiteral("Board minutes"));
        // A failed apply leaves the form open with the typed text intact, so the user can correct
        // it and try again.
        QCOMPARE(m_dialogs.content(), form);

        form->save();
        QCOMPARE(form->errorText(), QString()); // cleared while it runs
        // Success closes the form. It may be destroyed from here on, so only m_dialogs is asked
        // afterwards.
        emit form->finish(QString());
        QTRY_VERIFY(!m_dialogs.isOpen());
    }

    void formFailureShowsTheErrorsOwnWords_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user error") << QStringLiteral("Only an owner can rename this pack.")
                                    << QStringLiteral("Only an owner can rename this pack.");
        // An empty literal is not null, so apply() does throw a UserError, only without text. The
        // form then falls back to the same general sentence as for an unknown exception.
        QTest::newRow("user error without words")
            << QStringLiteral("") << QStringLiteral("Something went wrong. Try again.");
        QTest::newRow("other error") << QStringLiteral("throw") << QStringLiteral("Something went wrong. Try again.");
    }

    void formFailureShowsTheErrorsOwnWords()
    {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        auto* form = new ProbeForm;
        m_dialogs.open(form);
        form->show();
        form->save();
        emit form->finish(failure);
        QTRY_VERIFY(!form->busy());
        QCOMPARE(form->errorText(), shown);
        QVERIFY(form->primaryButton()->isEnabled());
        QCOMPARE(m_dialogs.content(), form);
    }

    // A form closes itself when its work succeeds. Here another dialog has taken its place by
    // then, and that one must stay open.
    void lateSuccessLeavesANewerDialogOpen()
    {
        auto* form = new ProbeForm;
        QPointer<ProbeForm> guard(form);
        m_dialogs.open(form);
        form->show();
        form->save();
        // The user opens another dialog while the first one's work is still running.
        auto* other = new DSDialog(QStringLiteral("Other"));
        QPointer<DSDialog> otherGuard(other);
        m_dialogs.open(other);
        // Opening the other dialog may already have destroyed the form, in which case there is
        // nothing left to finish. Both outcomes are accepted.
        if (guard)
            emit guard->finish(QString());
        QVERIFY(postedEventsHandled()); // the first form's apply has finished by now
        QCOMPARE(m_dialogs.content(), other);
    }

    void cancelClosesWithoutApplying()
    {
        auto* form = new ProbeForm;
        m_dialogs.open(form);
        form->show();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(!m_dialogs.isOpen());
        // Reading the form after the close relies on closing not to delete it on the spot.
        QCOMPARE(form->applies, 0);
    }

    void applyNotAllowedIgnoresClicks()
    {
        ProbeForm form;
        form.show();
        form.allow(false);
        QVERIFY(!form.primaryButton()->isEnabled());
        QTest::mouseClick(form.primaryButton(), Qt::LeftButton);
        // Calls the way in that skips the button, so that canRun() is also tested and not just the
        // disabled button.
        form.save();
        QCOMPARE(form.applies, 0);
    }
};

// The generated moc code has to be included after the classes, because they use Q_OBJECT and are
// defined in a .cpp.
BOARDLYN_TEST(DialogKitTest)
#include "DialogKitTest.moc"
