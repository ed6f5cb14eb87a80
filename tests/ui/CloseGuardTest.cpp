/*
 * Checks that a dialog holding unsaved text can't be closed or replaced without a question, and
 * that a dialog with nothing to lose goes at once. GuardedPage sets up presenter, window, layer
 * and guarded sheet; make() performs one closing gesture on it. The main test makes the same
 * gesture twice on one page, first keeping the text and then discarding it, so the second round
 * also shows that a refused close leaves the guard in place. Closing by the sheet's own token and
 * ending the session must pass the guard by.
 */
#include "TestRegistry.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/DialogClose.h"
#include "ui/LineButton.h"
#include "ui/Motion.h"
#include "ui/PmButton.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {

// A window under a layer, showing a sheet whose unsaved text is guarded.
struct GuardedPage {
    // Declared before the window so that it is destroyed after it: the layer built on that window
    // was handed this presenter.
    DeskDialogs dialogs;
    QWidget window;
    DeskDialogLayer* layer;
    // Turns null when the sheet is deleted, which is how the tests see that it is really gone.
    QPointer<DSDialog> sheet;
    QPointer<QLineEdit> field;
    PmButton* cancel;
    DeskDialogs::Token token;
    explicit GuardedPage(const QString& typed)
    {
        window.resize(800, 600);
        layer = new DeskDialogLayer(&window, dialogs);
        window.show();
        window.activateWindow();
        sheet = new DSDialog(QStringLiteral("Conflicts of interest"));
        field = new QLineEdit;
        sheet->setContent(field);
        cancel = new PmButton(QStringLiteral("Cancel"));
        QObject::connect(cancel, &PlainPress::clicked, sheet, [this] { closePresentedDialog(sheet); });
        sheet->setFoot(new DialogFoot({cancel}));
        token = dialogs.open(sheet);
        QLineEdit* f = field;
        // The condition is asked at closing time, not stored as an answer: it is set while the
        // field is still empty, and the text put in on the next line counts all the same. It holds
        // a plain pointer to the field, so it may be called only while the field lives.
        dialogs.guardClose(token, [f] { return !f->text().isEmpty(); }, QStringLiteral("Discard your changes?"),
                           QStringLiteral("Discard"));
        field->setText(typed);
    }
    // Null unless a question is what the presenter shows at the moment.
    ConfirmDialog* question() const { return qobject_cast<ConfirmDialog*>(dialogs.content()); }
};

enum class Gesture { Escape, Backdrop, CloseButton, CancelButton, ReplacingOpen, CloseThen };

} // namespace
// Lets the enum be a test data column. The macro has to stand at global scope, so the unnamed
// namespace ends before it.
Q_DECLARE_METATYPE(Gesture)

class CloseGuardTest : public QObject {
    Q_OBJECT

    // Makes the gesture; returns the dialog a replacing open brings (null otherwise).
    static QWidget* make(GuardedPage& page, Gesture gesture, bool* thenRan, DeskDialogs::Token* newToken)
    {
        switch (gesture) {
        case Gesture::Escape: QTest::keyClick(page.field, Qt::Key_Escape); break;
        // Sent to the native window rather than to a widget, so Qt itself finds what lies under
        // the point; 5,5 is in the corner, away from the sheet.
        case Gesture::Backdrop: QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        case Gesture::CloseButton: QTest::mouseClick(page.sheet->closeButton(), Qt::LeftButton); break;
        case Gesture::CancelButton: QTest::mouseClick(page.cancel, Qt::LeftButton); break;
        case Gesture::ReplacingOpen: {
            auto* other = new DSDialog(QStringLiteral("Another"));
            *newToken = page.dialogs.open(other);
            return other;
        }
        // Only keeps the action for later: thenRan must stay valid until the question is answered.
        case Gesture::CloseThen: page.dialogs.closeThen([thenRan] { *thenRan = true; }); break;
        }
        return nullptr;
    }

private slots:
    // Runs before every data row, and cleanup() after it even when the row failed, so animations
    // are back on for whatever runs next.
    void init() { Motion::setAnimationsEnabled(false); }
    void cleanup() { Motion::setAnimationsEnabled(true); }

    void gestures_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("Escape") << Gesture::Escape;
        QTest::newRow("backdrop") << Gesture::Backdrop;
        QTest::newRow("close button") << Gesture::CloseButton;
        QTest::newRow("Cancel button") << Gesture::CancelButton;
        QTest::newRow("replacing open") << Gesture::ReplacingOpen;
        QTest::newRow("close, then an action") << Gesture::CloseThen;
    }

    // Unsaved text: the gesture asks first; keeping it leaves the sheet as typed and does nothing else.
    void gestures()
    {
        QFETCH(Gesture, gesture);
        GuardedPage page(QStringLiteral("Directors declare interests"));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        page.field->setFocus();
        bool thenRan = false;
        DeskDialogs::Token newToken = DeskDialogs::kNoDialog;
        // A QPointer, because a dialog that is turned away gets deleted and the test has to notice
        // it.
        QPointer<QWidget> other = make(page, gesture, &thenRan, &newToken);
        QVERIFY(page.question());
        QCOMPARE(page.question()->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        QCOMPARE(page.layer->dialog(), page.question());
        QVERIFY(!thenRan);

        QTest::mouseClick(page.question()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(page.layer->dialog(), page.sheet.data());
        QCOMPARE(page.field->text(), QStringLiteral("Directors declare interests"));
        QCOMPARE(page.dialogs.currentToken(), page.token);
        QTRY_VERIFY(!other); // a replacing dialog kept out is dropped
        // For the five gestures that open nothing, the token is still kNoDialog and the second
        // half passes. A replacing dialog that did get a token must not be closable by it, as it
        // was kept out.
        QVERIFY(!page.dialogs.closeIf(newToken) || newToken == DeskDialogs::kNoDialog);
        QVERIFY(!thenRan);

        // Asked again, discarding goes ahead with the gesture.
        other = make(page, gesture, &thenRan, &newToken);
        QVERIFY(page.question());
        QTest::mouseClick(page.question()->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!page.sheet);
        // After discarding, a replacing open leaves its own dialog showing under the token it got;
        // every other gesture leaves nothing open.
        if (gesture == Gesture::ReplacingOpen) {
            QCOMPARE(page.layer->dialog(), other.data());
            QCOMPARE(page.dialogs.currentToken(), newToken);
        } else {
            QVERIFY(!page.dialogs.isOpen());
        }
        QCOMPARE(thenRan, gesture == Gesture::CloseThen);
    }

    // Nothing unsaved: every gesture acts at once.
    void cleanSheetClosesWithoutAsking()
    {
        // Braces on purpose: with round brackets, page(QString()) would be read as the declaration
        // of a function.
        GuardedPage page{QString()};
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTest::keyClick(page.layer, Qt::Key_Escape);
        // Checked without a wait, as no question may come between. The sheet's deletion may follow
        // later, so that check polls.
        QVERIFY(!page.dialogs.isOpen());
        QTRY_VERIFY(!page.sheet);
    }

    // The sheet's own finished work and the end of the session close it without asking.
    void ownCompletionAndSessionEndDoNotAsk()
    {
        {
            GuardedPage page(QStringLiteral("typed"));
            // The token names the sheet itself, as code finishing its own work would; the text is
            // still there, yet no question may appear.
            QVERIFY(page.dialogs.closeIf(page.token));
            QVERIFY(!page.dialogs.isOpen());
        }
        {
            GuardedPage page(QStringLiteral("typed"));
            page.dialogs.endSession();
            QVERIFY(!page.dialogs.isOpen());
        }
    }
};

BOARDLYN_TEST(CloseGuardTest)
#include "CloseGuardTest.moc"
