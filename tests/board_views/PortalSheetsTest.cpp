#include "ServicesRig.h"
#include "TestRegistry.h"
#include "board/views/EmailInvitesRow.h"
#include "board/views/GuestCodeSheet.h"
#include "board/views/PortalCard.h"
#include "routes/Routes.h"
#include "Seed.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

using standin::Reply;

namespace {

// What the user sees: the one widget of that name on screen (a redraw's old widgets are hidden until deleted).
template<class T>
T* shown(const QWidget* root, const QString& name)
{
    // isVisibleTo asks whether the widget would show if root did, so root itself need not be on
    // screen.
    for (T* widget : root->findChildren<T*>(name))
        if (widget->isVisibleTo(root))
            return widget;
    // Null means that no such widget exists or that all of them are hidden; guestSection uses it
    // to prove the section is folded.
    return nullptr;
}

// An empty result can mean a missing widget, a hidden one or one without text. Where that
// difference matters, ask shown() instead.
QString shownText(const QWidget* root, const QString& name)
{
    const KitText* text = shown<KitText>(root, name);
    return text ? text->text() : QString();
}

// A portal card on its own, against the stand-in: a portal with two directors, one with an e-mail address.
struct PortalRig {
    // Members are destroyed in reverse order, so the card goes before the dialogs and the services
    // it was given. Keep it last.
    ServicesRig rig;
    DeskDialogs dialogs;
    // Empty until the card's callback runs, so tests also read it as the sign that a save brought
    // a portal back.
    std::optional<DeskPortal> handedBack;
    std::unique_ptr<PortalCard> card;

    PortalRig()
    {
        // The routes go in before the services are made and the user signs in, so a request from
        // either step already finds its answer.
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        const QJsonArray members{
            QJsonObject{{"person_id", "p-1"}, {"name", "Ada Obi"}, {"role", "chair"}, {"code", "ADA-1"},
                        {"invite", "Hello Ada"}},
            QJsonObject{{"person_id", "p-2"}, {"name", "Ben Eze"}, {"role", "director"}, {"code", "BEN-2"},
                        {"invite", "Hello Ben"}}};
        // The server's copy of the portal. The card gets its own copy below, built by hand, and
        // the two must agree on the link, code and names.
        const QJsonObject portal{{"link", "https://portal.test/b/co-1"}, {"code", "GUEST1"}, {"enabled", true},
                                 {"invite", "Join as a guest with GUEST1"}, {"members", members}};
        standin::setBoard(rig.server, "co-1",
                          QJsonObject{{"portal", portal}, {"emails", QJsonObject{{"p-1", "ada@example.test"}}}});
        // From here on this local hides the shown() helper within the constructor.
        DeskPortal shown;
        shown.link = "https://portal.test/b/co-1";
        shown.code = "GUEST1";
        shown.enabled = true;
        shown.invite = "Join as a guest with GUEST1";
        // The list must exist before the loop can append to it through the arrow.
        shown.members = QList<BoardPortalMember>{};
        for (const QString& id : {QStringLiteral("p-1"), QStringLiteral("p-2")}) {
            BoardPortalMember member;
            member.personId = id;
            member.name = id == QLatin1String("p-1") ? "Ada Obi" : "Ben Eze";
            shown.members->append(member);
        }
        // The callback captures this and uses card, so a rig must stay where it was built, and the
        // callback must not run before the new card has been assigned.
        card = std::make_unique<PortalCard>(
            PortalCard::Services{rig.services->pelmar(), rig.services->clipboard(), rig.services->urlOpener(), dialogs},
            "co-1", CompanyBoardModel::PortalState::Loaded, shown, [this](const DeskPortal& portal) {
                handedBack = portal;
                card->setPortal(CompanyBoardModel::PortalState::Loaded, portal);
            });
        // A simulated click goes to the middle of its widget, so the card needs a real size and
        // layout first.
        card->resize(400, 700);
        card->show();
    }

    // Goes the user's way to the sheet and returns it, or null when the open dialog is something
    // else or there is none.
    GuestCodeSheet* openGuestSheet()
    {
        // The guest code is hidden while its section is folded, and the tests read it after the
        // sheet closes.
        card->setGuestOpen(true);
        // From the card's menu, as the secretary changes it.
        RowMenu* menu = card->findChild<RowMenu*>("PortalMenu");
        menu->setOpen(true);
        // The entry is found by its accessible name. If that wording changes, nothing is clicked
        // and a fresh rig returns null.
        for (PlainPress* entry : menu->popup()->findChildren<PlainPress*>())
            if (entry->accessibleName() == QLatin1String("Change the guest code"))
                QTest::mouseClick(entry, Qt::LeftButton);
        auto* sheet = qobject_cast<GuestCodeSheet*>(dialogs.content());
        if (sheet) {
            sheet->resize(560, 400);
            sheet->show();
        }
        return sheet;
    }
};

// Clears the field first, so the text replaces an earlier code instead of joining it at the
// cursor.
void typeCode(GuestCodeSheet* sheet, const QString& text)
{
    sheet->codeInput()->lineEdit()->clear();
    sheet->codeInput()->lineEdit()->insert(text); // an edit, as typing is; combining marks included
}

} // namespace

class PortalSheetsTest : public QObject {
    Q_OBJECT
private slots:
    // Which codes may be sent: a made-up one at once, a typed one with six letters or numbers as the user sees them.
    void guestCodeSaveRule_data()
    {
        // custom says which choice the sheet ends on. The text is typed in both cases, so rows
        // with a made-up code also show that leftover text has no say.
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("made up") << false << "" << true;
        QTest::newRow("made up, short text kept") << false << "AB" << true;
        QTest::newRow("own, empty") << true << "" << false;
        QTest::newRow("own, five letters") << true << "ABCDE" << false;
        QTest::newRow("own, six letters") << true << "ABCDEF" << true;
        // Seven characters but four letters: spaces and the dash do not count towards the six.
        QTest::newRow("own, four letters and punctuation") << true << "ABCD  -" << false;
        // Spaces are skipped, not refused: 2 + 2 + 1 + 1 makes six.
        QTest::newRow("own, spaced letters and digits") << true << "AB CD 1 2" << true;
        // Ten code units, but each e and its combining accent make one letter to the user, so this
        // counts as five and stays below six.
        QTest::newRow("own, decomposed accents") << true << "e\u0301e\u0301e\u0301e\u0301e\u0301" << false;
    }
    void guestCodeSaveRule()
    {
        QFETCH(bool, custom);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        PortalRig r;
        GuestCodeSheet* sheet = r.openGuestSheet();
        QVERIFY(sheet);
        // The sheet opens on segment 0, the made-up code, with the code field hidden; segment 1
        // brings the field out.
        QVERIFY(!sheet->codeField()->isVisibleTo(sheet));
        QTest::mouseClick(sheet->choice()->segment(1), Qt::LeftButton);
        QVERIFY(sheet->codeField()->isVisibleTo(sheet));
        typeCode(sheet, typed);
        // Going back to segment 0 after typing leaves the text in the hidden field, which is what
        // the "short text kept" row needs.
        if (!custom)
            QTest::mouseClick(sheet->choice()->segment(0), Qt::LeftButton);
        QCOMPARE(sheet->codeField()->isVisibleTo(sheet), custom);
        QCOMPARE(sheet->primaryButton()->isEnabled(), enabled);
    }

    // The typed code goes as typed; the card shows the new code; a made-up one sends {}.
    void guestCodeChanges()
    {
        PortalRig r;
        GuestCodeSheet* sheet = r.openGuestSheet();
        QTest::mouseClick(sheet->choice()->segment(1), Qt::LeftButton);
        // Six letters and digits once the spaces are skipped, so the button is enabled, yet the
        // spaces must reach the server untouched.
        typeCode(sheet, "AB CD 12");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // The dialog closes when the reply has been handled, so waiting for this makes the checks
        // below see the finished save.
        QTRY_VERIFY(!r.dialogs.isOpen());
        // Comparing the whole object also rules out extra keys in the body.
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/companies/co-1/board-portal/code").last().json().toObject(),
                 QJsonObject({{"code", "AB CD 12"}}));
        QVERIFY(r.handedBack);
        QCOMPARE(shownText(r.card.get(), "PortalGuestCode"), QStringLiteral("AB CD 12"));

        // A second save on the same card, which now shows the typed code.
        sheet = r.openGuestSheet();
        QCOMPARE(sheet->custom(), false); // every opening starts afresh
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        // The empty object leaves the choice of code to the server, so the card can only be
        // checked for no longer showing the old one.
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/companies/co-1/board-portal/code").last().json().toObject(),
                 QJsonObject());
        QVERIFY(shownText(r.card.get(), "PortalGuestCode") != QLatin1String("AB CD 12"));
    }

    // A refusal shows in the sheet, which keeps the choice and the code; the next try clears it first.
    void guestCodeRefusalKeepsTheSheet()
    {
        PortalRig r;
        // The scripted reply answers in place of the route that the rig installed.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-portal/code",
                            Reply::detail(422, "That code is taken."));
        GuestCodeSheet* sheet = r.openGuestSheet();
        QTest::mouseClick(sheet->choice()->segment(1), Qt::LeftButton);
        // Six characters, so the sheet's own rule lets it through and the refusal can come from
        // the server.
        typeCode(sheet, "TAKEN1");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("That code is taken."));
        QCOMPARE(r.dialogs.content(), sheet);
        QVERIFY(sheet->custom());
        QCOMPARE(sheet->codeInput()->text(), QStringLiteral("TAKEN1"));
        // A refused save must not reach the callback, which is why the card still shows the first
        // code.
        QVERIFY(!r.handedBack);
        QCOMPARE(shownText(r.card.get(), "PortalGuestCode"), QStringLiteral("GUEST1"));
    }

    // A save still running when the user opened another dialog: the card takes the new code, the other dialog stays.
    void aLateGuestCodeLeavesTheNextDialogOpen()
    {
        PortalRig r;
        // The delay of 150 ms leaves time to cancel the sheet and open another dialog before the
        // reply comes in.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-portal/code",
                            Reply::json(QJsonObject{{"portal", QJsonObject{{"link", "https://portal.test/b/co-1"},
                                                                           {"code", "LATE99"}, {"enabled", true},
                                                                           {"invite", "x"}}}})
                                .after(150));
        GuestCodeSheet* sheet = r.openGuestSheet();
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // Compared without waiting: the title has to change within the click itself.
        QCOMPARE(sheet->primaryButton()->title(), QString::fromUtf8("Saving\u2026"));
        QVERIFY(sheet->cancelButton()->isEnabled());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        auto* other = new QWidget;
        r.dialogs.open(other);
        // The wait is on the callback, because no dialog closes here to mark the end of the save.
        QTRY_VERIFY(r.handedBack);
        QCOMPARE(r.handedBack->code, QStringLiteral("LATE99"));
        // A finished save may close its own sheet, never whatever dialog happens to be open by
        // then.
        QCOMPARE(r.dialogs.content(), other);
    }

    // The outcome sentence of a sending; a failure after it keeps it and adds the error; the next clears the error.
    void emailInvites()
    {
        PortalRig r;
        EmailInvitesRow* row = r.card->invitesRow();
        QVERIFY(row && row->isVisibleTo(r.card.get()));
        // The delay keeps the row in its sending state long enough for the two checks after the
        // click.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-portal/email-invites",
                            Reply::json(QJsonObject{{"sent", QJsonArray{"Ada Obi"}}, {"missing", QJsonArray{"Ben Eze"}}})
                                .after(100));
        QTest::mouseClick(row->button(), Qt::LeftButton);
        QCOMPARE(row->button()->title(), QString::fromUtf8("Sending\u2026"));
        QVERIFY(!row->button()->isEnabled());
        const QString sentence = QString::fromUtf8("Sent to Ada Obi. No email on record for Ben Eze \u2014 add it on "
                                                   "the People tab, or send by WhatsApp.");
        QTRY_COMPARE(shownText(row, "EmailInvitesNote"), sentence);
        QVERIFY(row->button()->isEnabled());
        // The card redraws (a copy) without losing the outcome.
        QTest::mouseClick(shown<PmButton>(r.card.get(), "PortalCopyLink"), Qt::LeftButton);
        // The same pointer shows that the redraw keeps the row instead of building a new one, so
        // its outcome survives.
        QCOMPARE(r.card->invitesRow(), row);
        QCOMPARE(shownText(row, "EmailInvitesNote"), sentence);

        // No delay is needed, since nothing is checked between this click and the error.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-portal/email-invites",
                            Reply::detail(503, "Mail is down."));
        QTest::mouseClick(row->button(), Qt::LeftButton);
        QTRY_COMPARE(shownText(row, "EmailInvitesError"), QStringLiteral("Mail is down."));
        QCOMPARE(shownText(row, "EmailInvitesNote"), sentence);

        // Two empty lists give the sentence for nobody reached; the delay lets the checks before
        // it see the running request.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-portal/email-invites",
                            Reply::json(QJsonObject{{"sent", QJsonArray{}}, {"missing", QJsonArray{}}}).after(100));
        QTest::mouseClick(row->button(), Qt::LeftButton);
        // The error goes as soon as a new sending starts, while the old sentence stays until the
        // new outcome replaces it.
        QCOMPARE(shownText(row, "EmailInvitesError"), QString());
        QCOMPARE(shownText(row, "EmailInvitesNote"), sentence);
        QTRY_COMPARE(shownText(row, "EmailInvitesNote"), QStringLiteral("No invites sent."));
    }

    // Through the stand-in's own route: whom it reached and whom it could not.
    void emailInvitesAgainstTheStandIn()
    {
        PortalRig r;
        // Nothing is scripted here, so the installed route answers from the rig's board: it has an
        // address for p-1 and none for p-2.
        QTest::mouseClick(r.card->invitesRow()->button(), Qt::LeftButton);
        QTRY_COMPARE(shownText(r.card->invitesRow(), "EmailInvitesNote"),
                     QString::fromUtf8("Sent to Ada Obi. No email on record for Ben Eze \u2014 add it on the People "
                                       "tab, or send by WhatsApp."));
    }

    // The guest section starts folded; its copy gives the invitation, not the bare code.
    void guestSection()
    {
        PortalRig r;
        // Asks for the widget itself, because an empty text would not prove that it is hidden.
        QVERIFY(!shown<KitText>(r.card.get(), "PortalGuestCode"));
        QTest::mouseClick(shown<PlainPress>(r.card.get(), "PortalGuestFold"), Qt::LeftButton);
        QCOMPARE(shownText(r.card.get(), "PortalGuestCode"), QStringLiteral("GUEST1"));
        QTest::mouseClick(shown<PmButton>(r.card.get(), "PortalGuestCopy"), Qt::LeftButton);
        QCOMPARE(r.rig.services->clipboard().text(), QStringLiteral("Join as a guest with GUEST1"));
        // The button is looked up anew on each poll, so a redraw while waiting does no harm.
        QTRY_COMPARE(shown<PmButton>(r.card.get(), "PortalGuestCopy")->title(), QStringLiteral("Copied"));
    }

    // A value from the service that looks like markup shows in its tooltip as written, not read as rich text.
    void valueTooltipsArePlainText()
    {
        PortalRig r;
        DeskPortal portal;
        portal.link = QStringLiteral("https://portal.test/b/<b>co-1</b>");
        portal.code = QStringLiteral("<i>G1</i>");
        portal.enabled = true;
        portal.members = QList<BoardPortalMember>{};
        r.card->setPortal(CompanyBoardModel::PortalState::Loaded, portal);
        r.card->setGuestOpen(true);
        // Reads a tooltip as Qt would: text that looks like HTML is rendered, the rest is taken
        // literally. A raw "<i>G1</i>" would come out as "G1" and fail, while an escaped one comes
        // back as written.
        const auto tipReads = [](const QString& tip) {
            return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        };
        // The card shows the link without its scheme, and the tooltip has to match that shorter
        // form.
        QTRY_COMPARE(shownText(r.card.get(), "PortalLink"), QStringLiteral("portal.test/b/<b>co-1</b>"));
        QCOMPARE(tipReads(shown<KitText>(r.card.get(), "PortalLink")->toolTip()),
                 QStringLiteral("portal.test/b/<b>co-1</b>"));
        QTRY_COMPARE(shownText(r.card.get(), "PortalGuestCode"), QStringLiteral("<i>G1</i>"));
        QCOMPARE(tipReads(shown<KitText>(r.card.get(), "PortalGuestCode")->toolTip()), QStringLiteral("<i>G1</i>"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// not in a header.
BOARDLYN_TEST(PortalSheetsTest)
#include "PortalSheetsTest.moc"
