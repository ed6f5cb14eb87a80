/*
 * Checks the yes-or-no question that a coroutine asks through DialogConfirmer and waits on.
 * askInto() starts the question and stores the answer, answer() plays the user, and the tests then
 * wait for the stored value. Each way of answering is tried on a bare window and over a sheet,
 * which must come back untouched. Two more tests take the question away unanswered, by closing the
 * sheet beneath it or destroying the presenter, and expect "no" rather than a caller left waiting
 * for good.
 */
#include "TestRegistry.h"
#include "platform/Detached.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"
#include "ui/Motion.h"
#include "ui/PmButton.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

namespace {

// A window (800 × 600) under a layer of its own presenter.
struct ConfirmPage {
    // Comes first so that it is destroyed last, after the window and the layer that was given it.
    DeskDialogs dialogs;
    QWidget window;
    DeskDialogLayer* layer;
    ConfirmPage()
    {
        window.resize(800, 600);
        layer = new DeskDialogLayer(&window, dialogs);
        window.show();
        window.activateWindow();
    }
    ConfirmDialog* question() const { return qobject_cast<ConfirmDialog*>(dialogs.content()); }
};

// A sheet with one field, the kind of dialog a question is asked over.
QWidget* makeSheet(const QString& name)
{
    auto* sheet = new DSDialog(name);
    sheet->setObjectName(name);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    sheet->setContent(field);
    return sheet;
}

// The texts are taken by value so that the coroutine keeps its own copies while it is suspended.
// The answer is written only after it resumes, so the optional must outlive the wait; until then
// it is empty, which tells "not answered yet" from "no".
QCoro::Task<> askInto(Confirmer& confirmer, QString message, QString button, std::optional<bool>* answer)
{
    const bool chosen = co_await confirmer.confirm(std::move(message), std::move(button));
    *answer = chosen;
}

enum class Answer { Button, Return, Cancel, Escape, Backdrop, CloseButton };

} // namespace
// The macro must stand at global scope, yet the enum has to be declared before it, so the unnamed
// namespace is closed here and opened again below.
Q_DECLARE_METATYPE(Answer)
namespace {

// Needs a question on show, as its pointer is used without a check. Return and Escape go to
// whichever widget has the focus, as from a real keyboard, so the caller waits for the focus to
// reach the question first.
void answer(ConfirmPage& page, Answer how)
{
    ConfirmDialog* question = page.question();
    switch (how) {
    case Answer::Button: QTest::mouseClick(question->confirmButton(), Qt::LeftButton); break;
    case Answer::Return: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
    case Answer::Cancel: QTest::mouseClick(question->cancelButton(), Qt::LeftButton); break;
    case Answer::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
    case Answer::Backdrop: QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); break;
    case Answer::CloseButton: {
        QTest::mouseClick(question->closeButton(), Qt::LeftButton);
        break;
    }
    }
}

} // namespace

class ConfirmDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Motion::setAnimationsEnabled(false); }
    void cleanup() { Motion::setAnimationsEnabled(true); }

    void answers_data()
    {
        QTest::addColumn<Answer>("how");
        QTest::addColumn<bool>("overSheet");
        QTest::addColumn<bool>("expected");
        // Six answers, each without and with a sheet, make twelve rows, named for instance
        // "Return" and "Return over a sheet". Only the confirming button and Return mean yes.
        for (const bool over : {false, true}) {
            const char* where = over ? " over a sheet" : "";
            QTest::addRow("confirm button%s", where) << Answer::Button << over << true;
            QTest::addRow("Return%s", where) << Answer::Return << over << true;
            QTest::addRow("Cancel%s", where) << Answer::Cancel << over << false;
            QTest::addRow("Escape%s", where) << Answer::Escape << over << false;
            QTest::addRow("backdrop%s", where) << Answer::Backdrop << over << false;
            QTest::addRow("close button%s", where) << Answer::CloseButton << over << false;
        }
    }
    void answers()
    {
        QFETCH(Answer, how);
        QFETCH(bool, overSheet);
        QFETCH(bool, expected);
        ConfirmPage page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QWidget* sheet = nullptr;
        DeskDialogs::Token sheetToken = DeskDialogs::kNoDialog;
        if (overSheet) {
            sheet = makeSheet(QStringLiteral("Policy"));
            sheetToken = page.dialogs.open(sheet);
            auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("field"));
            field->setText(QStringLiteral("typed"));
        }
        DialogConfirmer confirmer(page.dialogs);
        std::optional<bool> result;
        // The coroutine runs until it has to wait for the answer, then control comes back here.
        // The next check has no wait, so the question must already be up.
        detached(&page.window, askInto(confirmer, QStringLiteral("Delete the policy \u201CConflicts\u201D?"),
                                       QStringLiteral("Delete"), &result),
                 "test question");
        QVERIFY(page.question());
        // What the user reads: the message naming what goes, Cancel and the confirming button, which has the focus.
        QCOMPARE(page.question()->titleLabel()->text(), QStringLiteral("Delete the policy \u201CConflicts\u201D?"));
        QCOMPARE(page.question()->confirmButton()->title(), QStringLiteral("Delete"));
        QCOMPARE(page.question()->confirmButton()->look(), PmButton::Look::Destructive); // the red of every delete
        QCOMPARE(page.question()->cancelButton()->title(), QStringLiteral("Cancel"));
        // Waited for, since the focus may arrive only with the event loop and the key answers
        // depend on it.
        QTRY_COMPARE(QApplication::focusWidget(), page.question()->confirmButton());
        QVERIFY(page.layer->dialog() == page.question());

        answer(page, how);
        // The coroutine may resume only after the click or key has been handled, so the value is
        // polled for before it is read.
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, expected);
        if (overSheet) {
            // The sheet comes back as it was, still closable by its own token.
            QTRY_COMPARE(page.layer->dialog(), sheet);
            QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("field"))->text(), QStringLiteral("typed"));
            QCOMPARE(page.dialogs.currentToken(), sheetToken);
            // The question took a turn in front of the sheet but must not use up its token: code
            // that opened the sheet can still close it with the one it holds.
            QVERIFY(page.dialogs.closeIf(sheetToken));
        }
        QTRY_VERIFY(!page.dialogs.isOpen());
    }

    // Closing the sheet by its token while the question lies over it removes both, and the waiting
    // coroutine gets false, so nothing is deleted.
    void theSheetsOwnCompletionTakesTheQuestionWithIt()
    {
        ConfirmPage page;
        QWidget* sheet = makeSheet(QStringLiteral("Draft"));
        const DeskDialogs::Token sheetToken = page.dialogs.open(sheet);
        DialogConfirmer confirmer(page.dialogs);
        std::optional<bool> result;
        detached(&page.window, askInto(confirmer, QStringLiteral("Delete?"), QStringLiteral("Delete"), &result), "q");
        QVERIFY(page.question());
        QVERIFY(page.dialogs.closeIf(sheetToken));
        QVERIFY(!page.dialogs.isOpen());
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
    }

    void aPresenterGoneAnswersNo()
    {
        // Outside the block below, because the coroutine writes to it when the presenter goes, at
        // or after the block's end.
        std::optional<bool> result;
        {
            // At the end of the block the confirmer goes first and the page after it, with the
            // question still unanswered.
            ConfirmPage page;
            DialogConfirmer confirmer(page.dialogs);
            detached(&page.window, askInto(confirmer, QStringLiteral("Delete?"), QStringLiteral("Delete"), &result),
                     "q");
            QVERIFY(page.question());
        }
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
    }
};

BOARDLYN_TEST(ConfirmDialogTest)
#include "ConfirmDialogTest.moc"
