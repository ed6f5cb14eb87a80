#include "BoxPicks.h"
#include "PackViewRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/views/ActionsCard.h"
#include "board/packs/views/PackCards.h"
#include "ui/DateBox.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>

using standin::Reply;
using namespace packviews;

namespace {
// Builds one action in the service's JSON form. The fields of extra go in after the three fixed
// ones, so a key given twice, such as "status", ends with the value from extra.
QJsonObject packAction(const char* id, const char* title, const char* status, const QJsonObject& extra = {})
{
    QJsonObject a{{"id", id}, {"title", title}, {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Gives the rig a function that edits the pack before it is served. The lambda outlives this call,
// so it captures copies; references to the arguments could dangle by the time it runs.
std::function<void(QJsonObject&)> withActions(const QJsonArray& actions, const QString& status = "published")
{
    return [actions, status](QJsonObject& pack) {
        // insert replaces a value already under the key, so the pack holds the actions given here
        // and none of its former ones; an empty list gives a pack without actions.
        pack.insert("status", status);
        pack.insert("actions", actions);
    };
}

// The card may be made some time after the pack has loaded, so this turns the event loop until it
// is there. If it does not come within qWaitFor's default five seconds, the result is null.
ActionsCard* actionsOf(ViewRig& rig)
{
    return QTest::qWaitFor([&] { return rig.view->actions() != nullptr; }) ? rig.view->actions() : nullptr;
}

// A missing label and a hidden one both give an empty string, so comparing with QString() means
// "no error shown". isVisibleTo asks whether the label would show if the card did, which keeps the
// answer independent of the window's own state.
QString errorLine(ActionsCard* card)
{
    auto* line = card->findChild<KitText*>("actionsError");
    return line && line->isVisibleTo(card) ? line->text() : QString();
}
} // namespace

// Each test function makes a rig of its own, so scripted replies, confirmer answers and request
// counts do not carry over from one test, or one data row, to the next.
class ActionsCardTest : public QObject {
    Q_OBJECT
private slots:
    // Ticking follows the one rule "done or not": any status but "done" is ticked on, and counted open on the strip.
    void tickingSendsTheOppositeOfDone_data()
    {
        // The first column is the status the service starts with, the second the text expected
        // after done= in the request, the third the card's line once the reply is in.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("after");
        QTest::newRow("done") << "done" << "false" << "[ ] Send the minutes";
        QTest::newRow("open") << "open" << "true" << "[done] Send the minutes / done by Company secretary";
        QTest::newRow("other status") << "in_progress" << "true" << "[done] Send the minutes / done by Company secretary";
    }
    void tickingSendsTheOppositeOfDone()
    {
        QFETCH(QString, status);
        QFETCH(QString, sent);
        QFETCH(QString, after);
        ViewRig rig(withActions({packAction("ac-1", "Send the minutes", status.toLatin1().constData())}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        // Waits for the row before using it, because the lines that follow look up the box inside
        // it without a null check.
        QTRY_VERIFY(card->row("ac-1"));
        const bool done = status == QLatin1String("done");
        QCOMPARE(card->row("ac-1")->findChild<ActionDoneBox*>("actionDone")->isDone(), done);
        // The last entry on the strip is the count of open actions. For the "done" row it reads
        // "Actions 0 open" here and "Actions 1 open" after the click; the two other rows go from 1
        // to 0.
        QCOMPARE(rig.view->statusStrip()->texts().last(), QStringLiteral("Actions ") + (done ? "0" : "1") + " open");
        card->row("ac-1")->findChild<ActionDoneBox*>("actionDone")->click();
        // The request reaches the server while the event loop runs. Without this wait, last()
        // below could still be a request from loading the page.
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-actions/*/done"), 1);
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-actions/ac-1/done?done=") + sent.toLatin1());
        QTRY_COMPARE(card->lines(), QStringList{after});
        // Read without waiting: once the card shows the new line, the strip must already agree
        // with it.
        QCOMPARE(rig.view->statusStrip()->texts().last(), QStringLiteral("Actions ") + (done ? "1" : "0") + " open");
    }

    // Ticking an action from the keyboard leaves the focus on its box, now ticked.
    void tickingFromTheKeyboardKeepsTheFocus()
    {
        // The second of two actions is the one ticked, so a focus that fell back to the first box
        // would be noticed.
        ViewRig rig(withActions(
            {packAction("ac-1", "Send the minutes", "open"), packAction("ac-2", "Book the venue", "open")}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        QTRY_VERIFY(card->row("ac-2"));
        // A widget can be the application's focus widget just while its window is active, so the
        // focus checks need this first.
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        // A QPointer turns null when its widget is deleted. The check after the reply therefore
        // proves that the box is the same widget, and not a new one drawn in its place.
        const QPointer<ActionDoneBox> box = card->row("ac-2")->findChild<ActionDoneBox*>("actionDone");
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box.data());
        QTest::keyClick(box, Qt::Key_Space);
        QTRY_COMPARE(card->lines(),
                     (QStringList{"[ ] Send the minutes", "[done] Book the venue / done by Company secretary"}));
        QVERIFY(box);
        QVERIFY(box->isDone());
        QCOMPARE(QApplication::focusWidget(), box.data());
    }

    // Owner and due day are joined by a middle dot when both are known. An action with neither
    // gets no detail label, rather than an empty one that would take up room.
    void rowsShowWhatIsKnown()
    {
        // The sign in Etc zone names is turned round: GMT+5 lies five hours behind UTC. Midnight
        // UTC on 2026-03-09 is 19:00 on 8 March there, so the expected "9 Mar" shows that the due
        // day is kept as a day and not shifted as a moment.
        ZoneScope zone("Etc/GMT+5");
        ViewRig rig(withActions({packAction("ac-1", "Circulate the analysis", "open",
                                            {{"owner", "Ada Obi"}, {"due_on", "2026-03-09"}}),
                                 packAction("ac-2", "Book the venue", "open")}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        QTRY_COMPARE(card->lines(), (QStringList{"[ ] Circulate the analysis / Ada Obi \u00B7 due 9 Mar 2026",
                                                 "[ ] Book the venue"}));
        QVERIFY(!card->row("ac-2")->findChild<KitText*>("actionDetail"));
    }

    // Without actions the card is still made, and lines() gives the invitation in place of rows.
    // The pack is a draft here, so the card does not depend on publishing.
    void anEmptyPackInvites()
    {
        ViewRig rig(withActions({}, "draft"));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        QTRY_COMPARE(card->lines(), QStringList{"After the meeting, assign follow-ups; owners see them in the portal "
                                                "and tick them off."});
    }

    // Removal once went at once; it asks first, naming the action, and Cancel sends nothing.
    void removingAsksNamingTheAction()
    {
        ViewRig rig(withActions({packAction("ac-1", "Send the minutes", "open")}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        QTRY_VERIFY(card->row("ac-1"));
        card->row("ac-1")->findChild<PlainPress*>("removeAction")->click();
        // The confirmer records the question followed by the label of its button. It declines
        // until its answer is set to true, which plays the part of Cancel.
        QTRY_COMPARE(rig.confirmer.asked, QStringList{"Remove the action \u201CSend the minutes\u201D? / Remove"});
        // A zero read straight after the question would also hold for a DELETE still on its way,
        // so outstanding replies come first.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-actions/*"), 0);
        QVERIFY(card->row("ac-1"));
        rig.confirmer.answer = true;
        card->row("ac-1")->findChild<PlainPress*>("removeAction")->click();
        QTRY_VERIFY(!card->row("ac-1"));
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-actions/ac-1"));
        // Looks at the pack held by the server, so the removal is proved there too and not just on
        // the card.
        QVERIFY(standin::boardPack(rig.server, "bp-demo").value("actions").toArray().isEmpty());
    }

    // Shown once, under the list: the agenda's line under the papers once showed the same words too.
    void aFailureShowsUnderTheListUntilTheNextAction()
    {
        ViewRig rig(withActions({packAction("ac-1", "Send the minutes", "open")}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        QTRY_VERIFY(card->row("ac-1"));
        // The scripted refusal serves one request. The second click further down meets the
        // server's usual reply and succeeds.
        rig.server.script("POST", "/pelmar/board-actions/*/done", Reply::detail(409, "The owner ticked it off meanwhile."));
        card->row("ac-1")->findChild<ActionDoneBox*>("actionDone")->click();
        QTRY_COMPARE(errorLine(card), QStringLiteral("The owner ticked it off meanwhile."));
        QCOMPARE(rig.view->agenda()->errorLine()->text(), QString());
        // A refused tick leaves the action as the service has it, still open, so the next click
        // again asks for done.
        QCOMPARE(card->lines(), QStringList{"[ ] Send the minutes"});
        card->row("ac-1")->findChild<ActionDoneBox*>("actionDone")->click();
        QTRY_VERIFY(card->row("ac-1")->findChild<ActionDoneBox*>("actionDone")->isDone());
        QCOMPARE(errorLine(card), QString());
    }

    // What the sheet sends: trimmed title, an owner of spaces left out, a due day only once picked.
    void theSheetSendsWhatWasChosen_data()
    {
        // The column "sent" is the whole JSON body. It is compared as a whole, so a key missing
        // from it, such as "owner" or "due_on", must be missing from the request as well.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("pickFromBoard");
        QTest::addColumn<bool>("pickDay");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("title only, owner of spaces")
            << "  Book the venue " << "   " << false << false << QJsonObject{{"title", "Book the venue"}};
        // Nothing is typed as owner here; the name comes from the board menu. The day travels as a
        // plain ISO date without a time.
        QTest::newRow("owner from the board, a day picked")
            << "Circulate the analysis" << "" << true << true
            << QJsonObject{{"title", "Circulate the analysis"}, {"owner", "Tunde Bello"}, {"due_on", "2027-01-15"}};
        QTest::newRow("owner typed") << "Call the bank" << " Grace " << false << false
                                     << QJsonObject{{"title", "Call the bank"}, {"owner", "Grace"}};
    }
    void theSheetSendsWhatWasChosen()
    {
        QFETCH(QString, title);
        QFETCH(QString, owner);
        QFETCH(bool, pickFromBoard);
        QFETCH(bool, pickDay);
        QFETCH(QJsonObject, sent);
        ViewRig rig(withActions({}));
        QVERIFY(rig.loaded());
        ActionsCard* card = actionsOf(rig);
        card->findChild<PlainPress*>("addAction")->click();
        auto* sheet = qobject_cast<ActionSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(sheet->boardButton());
        // With no title yet the sheet cannot be sent; the first typed title turns the button on.
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->titleInput()->lineEdit(), title);
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->ownerInput()->lineEdit(), owner);
        if (pickFromBoard)
            sheet->pickOwner(QStringLiteral("Tunde Bello"));
        // The fetched bool pickDay hides the helper function of the same name, so the call has to
        // name the global one with a leading ::.
        if (pickDay)
            ::pickDay(sheet->dueBox(), QDate(2027, 1, 15));
        sheet->primaryButton()->click();
        // The sheet closes once the add has gone through, so after this wait last() is the add's
        // own request.
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-packs/bp-demo/actions"));
        QCOMPARE(rig.server.last().json().toObject(), sent);
        QTRY_COMPARE(card->lines().size(), 1);
        QVERIFY(card->lines().first().startsWith(QStringLiteral("[ ] ") + sent.value("title").toString()));
    }

    void aSheetOfSpacesCannotAddAndNoBoardMeansNoMenu()
    {
        // Takes the key out altogether, rather than leaving an empty list. With no names to choose
        // from, the sheet has no board button and the owner can just be typed.
        ViewRig rig([](QJsonObject& pack) { pack.remove("board"); });
        QVERIFY(rig.loaded());
        actionsOf(rig)->openSheet();
        auto* sheet = qobject_cast<ActionSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(!sheet->boardButton());
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral("   "));
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QVERIFY(sheet->dueBox()->looksEmpty());
    }

    // A refused add once closed the sheet and lost what was typed; its words show in the sheet alone.
    void aFailedAddKeepsTheSheetAsTyped()
    {
        ViewRig rig(withActions({}));
        QVERIFY(rig.loaded());
        actionsOf(rig)->openSheet();
        auto* sheet = qobject_cast<ActionSheet*>(rig.dialogs.content());
        rig.server.script("POST", "/pelmar/board-packs/*/actions", Reply::detail(503, "The service is busy. Try again."));
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral("Book the venue"));
        sheet->primaryButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("The service is busy. Try again."));
        QCOMPARE(rig.view->agenda()->errorLine()->text(), QString());
        // The same pointer as before the failure: the sheet was kept open, not closed and opened
        // again with its text copied over.
        QCOMPARE(rig.dialogs.content(), sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("Book the venue"));
        // Pressed again without retyping, so the action that appears proves that the kept text is
        // what gets sent.
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QTRY_COMPARE(actionsOf(rig)->lines(), QStringList{"[ ] Book the venue"});
    }

    // The "fields" are laid over the rig's default pack, and "lines" is the card from its heading
    // down. With neither board nor answers the heading carries no count.
    void attendance_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no board, no answers")
            << QJsonObject{{"board", QJsonArray{}}}
            << QStringList{"Attendance", "Directors say whether they'll attend from the portal."};
        // Answers keep the order they came in, though the board lists Ada first. Names are matched
        // without regard to case: "tunde bello" is Tunde's answer, so he is not listed again among
        // those yet to reply. An unknown status such as "maybe" reads "No reply".
        QTest::newRow("answers first, then those yet to answer")
            << QJsonObject{{"board", QJsonArray{"Ada Obi", "Tunde Bello", "Grace Mensah"}},
                           {"rsvps", QJsonArray{QJsonObject{{"name", "tunde bello"}, {"status", "apologies"}},
                                                QJsonObject{{"name", "Ada Obi"}, {"status", "in_person"}},
                                                QJsonObject{{"name", "Guest"}, {"status", "maybe"}}}}}
            << QStringList{"Attendance (2 attending)", "tunde bello: Apologies", "Ada Obi: In person", "Guest: No reply",
                           "Grace Mensah: No reply"};
        // One answer is enough for a count, even when it comes to 0.
        QTest::newRow("all apologies")
            << QJsonObject{{"board", QJsonArray{"Ada Obi"}},
                           {"rsvps", QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"status", "apologies"}}}}}
            << QStringList{"Attendance (0 attending)", "Ada Obi: Apologies"};
        // "it-c" is the third item of the default agenda, hence "(item 3)". The id "gone" matches
        // no item and the last declaration names none, so both are shown without a number.
        QTest::newRow("declarations numbered by item")
            << QJsonObject{{"board", QJsonArray{"Ada Obi"}},
                           {"rsvps", QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"status", "online"}}}},
                           {"declarations", QJsonArray{QJsonObject{{"id", "dc-1"}, {"item_id", "it-c"}, {"name", "Ada Obi"},
                                                                   {"interest", "Partner at the audit firm"}},
                                                       QJsonObject{{"id", "dc-2"}, {"item_id", "gone"}, {"name", "Tunde"},
                                                                   {"interest", "Lends to the company"}},
                                                       QJsonObject{{"id", "dc-3"}, {"name", "Grace"}, {"interest", "<b>Shares</b>"}}}}}
            << QStringList{"Attendance (1 attending)", "Ada Obi: Online", "DECLARATIONS OF INTEREST",
                           "Ada Obi (item 3): Partner at the audit firm", "Tunde: Lends to the company",
                           "Grace: <b>Shares</b>"};
    }
    void attendance()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, lines);
        ViewRig rig([fields](QJsonObject& pack) {
            for (auto it = fields.begin(); it != fields.end(); ++it)
                pack.insert(it.key(), it.value());
        });
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.view->attendance());
        // lines() holds the last interest with its bold tags as plain words. The labels are
        // searched as well, because a QLabel given those tags unescaped could draw them as bold
        // text.
        QCOMPARE(rig.view->attendance()->lines(), lines);
        // Markup from the service is shown as typed, never as markup.
        for (QLabel* label : rig.view->attendance()->findChildren<QLabel*>())
            QVERIFY(!label->text().contains(QStringLiteral("<b>Shares")));
    }

    void theLibraryHasNeitherCard()
    {
        ViewRig rig({}, PortalState::None, true);
        QVERIFY(rig.loaded());
        // Both cards are also null before the page is drawn, so their absence means something once
        // the agenda is there.
        QTRY_VERIFY(rig.view->agenda());
        QVERIFY(!rig.view->actions());
        QVERIFY(!rig.view->attendance());
    }
};

// The include of the .moc file below is needed because a Q_OBJECT class defined in a .cpp has its
// meta-object code built into the same file, after the class.
BOARDLYN_TEST(ActionsCardTest)
#include "ActionsCardTest.moc"
