#include "FakeFilePanels.h"
#include "FocusRingRoom.h"
#include "NetFixture.h"
#include "RecordingUrlOpener.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "assistant/AssistantModel.h"
#include "assistant/views/AskComposer.h"
#include "assistant/views/AskDock.h"
#include "assistant/views/AskHistory.h"
#include "assistant/views/AskMessageView.h"
#include "assistant/views/ConversationView.h"
#include "assistant/views/MarkdownView.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using standin::Reply;

// Both types are columns in a data table below, and QTest has to carry them through QVariant.
Q_DECLARE_METATYPE(AskSection)
Q_DECLARE_METATYPE(std::optional<DeskAskContext::Meeting>)

namespace {
// A dock over the stand-in, as the main window shows it.
struct DockRig : NetFixture {
    bool consent = true;
    // Consent is given from the start and the callback that would ask for it does nothing, so
    // questions go straight out.
    AssistantModel chat{AssistantModel::Services{*general, book, clock, [this] { return consent; }, [] {}}};
    DeskAskContext context;
    FakeFilePanels panels;
    RecordingUrlOpener opener;
    DeskDialogs dialogs;
    // The meetings the dock asked to open, with their tab, in order; no window opens in the tests.
    QList<QPair<QString, std::optional<QString>>> meetingsOpened;
    // Declared last and so destroyed first, while the model, the context and the dialogs it was
    // built over still exist.
    std::unique_ptr<AskDock> dock;

    // A closable dock is one given a callback for closing; otherwise it gets an empty function.
    explicit DockRig(bool closable = false)
    {
        standin::installAssistantRoutes(server);
        // The meeting the answers about meetings read.
        standin::setHistory(
            server,
            QJsonArray{QJsonObject{{"id", "demo-001"},
                                   {"title", "Board meeting — Acacia Holdings Plc"},
                                   {"createdAt", "2026-01-14T10:00:00Z"},
                                   {"summary", "The board approved the accounts."},
                                   {"actionItems", QJsonArray{QJsonObject{{"text", "Circulate the budget"}}}}}});
        dock = std::make_unique<AskDock>(
            AskDock::Deps{chat, context, panels, opener, dialogs, clock, QUrl("https://app.boardlyn.test"),
                          [this](const QString& id, const std::optional<QString>& tab) {
                              meetingsOpened.append({id, tab});
                          }},
            closable ? std::function<void()>([] {}) : std::function<void()>());
        // The narrow width the tests start from; the resize test comes back to it and expects the
        // same layout again.
        dock->resize(344, 760);
        // The dock has to be on screen for the checks on visibility, layout and focus.
        dock->show();
    }
};
} // namespace

class AskDockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scopeAndSuggestionsFollowWhereTheUserIs()
    {
        DockRig r;
        r.dock->setSection(AskSection::companies);
        QCOMPARE(r.dock->scopeLine(), QStringLiteral("Your companies"));
        QCOMPARE(r.dock->suggestionsTitle(), QStringLiteral("Try asking"));
        // The suggestions depend on the section: two for companies, three for history.
        QCOMPARE(r.dock->suggestionsShown().size(), 2);
        r.dock->setSection(AskSection::history);
        QCOMPARE(r.dock->scopeLine(), QStringLiteral("All meetings"));
        QCOMPARE(r.dock->suggestionsShown(),
                 (QStringList{"List my open action items", "Summarise my latest meeting",
                              "How many board meetings this year?"}));
        // An open meeting takes over from the section, with no further call to the dock: the scope
        // line and the composer's hint follow the context by themselves.
        r.context.setMeeting(DeskAskContext::Meeting{"m1", "Board meeting", "3 Mar"});
        QCOMPARE(r.dock->scopeLine(), QStringLiteral("About this meeting \u00b7 Board meeting, 3 Mar"));
        QCOMPARE(r.dock->composer()->field()->placeholderText(), QStringLiteral("Ask about this meeting..."));
        // An empty date drops the comma as well, and a meeting without an id still sets the scope.
        r.context.setMeeting(DeskAskContext::Meeting{std::nullopt, "Board meeting", ""});
        QCOMPARE(r.dock->scopeLine(), QStringLiteral("About this meeting \u00b7 Board meeting"));
        // Without a meeting the dock goes back to the wording for meetings in general.
        r.context.setMeeting(std::nullopt);
        QCOMPARE(r.dock->composer()->field()->placeholderText(), QStringLiteral("Ask about your meetings..."));
    }

    // The scope pill hugs a short line and wraps a long one (a meeting's title) to as many lines as it needs.
    void scopePillShowsAllOfItsLine()
    {
        DockRig r;
        r.dock->setSection(AskSection::history);
        // The label gets its size when the layout has run, which happens in posted events;
        // measuring earlier would read an old size.
        QVERIFY(postedEventsHandled());
        QLabel* pill = nullptr;
        // The pill is found by the text it shows, so the test does not depend on its place among
        // the dock's widgets.
        for (QLabel* label : r.dock->findChildren<QLabel*>())
            if (label->text() == r.dock->scopeLine())
                pill = label;
        QVERIFY(pill);
        const int oneLine = pill->height();
        // Less than half the dock, 172 of 344: a short line must not stretch the pill across the
        // full width.
        QVERIFY(pill->width() < r.dock->width() / 2);
        r.context.setMeeting(DeskAskContext::Meeting{"m1", "Halden Foods \u2013 Board meeting of the directors and "
                                                           "the shareholders", "3 Mar"});
        QVERIFY(postedEventsHandled());
        QVERIFY(pill->width() <= r.dock->width());
        // The height the text needs at the width the pill really has; anything less would cut off
        // its last line.
        QVERIFY2(pill->height() >= pill->heightForWidth(pill->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(pill->height()).arg(pill->heightForWidth(pill->width()))));
        QVERIFY(pill->height() > oneLine);
    }

    // A question shows at once, "Thinking…" under it with no footer; the answer brings the footer back.
    void aQuestionAndItsAnswer()
    {
        DockRig r;
        // Leaves time to see the state between question and answer, which would otherwise be gone
        // too quickly.
        standin::setAssistantDelay(r.server, 100);
        QTest::keyClicks(r.dock->composer()->field(), QStringLiteral("List my open action items"));
        QCOMPARE(r.chat.input(), QStringLiteral("List my open action items"));
        QTest::keyClick(r.dock->composer()->field(), Qt::Key_Return);
        // No wait here: the question and the thinking line appear within the key press.
        QCOMPARE(r.dock->messagesShown(), 1);
        QVERIFY(r.dock->showsThinking());
        // An empty title is how the dock reports that its footer is hidden.
        QCOMPARE(r.dock->suggestionsTitle(), QString());
        QCOMPARE(r.dock->composer()->text(), QString());
        QTRY_COMPARE(r.dock->messagesShown(), 2);
        QVERIFY(!r.dock->showsThinking());
        QCOMPARE(r.dock->suggestionsTitle(), QStringLiteral("You could also ask"));

        // The newest message's view comes last, which is the answer that has just arrived.
        auto* answer = r.dock->conversation()->findChildren<AskMessageView*>().constLast();
        const QList<AskSteps*> steps = answer->findChildren<AskSteps*>();
        QCOMPARE(steps.size(), 1);
        // The steps of one answer share a single line, joined by a middle dot.
        QCOMPARE(steps.at(0)->text(), QStringLiteral("Search meetings \u00b7 Read action items"));
        const QList<AskCardRow*> rows = answer->cardRows();
        QCOMPARE(rows.size(), 2);
        // The meeting link opens the meeting on its tab; the relative one the web app's page.
        rows.at(0)->click();
        QCOMPARE(r.meetingsOpened.size(), 1);
        QCOMPARE(r.meetingsOpened.at(0).first, QStringLiteral("demo-001"));
        QCOMPARE(r.meetingsOpened.at(0).second, std::optional<QString>(QStringLiteral("actions")));
        rows.at(1)->click();
        // The relative link was completed with the web app's address, and being on that host it
        // opened without a question.
        QCOMPARE(r.opener.opened, QList<QUrl>{QUrl("https://app.boardlyn.test/actions")});
    }

    // Links from an answer: file: and other schemes never open; another host is asked about first.
    void cardLinksAreCheckedBeforeTheyOpen()
    {
        DockRig r;
        // Refused links go nowhere, not even to the confirm dialog, so the user is never invited
        // to allow them.
        r.dock->openLink(QStringLiteral("file:///etc/passwd"));
        r.dock->openLink(QStringLiteral("javascript:alert(1)"));
        QVERIFY(r.opener.opened.isEmpty());
        QVERIFY(!r.dialogs.isOpen());

        r.dock->openLink(QStringLiteral("https://elsewhere.test/phish"));
        QVERIFY(r.opener.opened.isEmpty());
        QVERIFY(r.dialogs.isOpen());
        // The cast gives null if the dialog shows something else, which the next line turns into a
        // clear failure.
        auto* question = qobject_cast<ConfirmDialog*>(r.dialogs.content());
        QVERIFY(question);
        question->cancelButton()->click();
        QTRY_VERIFY(!r.dialogs.isOpen());
        // Opening might follow the dialog's closing as a posted event, so those are handled before
        // the test concludes that nothing was opened.
        QVERIFY(postedEventsHandled());
        QVERIFY(r.opener.opened.isEmpty());

        // The same address is asked about again: the earlier answer is not remembered. This time
        // it is confirmed, and the address opens exactly once.
        r.dock->openLink(QStringLiteral("https://elsewhere.test/phish"));
        question = qobject_cast<ConfirmDialog*>(r.dialogs.content());
        QVERIFY(question);
        question->confirmButton()->click();
        QTRY_COMPARE(r.opener.opened, QList<QUrl>{QUrl("https://elsewhere.test/phish")});
    }

    void pastQuestionsOpenAndStartConversations()
    {
        // Given a way to close, the dock has a close button.
        DockRig r(true);
        QVERIFY(r.dock->closeButton());
        // A conversation with no title and an unreadable date must still be listed and open
        // normally.
        standin::setAssistantSessions(
            r.server, QJsonArray{QJsonObject{{"id", "s1"}, {"title", ""}, {"createdAt", "not a date"},
                                             {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "Old"}}}}}});
        r.dock->historyButton()->click();
        QVERIFY(r.dock->showsHistory());
        // The same button leads back, so its icon changes while the history is shown.
        QCOMPARE(r.dock->historyButton()->icon(), DSIconName::close);
        QTRY_COMPARE(r.dock->history()->rows().size(), 1);
        // A conversation without a title is still announced by name, using the wording for a new
        // question.
        QCOMPARE(r.dock->history()->rows().at(0)->accessibleName(), QStringLiteral("New question"));
        r.dock->history()->rows().at(0)->click();
        QVERIFY(!r.dock->showsHistory());
        QCOMPARE(r.dock->messagesShown(), 1);
        // Opening a saved conversation takes over its id, so what is asked next belongs to it and
        // not to a new one.
        QCOMPARE(r.chat.sessionId(), QStringLiteral("s1"));

        // Starting afresh from the history leaves no messages, and the footer goes back to the
        // title it has before a first question.
        r.dock->historyButton()->click();
        r.dock->history()->newQuestionButton()->click();
        QVERIFY(!r.dock->showsHistory());
        QCOMPARE(r.dock->messagesShown(), 0);
        QCOMPARE(r.dock->suggestionsTitle(), QStringLiteral("Try asking"));

        // The service's list is emptied behind the dock's back; showing the history again has to
        // fetch it anew to find that out.
        standin::setAssistantSessions(r.server, QJsonArray{});
        r.dock->historyButton()->click();
        QTRY_VERIFY(r.dock->history()->showsEmptyText());
    }

    // An answer reloads the saved conversations: the rows already shown stay, take their new titles and keep the
    // keyboard's place, and the new conversation comes in at the top.
    void aReloadKeepsTheRowsShown()
    {
        DockRig r;
        const auto saved = [](const QString& id, const QString& title) {
            return QJsonObject{
                {"id", id}, {"title", title}, {"createdAt", "2026-01-10T09:00:00Z"}, {"messages", QJsonArray{}}};
        };
        standin::setAssistantSessions(r.server, QJsonArray{saved("s1", "Board dates"), saved("s2", "Filings due")});
        r.dock->historyButton()->click();
        QTRY_COMPARE(r.dock->history()->rows().size(), 2);
        // A widget cannot hold the application's focus until its window is active.
        QVERIFY(QTest::qWaitForWindowActive(r.dock.get()));
        // The second row, "Filings due", which will be third after the reload.
        r.dock->history()->rows().at(1)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), r.dock->history()->rows().at(1));

        // One conversation is new at the top, one has a new title and one is only pushed down, so
        // the three cases are seen in a single reload.
        standin::setAssistantSessions(r.server,
                                      QJsonArray{saved("s3", "Who signs the accounts?"),
                                                 saved("s1", "Board dates in March"), saved("s2", "Filings due")});
        // Calls the reload directly, which spares the test a whole question and answer.
        r.chat.loadSessions();
        const auto names = [&r] {
            QStringList out;
            for (const PlainPress* row : r.dock->history()->rows())
                out << row->accessibleName();
            return out;
        };
        QTRY_COMPARE(names(), (QStringList{"Who signs the accounts?", "Board dates in March", "Filings due"}));
        QVERIFY(QApplication::focusWidget());
        // The focus went with its conversation from position 1 to 2. Kept by position instead, it
        // would now be on "Board dates in March".
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Filings due"));
    }

    // Picking a file: an unreadable one keeps the earlier attachment and says so; about a meeting there is no
    // paper clip at all.
    void attachingAFile()
    {
        DockRig r;
        QTemporaryDir dir;
        QFile file(dir.filePath("agenda.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Agenda");
        file.close();
        // The fake panel answers with these paths in place of a real file dialog.
        r.panels.openPaths = {file.fileName()};
        QVERIFY(r.dock->composer()->attachButton()->isVisibleTo(r.dock.get()));
        r.dock->composer()->attachButton()->click();
        // The picked path reaches the composer later than the click, so this has to wait.
        QTRY_COMPARE(r.dock->composer()->attachmentShown(), QStringLiteral("agenda.txt"));
        // This file was never created, so reading it fails after it has been picked.
        r.panels.openPaths = {dir.filePath("gone.txt")};
        r.dock->composer()->attachButton()->click();
        QTRY_VERIFY(r.chat.error().has_value());
        QCOMPARE(r.dock->composer()->attachmentShown(), QStringLiteral("agenda.txt"));
        r.dock->composer()->clearAttachmentButton()->click();
        QCOMPARE(r.dock->composer()->attachmentShown(), QString());

        r.chat.setTranscript(QStringLiteral("tr-1"));
        // Asks whether the button would show within the dock, leaving aside whether the dock's
        // window itself is visible.
        QVERIFY(!r.dock->composer()->attachButton()->isVisibleTo(r.dock.get()));
    }

    // A long conversation builds its newest messages first and the earlier ones when scrolled to.
    // A card row pressed from the keyboard keeps the focus when the conversation is shown again with a different
    // tail (the pending question replaced): the messages that stay keep their views.
    void aPressedCardRowKeepsTheFocus()
    {
        DockRig r;
        r.dock->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.dock.get()));
        AssistantCard card;
        card.type = QStringLiteral("list");
        card.label = QStringLiteral("Acacia Holdings Plc");
        const ChatMessage question{"user", QStringLiteral("Which companies?"), "2026-12-19T10:00:00Z", {}, {}, {}};
        const ChatMessage answer{
            "assistant", QStringLiteral("One company."), "2026-12-19T10:00:01Z", QList<AssistantCard>{card}, {}, {}};
        const ChatMessage pending{"user", QStringLiteral("And its deadlines?"), "2026-12-19T10:00:05Z", {}, {}, {}};
        ConversationView* view = r.dock->conversation();
        // Set on the view directly, with no model or server, so that the test decides exactly
        // which messages differ between two calls.
        view->setMessages({question, answer, pending});
        QList<AskCardRow*> rows = view->findChildren<AskCardRow*>();
        QCOMPARE(rows.size(), 1);
        // Turns null if the row is destroyed, so the test can tell a kept row from one rebuilt in
        // its place.
        QPointer<AskCardRow> row = rows.first();
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        // The same question with a context added is no longer equal to the one shown, which makes
        // it a changed tail after two unchanged messages.
        ChatMessage answered = pending;
        answered.context = QStringLiteral("ctx-1");
        view->setMessages({question, answer, answered});
        // Gives pending work its turn, so that a row due to be replaced would lose its focus
        // before the check rather than after it.
        QVERIFY(postedEventsHandled());
        QVERIFY(row);
        QCOMPARE(QApplication::focusWidget(), row.data());
        // Still three: the changed message took the place of the old one and was not added after
        // it.
        QCOMPARE(view->builtCount(), 3);

        // The suggestions stay too when the dock shows them again.
        view->setMessages({});
        view->setSuggestions({QStringLiteral("What is due?"), QStringLiteral("Summarise")}, [](const QString&) {});
        QPointer<PlainPress> chip = view->chips().at(1);
        chip->setFocus(Qt::TabFocusReason);
        // The same questions with a new callback: the chips are reused, since rebuilding them
        // would drop the keyboard's focus.
        view->setSuggestions({QStringLiteral("What is due?"), QStringLiteral("Summarise")}, [](const QString&) {});
        QVERIFY(chip);
        QCOMPARE(QApplication::focusWidget(), chip.data());
    }

    // The footer's suggestion the keyboard is on keeps the focus through a change of scope that keeps its question:
    // the open meeting's title, or another section asking it too.
    void aFooterSuggestionKeepsTheFocus_data()
    {
        // The first row changes the meeting's title under the same id, the second changes the
        // section with no meeting open; in both, the named question is offered before and after.
        QTest::addColumn<std::optional<DeskAskContext::Meeting>>("before");
        QTest::addColumn<std::optional<DeskAskContext::Meeting>>("after");
        QTest::addColumn<AskSection>("section");
        QTest::addColumn<QString>("question");
        QTest::newRow("meeting renamed") << std::optional(DeskAskContext::Meeting{"m1", "Board", "3 Mar"})
                                         << std::optional(DeskAskContext::Meeting{"m1", "Board of Acacia", "3 Mar"})
                                         << AskSection::meetings << QStringLiteral("List the action items");
        QTest::newRow("another section") << std::optional<DeskAskContext::Meeting>()
                                         << std::optional<DeskAskContext::Meeting>() << AskSection::history
                                         << QStringLiteral("List my open action items");
    }
    void aFooterSuggestionKeepsTheFocus()
    {
        QFETCH(std::optional<DeskAskContext::Meeting>, before);
        QFETCH(std::optional<DeskAskContext::Meeting>, after);
        QFETCH(AskSection, section);
        QFETCH(QString, question);
        DockRig r;
        r.context.setMeeting(before);
        // A finished exchange opened from the saved ones brings up the footer without asking the
        // server anything.
        r.chat.openSession(
            ChatSession{"one",
                        "One",
                        {ChatMessage{"user", "Q", "", {}, {}, {}}, ChatMessage{"assistant", "A", "", {}, {}, {}}},
                        ""});
        QCOMPARE(r.dock->suggestionsTitle(), QStringLiteral("You could also ask"));
        QVERIFY(QTest::qWaitForWindowActive(r.dock.get()));
        // Looks the chip up by its question on each call, so it finds the current one even if the
        // dock has built new chips; null when the question is not offered.
        const auto chip = [&r, &question]() -> PlainPress* {
            for (PlainPress* shown : r.dock->suggestionChips())
                if (shown->accessibleName() == question)
                    return shown;
            return nullptr;
        };
        QVERIFY(chip());
        chip()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), chip());
        // Both calls are made for either row; in the second the meeting was and stays absent, so
        // the section alone makes the difference.
        r.context.setMeeting(after);
        r.dock->setSection(section);
        QVERIFY(r.dock->suggestionsShown().contains(question));
        QCOMPARE(QApplication::focusWidget(), chip());
        // Holding the focus is not enough: the ring has to stay visible too, as it was for a chip
        // reached with Tab.
        QVERIFY(chip()->showsFocus());
    }

    // A suggestion pressed from the keyboard goes with the footer while its question is out: the keyboard goes on in
    // the composer, not on an earlier answer's text.
    void aPressedSuggestionLeavesTheKeyboardInTheComposer()
    {
        DockRig r;
        // The footer is hidden while the question is out, and the delay makes that state last long
        // enough to be checked.
        standin::setAssistantDelay(r.server, 300);
        r.chat.openSession(
            ChatSession{"one",
                        "One",
                        {ChatMessage{"user", "Q", "", {}, {}, {}}, ChatMessage{"assistant", "A", "", {}, {}, {}}},
                        ""});
        QVERIFY(QTest::qWaitForWindowActive(r.dock.get()));
        const QList<PlainPress*> chips = r.dock->suggestionChips();
        QVERIFY(!chips.isEmpty());
        chips.first()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), chips.first());
        // Space presses the chip the way a keyboard user would, which sends its question at once.
        QTest::keyClick(chips.first(), Qt::Key_Space);
        QVERIFY(r.chat.sending());
        QCOMPARE(r.dock->suggestionsTitle(), QString());
        // The pressed chip is gone with the footer, and Qt would hand its focus to some other
        // widget; the composer has to take it instead.
        QCOMPARE(QApplication::focusWidget(), r.dock->composer()->field());
        QTRY_VERIFY(!r.chat.sending());
        // The returning footer must not pull the focus away again once the answer is in.
        QCOMPARE(QApplication::focusWidget(), r.dock->composer()->field());
    }

    // A question sent by a click on Send leaves the keyboard where the next question is typed.
    void aClickOnSendLeavesTheKeyboardInTheComposer()
    {
        DockRig r;
        QVERIFY(QTest::qWaitForWindowActive(r.dock.get()));
        QPlainTextEdit* field = r.dock->composer()->field();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, QStringLiteral("List my open action items"));
        // A real mouse click and not a call to click(), because a press with the mouse is what can
        // move the focus to the button.
        QTest::mouseClick(r.dock->composer()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(r.dock->messagesShown(), 2);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // Building a view for each of many long messages would make opening slow, so the newest ones
    // come first and earlier ones are added on demand.
    void longConversationsBuildFromTheEnd()
    {
        DockRig r;
        QList<ChatMessage> messages;
        // 60 questions with 60 answers of 2000 letters make 120 messages, far more than fit in the
        // dock.
        for (int i = 0; i < 60; ++i) {
            messages.append(ChatMessage{"user", QStringLiteral("Question %1").arg(i), "", {}, {}, {}});
            messages.append(ChatMessage{"assistant", QString(2000, u'a'), "", {}, {}, {}});
        }
        r.chat.openSession(ChatSession{"long", "Long", messages, ""});
        QVERIFY(r.dock->messagesShown() < 10);
        // The built messages are an unbroken stretch up to the end: with 6 of them shown, the
        // first built would be number 114.
        QCOMPARE(r.dock->conversation()->firstBuilt() + r.dock->messagesShown(), 120);
        const int before = r.dock->messagesShown();
        r.dock->conversation()->buildEarlier();
        QVERIFY(r.dock->messagesShown() > before);
    }

    // An answer is as tall as its text at the width it is given, however often the dock is resized: no last lines
    // cut off, no gap under them.
    void answersAreAsTallAsTheirTextAtEveryWidth()
    {
        DockRig r;
        QString answer;
        // Headings, bold text and bullets mixed, with lines long enough to wrap at the narrow
        // width, so the height depends on the width throughout.
        for (int i = 0; i < 40; ++i)
            answer += QStringLiteral("## Item %1\nThe board **approved** the accounts with a long sentence that wraps "
                                     "at a narrow width.\n- A bullet that also runs over one line\n").arg(i);
        r.chat.openSession(ChatSession{"one", "One", {ChatMessage{"user", "Q", "", {}, {}, {}},
                                                      ChatMessage{"assistant", answer, "", {}, {}, {}}}, ""});
        // The text is laid out for the width that is really visible, within a pixel, and the view
        // is as high as the document. The document's height can be a fraction, so it is rounded
        // up: 100.2 needs 101 pixels.
        auto fits = [&](MarkdownView* view) {
            return view->isVisible() && qAbs(view->document()->textWidth() - view->viewport()->width()) < 1
                && view->height() == int(std::ceil(view->document()->size().height()));
        };
        QTRY_VERIFY(r.dock->findChild<MarkdownView*>() != nullptr);
        auto* view = r.dock->findChild<MarkdownView*>();
        QTRY_VERIFY(fits(view));
        const int narrow = view->height();
        r.dock->resize(620, 760);
        // The width is tested along with the fit, because the old narrow layout fits as well and
        // would pass before the resize has taken effect.
        QTRY_VERIFY(view->width() > 500 && fits(view));
        QVERIFY(view->height() < narrow);
        r.dock->resize(344, 760);
        QTRY_VERIFY(view->width() < 344 && fits(view));
        // The same width must give the same height again, so nothing of the wide layout may
        // linger.
        QCOMPARE(view->height(), narrow);
    }

    // A company row of an answer's card, reached with Tab: its focus ring stands clear of the name, the reason
    // and the chevron all round.
    void aCardRowsFocusRingLeavesRoomAroundItsTexts()
    {
        DockRig r;
        AssistantCard card;
        card.type = QStringLiteral("companies");
        card.title = QStringLiteral("Overdue");
        // A name, a reason and a link to the company's page fill the row with the texts the ring
        // has to stay clear of.
        card.items = QList<AssistantCardItem>{{QStringLiteral("Acacia Holdings Plc"),
                                               QStringLiteral("Confirmation statement overdue"),
                                               QStringLiteral("/companies/acacia"), std::nullopt}};
        ChatMessage answer{"assistant", "One company is overdue.", "", QList<AssistantCard>{card}, {}, {}};
        r.chat.openSession(
            ChatSession{"one", "One", {ChatMessage{"user", "What is overdue?", "", {}, {}, {}}, answer}, ""});
        QTRY_COMPARE(r.dock->findChildren<AskCardRow*>().size(), 1);
        AskCardRow* row = r.dock->findChildren<AskCardRow*>().constFirst();
        // Room around the texts can be measured once the row is laid out and has a width.
        QTRY_VERIFY(row->isVisible() && row->width() > 0);
        r.dock->activateWindow();
        QTRY_VERIFY(r.dock->isActiveWindow());
        const RingRoom room = focusRingRoom(r.dock.get(), row);
        // Written to the log on success too, so that the measured distances can be followed from
        // one change to the next.
        qInfo("%s", room.shown().constData());
        // The smallest distance on any side counts, and it has to be 3 or more.
        QVERIFY2(room.least() >= 3, room.shown().constData());
    }

    // A link's address is the answer's own text: its tooltip shows it as written, never as markup.
    void aLinksAddressShowsAsWritten()
    {
        DockRig r;
        // Holds a tag and an ampersand, both of which would change or vanish if the tooltip took
        // the address for markup.
        const QString address = QStringLiteral("https://x.test/<b>bold</b>?a=1&b=2");
        r.chat.openSession(ChatSession{"one", "One", {ChatMessage{"user", "Q", "", {}, {}, {}},
                                                      ChatMessage{"assistant", "See [the pack](" + address + ").", "",
                                                                  {}, {}, {}}}, ""});
        QTRY_VERIFY(r.dock->findChild<MarkdownView*>() != nullptr);
        const QTextDocument* document = r.dock->findChild<MarkdownView*>()->document();
        QStringList tips;
        // The tooltip belongs to the character format, so the document is walked fragment by
        // fragment to collect the ones that are set.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (const QString tip = fragment.fragment().charFormat().toolTip(); !tip.isEmpty())
                    tips << shownToolTip(tip);
        // Exactly one tooltip, equal to the address, so the plain text before and after the link
        // has none.
        QCOMPARE(tips, QStringList{address});
    }
};

BOARDLYN_TEST(AskDockTest)
#include "AskDockTest.moc"
