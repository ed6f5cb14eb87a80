/*
 * Checks that a reply updates the agenda in place: the right titles and papers are drawn, while
 * row widgets and the keyboard focus survive. Tests note the widgets first, make a change through
 * the page's BoardPackEditor or a key press, wait for the new words and then compare with what
 * they noted. Edits called directly run as coroutines, which the event loop inside the QTRY macros
 * carries to their end. The ids it-a to it-c and doc-a to doc-d belong to the rig's default pack,
 * which has three items and one paper outside them.
 */
#include "PackViewRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/Detached.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace packviews;

namespace {
// Each item's title and the names of the papers drawn under it, top to bottom, then the other papers.
QStringList agendaAsDrawn(AgendaSection* agenda)
{
    QStringList lines;
    // A row's object name is "item:" followed by its id. The ^ anchors the match, so a name that
    // merely contains "item:" is not taken for a row.
    for (auto* row : agenda->findChildren<QWidget*>(QRegularExpression("^item:"))) {
        QStringList papers;
        for (auto* name : row->findChildren<TextPress*>("paperName"))
            papers << name->text();
        // An item without papers gives its title, a colon and a space with nothing after it, which
        // is why some expected lines end in ": ".
        lines << row->findChild<TextPress*>("itemTitle")->text() + QStringLiteral(": ") + papers.join(QStringLiteral(", "));
    }
    // The heading exists just while some paper belongs to no item. Without it there is no "Other"
    // line, so filing the last loose paper shortens the list from four lines to three.
    if (auto* heading = agenda->findChild<QWidget*>("otherPapers")) {
        QStringList papers;
        // The loose papers are not children of the heading, so they are looked up from its parent.
        // An item's papers must stay outside that parent, or they would be listed twice.
        for (auto* name : heading->parentWidget()->findChildren<TextPress*>("paperName"))
            papers << name->text();
        lines << QStringLiteral("Other: ") + papers.join(QStringLiteral(", "));
    }
    return lines;
}

// Gives null when no row has the id, for example after the item was removed.
QWidget* itemRowOf(AgendaSection* agenda, const char* id)
{
    return agenda->findChild<QWidget*>(QStringLiteral("item:") + QLatin1String(id));
}
} // namespace

// The agenda keeps rows whose words did not change: each reply must still leave every paper under its own item.
class AgendaRowsTest : public QObject {
    Q_OBJECT
private slots:
    void repliesRedrawOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("drawn");
        QTest::addColumn<QStringList>("kept"); // item rows that are the same widgets as before
        // Two rows change their papers here, the one left and the one joined, yet the three item
        // rows must remain the same widgets.
        QTest::newRow("paper moved to another item")
            << "move"
            << QStringList{"Minutes of the last meeting: Draft minutes 14 August.pdf",
                           "Management accounts to 30 September: Cash flow forecast.docx",
                           "Report of the audit committee: Management accounts Q3.xlsx",
                           "Other: Register of interests.pdf"}
            << QStringList{"it-a", "it-b", "it-c"};
        // Papers travel with their item. The row widgets change places and are not refilled with
        // each other's words, so the ids still lead to the same pointers.
        QTest::newRow("items swapped")
            << "reorder"
            << QStringList{"Management accounts to 30 September: Management accounts Q3.xlsx, Cash flow forecast.docx",
                           "Minutes of the last meeting: Draft minutes 14 August.pdf",
                           "Report of the audit committee: ", "Other: Register of interests.pdf"}
            << QStringList{"it-a", "it-b", "it-c"};
        QTest::newRow("loose paper filed")
            << "file"
            << QStringList{"Minutes of the last meeting: Draft minutes 14 August.pdf, Register of interests.pdf",
                           "Management accounts to 30 September: Management accounts Q3.xlsx, Cash flow forecast.docx",
                           "Report of the audit committee: "}
            << QStringList{"it-a", "it-b", "it-c"};
        // The removed item's two papers become loose and come before the one that already was. Its
        // row is gone, so "it-b" is missing from the kept ids.
        QTest::newRow("item removed")
            << "remove"
            << QStringList{"Minutes of the last meeting: Draft minutes 14 August.pdf",
                           "Report of the audit committee: ",
                           "Other: Management accounts Q3.xlsx, Cash flow forecast.docx, Register of interests.pdf"}
            << QStringList{"it-a", "it-c"};
    }
    void repliesRedrawOnlyWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, drawn);
        QFETCH(QStringList, kept);
        ViewRig rig;
        QVERIFY(rig.loaded());
        AgendaSection* agenda = rig.view->agenda();
        // Four lines are the three items and the "Other" line; waiting for them makes sure that
        // the rows noted next are the finished ones.
        QTRY_COMPARE(agendaAsDrawn(agenda).size(), 4);
        // These pointers are compared by address and not followed, since a row may have been
        // deleted by then.
        QHash<QString, QWidget*> before;
        for (const char* id : {"it-a", "it-b", "it-c"})
            before.insert(QLatin1String(id), itemRowOf(agenda, id));
        BoardPackEditor& editor = rig.view->editor();
        bool ok = false;
        // Waits for an edit and stores its outcome. A refused edit leaves ok false, so the wait
        // below fails. The flag is a reference parameter and must outlive the coroutine; the
        // lambda captures nothing, as captures would live in the lambda and not in the coroutine's
        // frame.
        auto run = [](QCoro::Task<bool> task, bool& ok) -> QCoro::Task<void> { ok = co_await task; };
        // An offset of -1 moves an item up one place, so it-b goes from second to first. Removal
        // is the fallback branch: a new data row needs its own branch here, or it would delete
        // it-b.
        QCoro::Task<void> running = change == "move"     ? run(editor.movePaper("doc-b", "it-c"), ok)
                                    : change == "reorder" ? run(editor.moveItem("it-b", -1), ok)
                                    : change == "file"    ? run(editor.movePaper("doc-d", "it-a"), ok)
                                                          : run(editor.deleteItem("it-b"), ok);
        QTRY_VERIFY(ok);
        QTRY_COMPARE(agendaAsDrawn(agenda), drawn);
        for (const QString& id : kept)
            QCOMPARE(itemRowOf(agenda, id.toLatin1().constData()), before.value(id));
        // Every paper is drawn once, and only the pack's papers are.
        QCOMPARE(agenda->findChildren<QWidget*>(QRegularExpression("^paper:")).size(),
                 editor.pack()->documents.size());
    }

    void focusStaysOnAKeptControl_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::newRow("an item moved down from the keyboard") << "down";
        QTest::newRow("the title of an item another one moves past") << "title";
    }
    // Keyboard users move items with the arrows: a reply that reorders the agenda leaves the focus on the control it
    // was on, in the item that moved or in one that moved with it.
    void focusStaysOnAKeptControl()
    {
        QFETCH(QString, focused);
        ViewRig rig;
        QVERIFY(rig.loaded());
        AgendaSection* agenda = rig.view->agenda();
        QTRY_COMPARE(agendaAsDrawn(agenda).size(), 4);
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        // Starts out as the title and is replaced by the down arrow for that case. Item it-a moves
        // from first to second of three, so its down arrow stays enabled; an arrow switched off at
        // the end of the list could not keep the focus.
        QPointer<QWidget> target = itemRowOf(agenda, "it-a")->findChild<PlainPress*>("itemTitle");
        if (focused == "down")
            for (ArrowButton* arrow : itemRowOf(agenda, "it-a")->findChildren<ArrowButton*>())
                if (!arrow->isUp())
                    target = arrow;
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target.data());
        if (focused == "down") {
            QTest::keyClick(target, Qt::Key_Space);
        } else {
            // The focus sits on a title here, so the move is started from code and not with a key.
            detached(agenda, rig.view->editor().moveItem("it-b", -1), "test move");
        }
        // Both cases end in the same order: it-a one place down and it-b one place up each put the
        // accounts first.
        QTRY_COMPARE(agendaAsDrawn(agenda).first(),
                     QStringLiteral(
                         "Management accounts to 30 September: Management accounts Q3.xlsx, Cash flow forecast.docx"));
        // The new order may be drawn while the editor is still busy, so the focus is judged after
        // the work has ended.
        QTRY_VERIFY(!rig.view->editor().busy());
        QVERIFY(target);
        QCOMPARE(QApplication::focusWidget(), target.data());
    }

    void focusSurvivesChangesAroundIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused"); // the object name of the control, in the row named by `row`
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("titles");
        const QString a = "Minutes of the last meeting", b = "Management accounts to 30 September",
                      c = "Report of the audit committee";
        QTest::newRow("its own item renamed") << "rename item"
                                              << "itemTitle"
                                              << "item:it-b" << QStringList{a, "Accounts to 30 September", c};
        QTest::newRow("another item added") << "add item"
                                            << "itemTitle"
                                            << "item:it-c" << QStringList{a, b, c, "Any other business"};
        QTest::newRow("another item removed") << "remove item"
                                              << "itemTitle"
                                              << "item:it-c" << QStringList{a, c};
        // The titles stay as they were in this row and the next, so the test needs a further sign
        // that the reply was drawn: the new name here, the number of papers there.
        QTest::newRow("its own paper renamed") << "rename paper"
                                               << "paperMenu"
                                               << "paper:doc-b" << QStringList{a, b, c};
        QTest::newRow("a paper uploaded under another item") << "upload"
                                                             << "paperMenu"
                                                             << "paper:doc-b" << QStringList{a, b, c};
    }
    // A reply that adds, drops or changes another row, or changes the words of the focused control's own row, leaves
    // the keyboard on the control it was on: kept rows are updated in place.
    void focusSurvivesChangesAroundIt()
    {
        QFETCH(QString, change);
        QFETCH(QString, focused);
        QFETCH(QString, row);
        QFETCH(QStringList, titles);
        ViewRig rig;
        QVERIFY(rig.loaded());
        AgendaSection* agenda = rig.view->agenda();
        QTRY_COMPARE(agendaAsDrawn(agenda).size(), 4);
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        QWidget* host = agenda->findChild<QWidget*>(row);
        QVERIFY(host);
        const QPointer<QWidget> target = host->findChild<QWidget*>(focused);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target.data());
        // Counted before the change, as the editor's pack will hold the new paper once an upload
        // is done.
        const int papers = int(rig.view->editor().pack()->documents.size());
        BoardPackEditor& editor = rig.view->editor();
        // Deletes its folder when it goes out of scope, so it has to live until the upload has
        // read the file.
        QTemporaryDir dir;
        bool ok = false;
        auto run = [](QCoro::Task<bool> task, bool& ok) -> QCoro::Task<void> { ok = co_await task; };
        // uploadPapers reports no outcome, so here ok means just that it has ended. That the paper
        // arrived is shown by the count further down.
        auto upload = [](QCoro::Task<void> task, bool& ok) -> QCoro::Task<void> {
            co_await task;
            ok = true;
        };
        // The three values are title, presenter and purpose. An id changes that item, while
        // std::nullopt adds a new one.
        QCoro::Task<void> running = change == "rename item"
            ? run(editor.saveItem({"Accounts to 30 September", "Finance director", "discussion"}, "it-b"), ok)
            : change == "add item"    ? run(editor.saveItem({"Any other business", {}, {}}, std::nullopt), ok)
            : change == "remove item" ? run(editor.deleteItem("it-b"), ok)
            : change == "rename paper"
            ? run(editor.renamePaper("doc-b", "Management accounts Q3 (final).xlsx"), ok)
            : upload(editor.uploadPapers({writeFile(dir, "Budget 2027.pdf", "%PDF-1.4 budget")}, "it-a"), ok);
        QTRY_VERIFY(ok);
        QTRY_VERIFY(!editor.busy());
        QTRY_COMPARE(titlesOf(agenda), titles);
        if (change == "rename paper")
            QTRY_VERIFY(agendaAsDrawn(agenda).at(1).contains("Management accounts Q3 (final).xlsx"));
        if (change == "upload")
            QTRY_COMPARE(agenda->findChildren<QWidget*>(QRegularExpression("^paper:")).size(), papers + 1);
        QVERIFY2(target, "the focused control was made again");
        QCOMPARE(QApplication::focusWidget(), target.data());
    }

    // "Upload papers" is disabled while its upload runs. It once handed the focus to the next control, where the
    // keyboard user's next Space pressed that; the focus now waits on no control and is back on the button, ring and
    // all, when the upload ends.
    void uploadPapersGetsItsFocusBack()
    {
        ViewRig rig;
        QVERIFY(rig.loaded());
        AgendaSection* agenda = rig.view->agenda();
        QTRY_COMPARE(agendaAsDrawn(agenda).size(), 4);
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        QTemporaryDir dir;
        rig.panels.openPaths = {writeFile(dir, "Budget 2027.pdf", "%PDF-1.4 budget")};
        const QPointer<PlainPress> upload = agenda->findChild<PlainPress*>("uploadPapers");
        QVERIFY(upload);
        upload->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(upload->showsFocus());
        // Held as QPointers because a widget noted during the upload may be gone when the list is
        // checked.
        QList<QPointer<QWidget>> focusWhileBusy;
        // Notes where the focus is at the changes signalled while the editor is busy, the time in
        // which the button is disabled. Looking after the upload would miss a focus that had
        // strayed and come back.
        connect(&rig.view->editor(), &BoardPackEditor::changed, agenda, [&] {
            if (rig.view->editor().busy())
                focusWhileBusy << QApplication::focusWidget();
        });
        QTest::keyClick(upload, Qt::Key_Space);
        // At least one note is needed, or the loop below would pass without having checked
        // anything.
        QTRY_VERIFY(!focusWhileBusy.isEmpty());
        QTRY_VERIFY(!rig.view->editor().busy());
        // The paper was uploaded for no item, so it ends up last on the "Other" line.
        QTRY_VERIFY(agendaAsDrawn(agenda).last().endsWith(QStringLiteral("Budget 2027.pdf")));
        QCOMPARE(rig.server.count("POST", "/pelmar/board-packs/*/documents"), 1);
        for (const QPointer<QWidget>& focused : std::as_const(focusWhileBusy)) {
            // Focus must rest on some widget that still exists, and that widget must not be a
            // PlainPress, which a further Space could press. On failure the message gives its
            // object name.
            QVERIFY(focused);
            QVERIFY2(!qobject_cast<PlainPress*>(focused.data()), qPrintable(focused->objectName()));
        }
        QVERIFY(upload);
        QCOMPARE(QApplication::focusWidget(), upload.data());
        QVERIFY(upload->showsFocus());
    }
};

BOARDLYN_TEST(AgendaRowsTest)
#include "AgendaRowsTest.moc"
