#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/ProfilePageFactory.h"
#include "platform/Clipboard.h"
#include "profile/BookColleagues.h"
#include "profile/views/ColleaguesCard.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using standin::Reply;

namespace {
// Answers each question as told and keeps what was asked.
class ColleagueConfirmer final : public Confirmer {
public:
    // Starts as a refusal, so nothing is removed until a test sets it to true.
    bool answer = false;
    QStringList asked;
    QCoro::Task<bool> confirm(QString message, QString button) override
    {
        // The message and the button's caption go into one string, so a single comparison checks
        // both. It is noted before the answer, so a declined question is on record too.
        asked << message + QStringLiteral(" / ") + button;
        // The answer is read when the question is asked, so a test can change it between two
        // clicks on the same card.
        co_return answer;
    }
};

QJsonObject colleague(const char* id, const char* email, const char* role, const char* status,
                      const char* name = nullptr)
{
    QJsonObject member{{"id", id}, {"email", email}, {"role", role}, {"status", status}};
    // Without a name the key is left out altogether rather than sent empty; this is the case in
    // which a row shows the address.
    if (name)
        member.insert("name", name);
    return member;
}

// The card is declared last and so destroyed first, while the dialogs, the confirmer and the
// base's services that it was given still exist.
struct ColleaguesRig : ServicesRig {
    DeskDialogs dialogs;
    ColleagueConfirmer confirmer;
    std::unique_ptr<ColleaguesCard> card;

    explicit ColleaguesRig(const QJsonArray& members = {})
    {
        // Routes and members are in place before make() and the sign-in, so a request sent from
        // then on finds its answer.
        standin::installCompaniesRoutes(server);
        standin::installProfileRoutes(server);
        standin::setBookColleagues(server, members);
        make();
        signIn(QStringLiteral("u1"));
    }
    ColleaguesCard& open()
    {
        card = std::make_unique<ColleaguesCard>(
            ColleaguesContext{services->pelmar(), dialogs, confirmer, services->clipboard()});
        card->resize(900, 500);
        card->show();
        // The wait runs the event loop so that the reply can arrive. QVERIFY returns without a
        // value and cannot stand in a function that returns a reference, so a timeout only warns
        // and the caller's checks are left to fail.
        if (!QTest::qWaitFor([this] { return card->showsCard(); }))
            qWarning("the colleagues did not load");
        return *card;
    }
    BookInviteDialog* openInvite()
    {
        // The click is delivered before mouseClick returns, so the dialog can be read straight
        // after it. The result is null when no dialog, or another kind of dialog, is open.
        QTest::mouseClick(card->inviteButton(), Qt::LeftButton);
        return qobject_cast<BookInviteDialog*>(dialogs.content());
    }
};
} // namespace

class ColleaguesCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The count counts invitations; a row shows the name else the address, and any access but "viewer" can edit.
    void rows_data()
    {
        QTest::addColumn<QJsonArray>("members");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << QJsonArray{} << "Just you. Invite colleagues to work your company book"
                              << QStringList{};
        QTest::newRow("one") << QJsonArray{colleague("m1", "ada@firm.test", "viewer", "active", "Ada Obi")}
                             << "1 colleague" << QStringList{"Ada Obi \u00B7 view only"};
        // The second member covers several rules at once: it has no name, so the address stands
        // in; its role "owner" reads "can edit" just as "editor" does; and its status adds
        // "invited" at the end.
        QTest::newRow("two, one invited, one unnamed")
            << QJsonArray{colleague("m1", "ada@firm.test", "editor", "active", "Ada Obi"),
                          colleague("m2", "ben@firm.test", "owner", "invited")}
            << "2 colleagues"
            << QStringList{"Ada Obi \u00B7 can edit", "ben@firm.test \u00B7 can edit \u00B7 invited"};
    }
    void rows()
    {
        QFETCH(QJsonArray, members);
        QFETCH(QString, count);
        QFETCH(QStringList, rows);
        ColleaguesRig rig(members);
        ColleaguesCard& card = rig.open();
        QCOMPARE(card.countText(), count);
        QCOMPARE(card.rowTexts(), rows);
        // The card is on show by now, so at least one request exists for last(). It must name no
        // book in its X-Book header.
        QVERIFY(rig.server.requests("GET", "/books").last().header("X-Book").isEmpty());
    }

    // Nothing is drawn before the list comes; a failed load reads as an empty book, without a message.
    void failedLoadReadsAsEmpty()
    {
        // The server does hold a colleague, so the empty-book text below can only come from the
        // failed load, not from an empty list.
        ColleaguesRig rig(QJsonArray{colleague("m1", "ada@firm.test", "editor", "active")});
        // The 50 ms delay holds the reply back long enough to check that the card draws nothing
        // yet.
        rig.server.script("GET", "/books", Reply::detail(500, "Down.").after(50));
        // Built by hand because open() waits until the card shows, which would skip the moment
        // before the reply.
        rig.card = std::make_unique<ColleaguesCard>(
            ColleaguesContext{rig.services->pelmar(), rig.dialogs, rig.confirmer, rig.services->clipboard()});
        rig.card->show();
        QVERIFY(!rig.card->showsCard());
        QTRY_VERIFY(rig.card->showsCard());
        QCOMPARE(rig.card->countText(), QStringLiteral("Just you. Invite colleagues to work your company book"));
        QCOMPARE(rig.card->errorText(), QString());
    }

    // Removal goes only after the user agreed; the id travels as one encoded segment and the list reloads.
    void removeAsksFirst()
    {
        // The slash in "m/1" would split the path into two segments if it went out as it is; the
        // DELETE below must carry it as "m%2F1".
        ColleaguesRig rig(QJsonArray{colleague("m/1", "ben@firm.test", "editor", "invited"),
                                     colleague("m2", "ada@firm.test", "viewer", "active", "Ada Obi")});
        ColleaguesCard& card = rig.open();
        QTest::mouseClick(card.removeButton(0), Qt::LeftButton);
        QTRY_COMPARE(rig.confirmer.asked,
                     QStringList{"Remove ben@firm.test from your company book? / Remove"});
        // The single GET is the card's first load: a declined question neither deletes nor
        // reloads.
        QTRY_COMPARE(rig.server.count("GET", "/books"), 1);
        QCOMPARE(rig.server.count("DELETE", "/books/members/*"), 0);

        rig.confirmer.answer = true;
        QTest::mouseClick(card.removeButton(0), Qt::LeftButton);
        // The new list comes with the reload after the DELETE, hence the wait. Ben's row is gone
        // although he was only invited.
        QTRY_COMPARE(card.rowTexts(), QStringList{"Ada Obi \u00B7 view only"});
        QCOMPARE(rig.server.requests("DELETE", "/books/members/*").value(0).path(), QByteArray("/books/members/m%2F1"));
        QCOMPARE(card.countText(), QStringLiteral("1 colleague"));

        // Button indexes follow the rows on show, so 0 now means Ada. Removing her leaves nobody,
        // and the count returns to its empty text.
        QTest::mouseClick(card.removeButton(0), Qt::LeftButton);
        QTRY_COMPARE(card.countText(), QStringLiteral("Just you. Invite colleagues to work your company book"));
        QCOMPARE(card.rowTexts(), QStringList());
    }

    // A refused removal shows the service's words and keeps the list; the next removal clears them.
    void refusedRemovalShowsItsWords()
    {
        ColleaguesRig rig(QJsonArray{colleague("m1", "ben@firm.test", "editor", "active", "Ben"),
                                     colleague("m2", "ada@firm.test", "viewer", "active", "Ada")});
        rig.confirmer.answer = true;
        ColleaguesCard& card = rig.open();
        // A scripted reply answers one request. The second removal below gets the route's own
        // answer and succeeds.
        rig.server.script("DELETE", "/books/members/*", Reply::detail(403, "Only the book's owner can remove people."));
        QTest::mouseClick(card.removeButton(0), Qt::LeftButton);
        QTRY_COMPARE(card.errorText(), QStringLiteral("Only the book's owner can remove people."));
        QCOMPARE(card.rowTexts().size(), 2);
        // Still only the first load: a refusal does not ask for the list again.
        QCOMPARE(rig.server.count("GET", "/books"), 1);

        QTest::mouseClick(card.removeButton(1), Qt::LeftButton);
        QTRY_COMPARE(card.rowTexts(), QStringList{"Ben \u00B7 can edit"});
        QCOMPARE(card.errorText(), QString());
    }

    // A "Remove" pressed from the keyboard keeps the focus while the list answers: a refusal, and then another
    // colleague's removal, leave the same control focused.
    void removeKeepsTheFocus()
    {
        ColleaguesRig rig(QJsonArray{colleague("m1", "ben@firm.test", "editor", "active", "Ben"),
                                     colleague("m2", "ada@firm.test", "viewer", "active", "Ada"),
                                     colleague("m3", "cy@firm.test", "viewer", "active", "Cy")});
        rig.confirmer.answer = true;
        ColleaguesCard& card = rig.open();
        // The application reports a focus widget only while one of its windows is active, so
        // without this the focus checks would fail whatever the card does.
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        rig.server.script("DELETE", "/books/members/*", Reply::detail(403, "Only the book's owner can remove people."));
        // A QPointer turns null when its object is deleted. That tells a button that lived through
        // the answer from a new one built in its place.
        QPointer<PlainPress> ada = card.removeButton(1);
        ada->setFocus(Qt::TabFocusReason);
        // Space presses the focused button from the keyboard, the case in which losing the focus
        // would leave the user nowhere.
        QTest::keyClick(ada, Qt::Key_Space);
        QTRY_COMPARE(card.errorText(), QStringLiteral("Only the book's owner can remove people."));
        QVERIFY(ada);
        QCOMPARE(QApplication::focusWidget(), ada.data());

        // Ben goes; Ada's row, and its focus, stay.
        QTest::mouseClick(card.removeButton(0), Qt::LeftButton);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(card.rowTexts(), (QStringList{"Ada \u00B7 view only", "Cy \u00B7 view only"}));
        QVERIFY(ada);
        // Ada's button was at index 1 and is now at 0; it must be the very same object, not a
        // look-alike.
        QCOMPARE(card.removeButton(0), ada.data());
        QCOMPARE(QApplication::focusWidget(), ada.data());
    }

    // The invitation: sent only with an "@", trimmed, with the chosen access; the sent face repeats the address as
    // typed and shows the link without its scheme; Copy takes the whole link; Done closes it and reloads the list.
    void inviteFlow()
    {
        ColleaguesRig rig;
        ColleaguesCard& card = rig.open();
        BookInviteDialog* dialog = rig.openInvite();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Invite a colleague"));
        QVERIFY(!dialog->sendButton()->isEnabled());
        // Typed in two parts: "  ada" has no "@" and leaves the button disabled, and adding
        // "@firm.test  " enables it. The outer spaces are there to test the trimming.
        QTest::keyClicks(dialog->emailField(), QStringLiteral("  ada"));
        QVERIFY(!dialog->sendButton()->isEnabled());
        QTest::keyClicks(dialog->emailField(), QStringLiteral("@firm.test  "));
        QVERIFY(dialog->sendButton()->isEnabled());
        QTest::mouseClick(dialog->roleChip(1), Qt::LeftButton);
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->showsSentFace());
        const QJsonObject sent = rig.server.requests("POST", "/books/members").last().json().toObject();
        // The whole object is compared, so an extra key would fail as well as a wrong value. Chip
        // 1 travels as "viewer".
        QCOMPARE(sent, (QJsonObject{{"email", "ada@firm.test"}, {"role", "viewer"}}));
        QVERIFY(rig.server.requests("POST", "/books/members").last().header("X-Book").isEmpty());
        // Three spaces stand before the address, one from the sentence and two typed, and the two
        // typed after it come before the full stop.
        QCOMPARE(dialog->sentText(),
                 QStringLiteral("Invitation sent to   ada@firm.test  . You can also share the link:"));
        const QString link = standin::bookInviteLink(rig.server, 1);
        QVERIFY(link.startsWith(QLatin1String("https://")));
        QCOMPARE(dialog->shownLink(), link.mid(8));
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(rig.services->clipboard().text(), link);
        // Sending alone does not reload the list; the second GET comes only after Done.
        QCOMPARE(rig.server.count("GET", "/books"), 1);

        QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
        QVERIFY(!rig.dialogs.isOpen());
        QTRY_COMPARE(card.rowTexts(), QStringList{"ada@firm.test \u00B7 view only \u00B7 invited"});
        QCOMPARE(rig.server.count("GET", "/books"), 2);
    }

    // A failed invitation shows its words and keeps the form as typed; a reply without a link is a failure too.
    void failedInviteKeepsTheForm_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("words");
        QTest::newRow("refused") << Reply::detail(422, "That address is already on your book.")
                                 << "That address is already on your book.";
        // This reply reports success but has no link for the sent face to show, so it must end as
        // an error in the form.
        QTest::newRow("no link") << Reply::json(QJsonObject{{"sent", true}})
                                 << "Something went wrong reading the reply. Try again.";
    }
    void failedInviteKeepsTheForm()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, words);
        ColleaguesRig rig;
        rig.open();
        BookInviteDialog* dialog = rig.openInvite();
        rig.server.script("POST", "/books/members", reply);
        QTest::keyClicks(dialog->emailField(), QStringLiteral("ada@firm.test"));
        QTest::mouseClick(dialog->roleChip(1), Qt::LeftButton);
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        // Read right after the click, before the reply has been handled: while the request is out,
        // the caption changes and the button is disabled, so a second click cannot send it twice.
        QCOMPARE(dialog->sendButton()->title(), QStringLiteral("Sending\u2026"));
        QVERIFY(!dialog->sendButton()->isEnabled());
        QTRY_COMPARE(dialog->errorText(), words);
        QVERIFY(!dialog->showsSentFace());
        QCOMPARE(dialog->emailField()->text(), QStringLiteral("ada@firm.test"));
        // The chosen access survives the failure along with the address, so trying again takes
        // only one more click.
        QCOMPARE(dialog->invite().role(), BookInvite::kViewer);
        QCOMPARE(dialog->sendButton()->title(), QStringLiteral("Send invite"));
        QVERIFY(dialog->sendButton()->isEnabled());
    }

    // Closed by the user after sending, the dialog leaves the list as it was until the card is shown again.
    void closedAfterSendingReloadsNothing()
    {
        ColleaguesRig rig;
        ColleaguesCard& card = rig.open();
        BookInviteDialog* dialog = rig.openInvite();
        QTest::keyClicks(dialog->emailField(), QStringLiteral("ada@firm.test"));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->showsSentFace());
        // Closes the dialog from outside instead of pressing Done, the button that reloads the
        // list in inviteFlow().
        rig.dialogs.close();
        QVERIFY(!rig.dialogs.isOpen());
        // Lets queued work run first, so that a reload started by the closing would be seen in the
        // count below.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.server.count("GET", "/books"), 1);
        QCOMPARE(card.rowTexts(), QStringList());
    }

    // Without a team, the profile's Team row opens the colleagues of the user's company book.
    void openedFromTheProfile()
    {
        ColleaguesRig rig(QJsonArray{colleague("m1", "ada@firm.test", "editor", "active", "Ada Obi")});
        // The profile page needs more routes than the card does. They are added after the rig has
        // signed in, but before the page is made.
        standin::installAppRoutes(rig.server);
        standin::installTeamRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        // The cast is unchecked and relies on the factory building a DeskProfile; the unique_ptr
        // then owns the page.
        std::unique_ptr<DeskProfile> page(static_cast<DeskProfile*>(makeProfilePage(*rig.services, rig.dialogs)));
        page->resize(1100, 860);
        page->show();
        QTRY_VERIFY(page->row("Team"));
        // Compared as an optional, so a row with no second line at all fails the check too.
        QCOMPARE(page->row("Team")->sub(), std::optional<QString>(QStringLiteral("Colleagues on your company book")));
        QTest::mouseClick(page->row("Team"), Qt::LeftButton);
        QTRY_VERIFY(page->subPage());
        auto* sub = qobject_cast<ProfileSubPage*>(page->subPage());
        QVERIFY(sub);
        QCOMPARE(sub->title(), QStringLiteral("Team members"));
        auto* card = sub->findChild<ColleaguesCard*>();
        QVERIFY(card);
        // This card was made by the page, not by open(), so the test waits here for its list to
        // load.
        QTRY_COMPARE(card->rowTexts(), QStringList{"Ada Obi \u00B7 can edit"});
    }
};
BOARDLYN_TEST(ColleaguesCardTest)
#include "ColleaguesCardTest.moc"
