/*
 * Qt Test cases that drive a board pack's comments card, and at the end the status strip and read
 * receipts, against a scripted server held by a ViewRig. Each case builds its own rig, usually
 * with withComments to edit the pack's JSON, checks that it loaded and waits for the card or strip
 * before touching it. Actions then go through the widgets or the pack editor, and the checks look
 * at what the widgets show, often beside the request the server received. Replies arrive through
 * the event loop, so results that depend on them are awaited with the QTRY macros.
 */
#include "PackViewRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/views/CommentsCard.h"
#include "board/packs/views/PackCards.h"
#include "ui/PmButton.h"
#include "ui/TextDisc.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>

using standin::Reply;
using namespace packviews;

namespace {
// Builds one comment as the server would send it. A null doc or parent leaves its key out of the
// object instead of inserting a JSON null; a comment without document_id ends up under "General",
// and one with parent_id becomes a reply inside its parent's thread.
QJsonObject packComment(const char* id, const char* kind, const char* body, const char* doc = nullptr,
                        const char* parent = nullptr, bool resolved = false)
{
    QJsonObject c{{"id", id}, {"author", QString::fromLatin1(kind) == "secretary" ? "Company secretary" : "Ada Obi"},
                  {"author_kind", kind}, {"body", body}, {"resolved", resolved}, {"created_at", "2026-11-18T08:00:00Z"}};
    if (doc)
        c.insert("document_id", doc);
    if (parent)
        c.insert("parent_id", parent);
    return c;
}

// Three comments that make two threads: q1 on doc-b, still open, with r1 as its reply, and q2,
// resolved and tied to no paper. Many checks below rely on this order, with q1 at threads().at(0)
// and q2 at at(1).
void withComments(QJsonObject& pack)
{
    pack.insert("status", "published");
    pack.insert("comments", QJsonArray{packComment("q1", "member", "Why did cash fall?", "doc-b"),
                                       packComment("q2", "member", "Is the audit late?", nullptr, nullptr, true),
                                       packComment("r1", "member", "Same question.", "doc-b", "q1")});
}

// Replaces the whole text of the box and sends nothing; a test calls post() itself. The box must
// exist, and noteBox() is null for a draft or library pack.
void typeInto(Composer* box, const QString& text)
{
    box->editor()->setPlainText(text);
}
} // namespace

// Qt Test runs the private slots as test cases, and a slot ending in _data supplies the rows for
// the slot it is named after.
class PackCommentsTest : public QObject {
    Q_OBJECT
private slots:
    void threadsAreGroupedByPaper()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        CommentsCard* card = rig.view->comments();
        QCOMPARE(card->groupLabels(), (QStringList{"Management accounts Q3.xlsx", "General"}));
        // Only q1 counts: q2 is resolved, and r1 is a member's reply, which neither answers q1 nor
        // adds to the number.
        QCOMPARE(card->badgeText(), QStringLiteral("1 to answer"));
        QCOMPARE(card->threads().size(), 2);
        QCOMPARE(card->threads().at(1)->resolveButton()->accessibleName(), QStringLiteral("Reopen"));
        QVERIFY(card->noteBox());
    }

    // The note box is expected only for a published pack outside the library. The library row also
    // drops "once the pack is published" from the empty text.
    void emptyCardsSayWhereCommentsComeFrom_data()
    {
        QTest::addColumn<bool>("library");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("noteBox");
        QTest::newRow("draft") << false << "draft" << "Directors' questions and comments appear here once the pack is published." << false;
        QTest::newRow("published") << false << "published" << "Directors' questions and comments appear here once the pack is published." << true;
        QTest::newRow("library") << true << "published" << "Directors' questions and comments appear here." << false;
    }
    void emptyCardsSayWhereCommentsComeFrom()
    {
        QFETCH(bool, library);
        QFETCH(QString, status);
        QFETCH(QString, empty);
        QFETCH(bool, noteBox);
        // The lambda holds status by reference, which is sound because status is declared before
        // the rig and so outlives it.
        ViewRig rig([&](QJsonObject& pack) { pack.insert("status", status); }, PortalState::None, library);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        QCOMPARE(rig.view->comments()->emptyText(), empty);
        QCOMPARE(rig.view->comments()->badgeText(), QString());
        QCOMPARE(rig.view->comments()->noteBox() != nullptr, noteBox);
    }

    void noteReplyAndResolveBodies()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        // The outer spaces and the newline are there to be trimmed: the body checked below is just
        // "The pack is final."
        typeInto(rig.view->comments()->noteBox(), QStringLiteral("  The pack is final.\n"));
        rig.view->comments()->noteBox()->post();
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-packs/*/comments"), 1);
        // Comparing the whole object also proves that a note carries no document_id or parent_id.
        QCOMPARE(rig.server.last().json().toObject(), (QJsonObject{{"body", "The pack is final."}}));
        // A note starts a thread of its own, so 2 becomes 3.
        QTRY_COMPARE(rig.view->comments()->threads().size(), 3);
        QVERIFY(rig.view->comments()->noteBox()->editor()->toPlainText().isEmpty());

        CommentThread* first = rig.view->comments()->threads().at(0);
        first->setReplying(true);
        typeInto(first->replyBox(), QStringLiteral("Timing of receipts."));
        first->replyBox()->post();
        // The count runs from the start of the rig, so it includes the note posted above.
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-packs/*/comments"), 2);
        // The reply takes its paper and its parent from the thread it was typed in, here doc-b and
        // q1.
        QCOMPARE(rig.server.last().json().toObject(),
                 (QJsonObject{{"body", "Timing of receipts."}, {"document_id", "doc-b"}, {"parent_id", "q1"}}));
        // Answered by the secretary: no longer waiting.
        QTRY_COMPARE(rig.view->comments()->badgeText(), QString());

        // The cast is unchecked, so it holds only while resolveButton() returns a PlainPress.
        static_cast<PlainPress*>(rig.view->comments()->threads().at(0)->resolveButton())->click();
        QTRY_COMPARE(rig.server.last().target, QByteArray("/pelmar/board-comments/q1/resolve?resolved=true"));
        QTRY_COMPARE(rig.view->comments()->threads().at(0)->resolveButton()->accessibleName(), QStringLiteral("Reopen"));
    }

    // A failed post once emptied the box and closed the reply, losing what was typed.
    void aFailedPostKeepsWhatWasTyped()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        CommentThread* thread = rig.view->comments()->threads().at(0);
        thread->setReplying(true);
        typeInto(thread->replyBox(), QStringLiteral("A long answer the secretary typed."));
        // Scripted before post(), so that the failure is ready when the request arrives.
        rig.server.script("POST", "/pelmar/board-packs/*/comments", Reply::detail(503, "Comments are paused."));
        thread->replyBox()->post();
        // The server's message appears on the agenda's error line, not in the comments card.
        QTRY_COMPARE(rig.view->agenda()->errorLine()->text(), QStringLiteral("Comments are paused."));
        QTRY_VERIFY(!thread->replyBox()->busy());
        // Comparing pointers checks that this is the same widget, not a fresh one drawn for q1.
        QCOMPARE(rig.view->comments()->threads().at(0), thread);
        QVERIFY(thread->replying());
        QCOMPARE(thread->replyBox()->editor()->toPlainText(), QStringLiteral("A long answer the secretary typed."));
        QVERIFY(thread->replyBox()->postButton()->isEnabled());
    }

    // Resolving one thread once drew every thread again, dropping a reply half-typed in another and its focus.
    void resolvingOneThreadKeepsAnotherThreadsDraft()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        // A widget has keyboard focus only in the active window, so the focus checks below need
        // this wait.
        rig.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        CommentsCard* card = rig.view->comments();
        CommentThread* first = card->threads().at(0);
        // A QPointer turns null when its widget is deleted, so the later check can tell whether
        // the thread survived without reading freed memory.
        const QPointer<CommentThread> other = card->threads().at(1);
        QCOMPARE(other->root().id, QStringLiteral("q2"));
        other->setReplying(true);
        typeInto(other->replyBox(), QStringLiteral("Half a reply"));
        typeInto(card->noteBox(), QStringLiteral("Half a note"));
        other->replyBox()->editor()->setFocus();
        QVERIFY(other->replyBox()->editor()->hasFocus());

        static_cast<PlainPress*>(first->resolveButton())->click();
        QTRY_COMPARE(card->threads().at(0)->resolveButton()->accessibleName(), QStringLiteral("Reopen"));
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-comments/q1/resolve?resolved=true"));
        QVERIFY(other);
        QCOMPARE(card->threads(), (QList<CommentThread*>{first, other.data()}));
        QVERIFY(other->replying());
        QCOMPARE(other->replyBox()->editor()->toPlainText(), QStringLiteral("Half a reply"));
        QVERIFY(other->replyBox()->editor()->hasFocus());
        QCOMPARE(card->noteBox()->editor()->toPlainText(), QStringLiteral("Half a note"));
        // While a reply is open its button reads "Cancel", so the label must survive along with
        // the text.
        QCOMPARE(other->replyButton()->accessibleName(), QStringLiteral("Cancel"));
    }

    // The new thread on doc-c lands between q1 and q2 because "General" comes last. In the other
    // row q1 goes and takes its paper's group with it, leaving q2.
    void aDraftSurvivesOtherThreadsComingAndGoing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("threads");
        QTest::newRow("a thread on another paper posted")
            << "post" << QStringList{"Management accounts Q3.xlsx", "Cash flow forecast.docx", "General"}
            << QStringList{"q1", "cm-1", "q2"};
        QTest::newRow("another paper's thread gone") << "gone" << QStringList{"General"} << QStringList{"q2"};
    }
    // A reply half-typed in one thread, and the focus in it, stay while threads and papers' groups come and go.
    void aDraftSurvivesOtherThreadsComingAndGoing()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, threads);
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        rig.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        CommentsCard* card = rig.view->comments();
        const QPointer<CommentThread> draft = card->threads().at(1);
        QCOMPARE(draft->root().id, QStringLiteral("q2"));
        draft->setReplying(true);
        typeInto(draft->replyBox(), QStringLiteral("Half a reply"));
        draft->replyBox()->editor()->setFocus();
        QVERIFY(draft->replyBox()->editor()->hasFocus());

        bool ok = false;
        // Stores the task's result in ok. The task is taken by value so that it lives in the
        // coroutine while awaited, and ok is a reference, so the caller's variable must outlast
        // the run.
        auto run = [](QCoro::Task<bool> task, bool& ok) -> QCoro::Task<void> { ok = co_await task; };
        QJsonObject pack = standin::demoBoardPack();
        withComments(pack);
        // Keeps only q2, the second entry; q1 and its reply r1 go together. Only the "gone" row
        // hands this pack to the server.
        pack.insert("comments", QJsonArray{pack.value("comments").toArray().at(1)});
        if (change == "gone")
            standin::setBoardPack(rig.server, pack);
        // Both changes go through the editor and not the card's boxes, so the draft is left alone
        // by the test itself.
        QCoro::Task<void> running = change == "post"
            ? run(rig.view->editor().addComment({"Is the forecast prudent?", "doc-c", {}}), ok)
            : run(rig.view->editor().load(), ok);
        // Passes only once the task has finished with true; a false result would time out here.
        QTRY_VERIFY(ok);
        QTRY_COMPARE(card->groupLabels(), groups);
        QStringList shown;
        for (CommentThread* thread : card->threads())
            shown << thread->root().id;
        QCOMPARE(shown, threads);
        QVERIFY(draft);
        QVERIFY(card->threads().contains(draft.data()));
        QCOMPARE(draft->replyBox()->editor()->toPlainText(), QStringLiteral("Half a reply"));
        QVERIFY(draft->replyBox()->editor()->hasFocus());
    }

    // Marking a thread resolved from the keyboard leaves the focus on its button, which now reads "Reopen".
    void resolvingFromTheKeyboardKeepsTheFocus()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        rig.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        const QPointer<QWidget> resolve = rig.view->comments()->threads().at(0)->resolveButton();
        resolve->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), resolve.data());
        // Sends a real key press to the focused button, where the other tests call click().
        QTest::keyClick(resolve, Qt::Key_Space);
        QTRY_COMPARE(rig.view->comments()->threads().at(0)->resolveButton()->accessibleName(),
                     QStringLiteral("Reopen"));
        // The button must be relabelled in place: a replacement would leave this pointer null and
        // lose the focus.
        QVERIFY(resolve);
        QCOMPARE(QApplication::focusWidget(), resolve.data());
    }

    void blankTextsCannotBePosted()
    {
        ViewRig rig(withComments);
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->comments());
        Composer* box = rig.view->comments()->noteBox();
        typeInto(box, QStringLiteral("  \n "));
        QVERIFY(!box->postButton()->isEnabled());
        // Calls post() directly, past the disabled button, to check that the box itself refuses
        // blank text.
        box->post();
        typeInto(box, QStringLiteral("Ready"));
        QVERIFY(box->postButton()->isEnabled());
        QCOMPARE(box->postButton()->title(), QStringLiteral("Reply"));
        QCOMPARE(rig.server.count("POST", "/pelmar/board-packs/*/comments"), 0);
    }

    void stripAndReceipts()
    {
        // An empty document list is what leaves "Upload the papers" to do.
        ViewRig draft([](QJsonObject& pack) { pack.insert("documents", QJsonArray()); });
        QVERIFY(draft.loaded());
        QTRY_VERIFY(draft.view->statusStrip());
        QCOMPARE(draft.view->statusStrip()->texts(),
                 (QStringList{"done: Agenda \u2014 3 items", "to do: Upload the papers",
                              "to do: Set up the board portal (Board tab)", "to do: Publish to the board"}));
        QVERIFY(!draft.view->readReceipts());

        ViewRig published(withComments, PortalState::On);
        QVERIFY(published.loaded());
        QTRY_VERIFY(published.view->readReceipts());
        // The question count comes from withComments, where q1 alone is waiting. One reader of
        // three agrees with the receipts below: Ada Obi has opened the papers, and the other two
        // are listed as not opened.
        QCOMPARE(published.view->statusStrip()->texts(),
                 (QStringList{"Read 1 of 3 opened the papers", "Attending 0 of 3 3 not replied", "Votes 0 open \u00B7 0 passed",
                              "Questions 1 need a reply (flagged)", "Actions 0 open"}));
        QCOMPARE(published.view->readReceipts()->lines(),
                 (QStringList{"Read by 1", "Ada Obi: 2 of 4 papers \u00B7 18 Nov", "Not opened yet: Tunde Bello, Grace Mensah"}));
        // A reader's disc holds the initials of their first and last name, as every person's disc does.
        QStringList discs;
        // Searches all child widgets and picks the discs by their C++ type.
        for (const QWidget* child : published.view->readReceipts()->findChildren<QWidget*>())
            if (const auto* disc = dynamic_cast<const TextDisc*>(child))
                discs.append(disc->text());
        // One disc only: members who have not opened the pack get a line of text but no disc.
        QCOMPARE(discs, QStringList{"AO"});
    }
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
BOARDLYN_TEST(PackCommentsTest)
#include "PackCommentsTest.moc"
