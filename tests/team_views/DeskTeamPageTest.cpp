#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "routes/Routes.h"
#include "team/DeskTeam.h"
#include "team/TeamGeometry.h"
#include "team/TeamPageModel.h"
#include "team/views/DeskTeamPage.h"
#include "team/views/TeamActivityTab.h"
#include "team/views/TeamDialogs.h"
#include "team/views/TeamParts.h"
#include "team/views/TeamPeopleCard.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RowMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using standin::Reply;

namespace {
// The name holds an "&" because Qt can take that sign in a button or label as a shortcut mark; the
// leave dialog's title has to show it as it is.
QJsonObject viewStatusJson(const QString& role, bool active = true)
{
    return QJsonObject{{"role", role}, {"org_id", "org-1"}, {"name", "Bello & Co"}, {"active", active}};
}

// The page is declared last, so it is destroyed first, while the fixture, store and dialogs it was
// given still exist. The callback holds this rig's address, so a rig must stay where it was built.
struct PageRig {
    NetFixture f;
    DeskTeam team{*f.minutes};
    DeskDialogs dialogs;
    bool leftCalled = false;
    std::unique_ptr<DeskTeamPage> page;

    explicit PageRig(const QString& role, bool active = true)
    {
        standin::installTeamRoutes(f.server);
        standin::seedDemoTeam(f.server);
        standin::setTeam(f.server, viewStatusJson(role, active));
        // The page is built from *team.status(), so the store must have been read before that
        // status is taken out.
        await(team.refresh());
        page = std::make_unique<DeskTeamPage>(*f.minutes, team, f.clock, dialogs, *team.status(),
                                              [this] { leftCalled = true; });
        page->resize(1100, 900);
        page->show();
        // The page asks for its people by itself; the rig only waits for them. Tests read people()
        // and the card's rows straight away and rely on this.
        QTRY_VERIFY(page->model().people());
    }
};
} // namespace

class DeskTeamPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What an owner and a member see on each tab.
    void faces_data()
    {
        // The demo team has four members and one invitation in each row here; the columns say what
        // the page makes of them. "invites" counts the rows shown, so it is 0 for a member
        // although the service holds one.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("invite");
        QTest::addColumn<int>("invites");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("menuOnSecond");
        QTest::newRow("owner") << "owner" << true << false << true << 1 << true << true;
        // An inactive team takes away the invite box and nothing else: the invitation, the note
        // and the member menus stay.
        QTest::newRow("inactive owner") << "owner" << false << false << false << 1 << true << true;
        QTest::newRow("member") << "member" << true << true << false << 0 << false << false;
    }
    void faces()
    {
        QFETCH(QString, role);
        QFETCH(bool, active);
        QFETCH(bool, leave);
        QFETCH(bool, invite);
        QFETCH(int, invites);
        QFETCH(bool, note);
        QFETCH(bool, menuOnSecond);
        PageRig rig(role, active);
        DeskTeamPage& page = *rig.page;
        QCOMPARE(page.leaveButton()->isVisibleTo(&page), leave);
        QCOMPARE(page.inviteBox()->isVisibleTo(&page), invite);
        QCOMPARE(page.peopleCard()->memberCount(), 4);
        QCOMPARE(page.peopleCard()->inviteCount(), invites);
        QCOMPARE(page.showsNote(), note);
        QVERIFY(!page.peopleCard()->hasMenu(0)); // the owner's own row
        QCOMPARE(page.peopleCard()->hasMenu(1), menuOnSecond);
        // The activity tab exists only while it is picked: pressing its button builds it, and
        // going back to the people drops it. Code that uses activity() must allow for null.
        QVERIFY(!page.activity());

        QTest::mouseClick(page.tabButton(1), Qt::LeftButton);
        QVERIFY(page.activity());
        QVERIFY(!page.showsNote());
        QVERIFY(!page.peopleCard()->isVisibleTo(&page));
        QTest::mouseClick(page.tabButton(0), Qt::LeftButton);
        QVERIFY(!page.activity());
    }

    // Row texts: display name, second line, tones by position (the owner's row keeps cobalt but counts).
    void memberRows()
    {
        // The joined day is worked out in the device's zone, so the zone is fixed before the card
        // is asked for it.
        ZoneScope zone("UTC");
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        const QList<TeamMember>& members = rig.page->model().people()->members;
        QCOMPARE(card->secondLine(members.at(1)), QStringLiteral("Joined 11 Apr"));
        // Works on a copy, leaving the model's list as it is. Without a name the address takes its
        // place, and without a joined date the second line shows the address as well.
        TeamMember nameless = members.at(1);
        nameless.name.clear();
        nameless.joinedAt.reset();
        QCOMPARE(TeamPeopleCard::displayName(nameless), nameless.email);
        QCOMPARE(card->secondLine(nameless), nameless.email);
        nameless.joinedAt = QStringLiteral("whenever");
        QCOMPARE(card->secondLine(nameless), QStringLiteral("Joined "));
        QCOMPARE(TeamPeopleCard::countText(1), QStringLiteral("1 meeting"));
        QCOMPARE(TeamPeopleCard::countText(0), QStringLiteral("0 meetings"));
        QCOMPARE(TeamPeopleCard::avatarTones(members.at(0), 0).first, Palette::cobalt);
        // The same member is given two positions and gets two tones, so the tone comes from the
        // row and not from the person. The owner's cobalt is an exception, but the owner still
        // takes up position 0.
        QCOMPARE(TeamPeopleCard::avatarTones(members.at(1), 1).first, Palette::orangeSoft);
        QCOMPARE(TeamPeopleCard::avatarTones(members.at(1), 4).first, Palette::tealSoft);
        // An access value the card has no words for reads as the lesser right, so it never
        // promises editing.
        QCOMPARE(TeamPeopleCard::accessText("admin"), QStringLiteral("Can view"));
    }

    // Where the Person column would drop under its least width, the access and count go under the name: at every
    // page width the name, its line and the "(you)" keep their room, and no cell runs into another or off the card.
    void cellsGoUnderTheNameWhenNarrow_data()
    {
        // The switch lies somewhere between 490 and 770: the first three widths stack the cells,
        // the last two keep them in columns.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("the profile's team in a narrow window") << 290 << true;
        QTest::newRow("a narrow window with the dock") << 370 << true;
        QTest::newRow("1100 with the dock") << 490 << true;
        QTest::newRow("1380 with the dock") << 770 << false;
        QTest::newRow("full screen") << 1300 << false;
    }
    void cellsGoUnderTheNameWhenNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        PageRig rig("owner");
        rig.page->resize(width, 1600); // tall enough for the narrowest rows: the page is not in a scroll area here
        TeamPeopleCard* card = rig.page->peopleCard();
        // The new width reaches the card through the page's layout, so it is awaited before
        // anything is measured.
        QTRY_COMPARE(card->width(), width);
        QCOMPARE(card->stacked(), stacked);
        // Stacked rows need more height, so the layout has to ask the card for its height at this
        // width; with a fixed height the lower rows would be cut off.
        QCOMPARE(card->height(), card->heightForWidth(width));
        QVERIFY(card->rowCount() == 5);
        // Has to be the font the card paints names in, or the widths compared below mean nothing.
        const QFontMetricsF nameFont(Fonts::figtree(15, QFont::DemiBold));
        for (int row = 0; row < card->rowCount(); ++row) {
            const QRectF text = card->textRect(row);
            const QRectF chip = card->chipRect(row);
            const QRectF count = card->countRect(row);
            // The first cell's text is the name, a comma and the second line, as in "Grace Mensah,
            // Joined …"; the part before the comma is the name.
            const QString name = card->cellTexts(row).at(0).section(QStringLiteral(", "), 0, 0);
            // A short name must fit whole. A long one may be shortened, but not below the least
            // width, hence the smaller of the two.
            QVERIFY2(text.width() >= std::min(nameFont.horizontalAdvance(name), pt(TeamPeopleCard::kLeastNameWidth)),
                     qPrintable(name));
            QVERIFY2(!text.intersects(chip) && !text.intersects(count) && !chip.intersects(count), qPrintable(name));
            // Each part stays inside its own row and keeps 16 points clear of the card's right
            // edge.
            for (const QRectF& part : {text, chip, count})
                QVERIFY2(card->tableRow(row).contains(part) && part.right() <= width - pt(16), qPrintable(name));
            // Rows from memberCount() on are invitations and have no menu, so the index is checked
            // before hasMenu is asked.
            if (row < card->memberCount() && card->hasMenu(row))
                QVERIFY(!card->menuRect(row).intersects(text) && !card->menuRect(row).intersects(count));
        }
    }

    // A reader meets the people as a table: a row per member and invitation with its name, access and count, each
    // cell named, then the row controls.
    void readersHearEachRow()
    {
        ZoneScope zone("UTC");
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        // The rows are painted and are not widgets, so a reader learns of them only through the
        // interface the card supplies.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(card);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("People"));
        // The table's children are the rows first and then the widgets for the controls, so there
        // must be more children than rows.
        QVERIFY(table->childCount() > card->rowCount());
        QStringList rows;
        for (int i = 0; i < card->rowCount(); ++i) {
            QAccessibleInterface* row = table->child(i);
            QVERIFY(row);
            QCOMPARE(row->role(), QAccessible::Row);
            // Readers walk the tree both ways, so child, indexOfChild and parent have to agree.
            // The parent is compared by address: it must be the table's own interface and not a
            // second one for the same card.
            QCOMPARE(table->indexOfChild(row), i);
            QCOMPARE(row->parent(), table);
            rows << row->text(QAccessible::Name);
        }
        QVERIFY2(rows.at(2).contains(QLatin1String("Grace Mensah")) && rows.at(2).contains(QLatin1String("Can view"))
                     && rows.at(2).contains(QLatin1String("meeting")),
                 qPrintable(rows.join(QLatin1String(" | "))));
        QVERIFY(rows.at(0).contains(QLatin1String("(you)")) && rows.at(0).contains(QLatin1String("Owner")));
        QVERIFY(rows.at(4).startsWith(QLatin1String("amara@boardlyn.test, Invited")));

        QAccessibleInterface* grace = table->child(2);
        QCOMPARE(grace->childCount(), 3);
        QStringList cells;
        for (int c = 0; c < grace->childCount(); ++c) {
            QAccessibleInterface* cell = grace->child(c);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(grace->indexOfChild(cell), c);
            // Both rectangles are in screen coordinates. A cell reaching out of its row would be
            // missed by a reader that looks things up by position.
            QVERIFY(grace->rect().contains(cell->rect()));
            // The description carries the column's heading and the name its content, which
            // together read as "Access: Can view".
            cells << cell->text(QAccessible::Description) + QStringLiteral(": ") + cell->text(QAccessible::Name);
        }
        // The join date and the month's count are taken from the cells themselves, so the
        // comparison pins the wording and order around them and not the demo data's values.
        QCOMPARE(cells,
                 (QStringList{QStringLiteral("Person: Grace Mensah, Joined ")
                                  + cells.at(0).section(QStringLiteral("Joined "), 1),
                              QStringLiteral("Access: Can view"), cells.at(2)}));
        QVERIFY(cells.at(2).startsWith(QLatin1String("This month: ")));
        // After the rows, the controls laid over them.
        QCOMPARE(table->child(card->rowCount())->object()->parent(), card);

        // A member gone from the list takes their row with them.
        QTest::mouseClick(card->childAt(card->cancelRect(0).center().toPoint()), Qt::LeftButton);
        // The click went to the widget lying over the painted "Cancel", found by position, so this
        // also shows that the control sits where the word is painted.
        auto* dialog = qobject_cast<CancelInviteDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(card->inviteCount(), 0);
        // Five rows have become four: index 3 is now the last row, and index 4, where the
        // invitation was, is the first control.
        QCOMPARE(table->child(3)->role(), QAccessible::Row);
        QCOMPARE(table->child(4)->role(), QAccessible::ButtonMenu); // the first control laid over the rows
    }

    // An invitation's row reads its person and access: no blank cell lies under its Resend and Cancel, which follow
    // the rows as buttons of their own.
    void anInvitationsRowHasNoBlankCell()
    {
        ZoneScope zone("UTC");
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        QVERIFY(card->inviteCount() > 0);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(card);
        QVERIFY(table);
        // Members come before invitations in the table, so the index memberCount() is the first
        // invitation.
        QAccessibleInterface* invited = table->child(card->memberCount());
        QVERIFY(invited && invited->text(QAccessible::Name).contains(QLatin1String("Invited")));
        // The card gives its rectangles in its own coordinates and the cells give theirs on the
        // screen; they are compared only after this conversion.
        const auto onScreen
            = [card](const QRectF& at) { return QRect(card->mapToGlobal(at.topLeft().toPoint()), at.size().toSize()); };
        const QRect resend = onScreen(card->resendRect(0));
        const QRect cancel = onScreen(card->cancelRect(0));
        QVERIFY(invited->childCount() >= 2);
        for (int c = 0; c < invited->childCount(); ++c) {
            QAccessibleInterface* cell = invited->child(c);
            // A cell without a name would be read as a blank stop. One that lies under a button
            // would answer for the button's place, so both are ruled out for each cell.
            QVERIFY2(!cell->text(QAccessible::Name).isEmpty(), qPrintable(cell->text(QAccessible::Description)));
            QVERIFY2(!cell->rect().intersects(resend) && !cell->rect().intersects(cancel),
                     qPrintable(cell->text(QAccessible::Description)));
        }
    }

    // The member menu: the first entry flips the access; removing asks first, and cancelling the question sends
    // nothing.
    void memberMenu()
    {
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        rig.f.server.clearRequests();
        // Row 2 is Grace, counting from the owner at 0. The card keeps one menu for all the rows,
        // and menuFor() tells by id which member it is open for.
        QTest::mouseClick(card, Qt::LeftButton, {}, card->menuRect(2).center().toPoint());
        QCOMPARE(card->menuFor(), std::optional<QString>(QStringLiteral("m-grace")));
        QVERIFY(card->menu()->isOpen());
        QCOMPARE(card->menu()->accessibleName(), QStringLiteral("More for Grace Mensah"));
        // Opening another member's menu closes the first.
        card->openMenu(1);
        QCOMPARE(card->menuFor(), std::optional<QString>(QStringLiteral("m-tunde")));
        // Closing the menu must also forget the member, or a later choice could be taken for the
        // wrong person.
        card->menu()->setOpen(false);
        QCOMPARE(card->menuFor(), std::nullopt);

        card->openMenu(1);
        // Sends the card's signal directly, in place of picking the menu's entry. The member is
        // copied first, so the value sent does not hang on the model's list.
        auto removeAsked = [&] {
            const TeamMember member = rig.page->model().people()->members.at(1);
            card->menu()->setOpen(false);
            Q_EMIT card->removeAsked(member);
        };
        removeAsked();
        auto* dialog = qobject_cast<RemoveMemberDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Remove Tunde Bello?"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(!rig.dialogs.isOpen());
        // Gives a wrongly sent request time to reach the server; without the wait the count of 0
        // would prove little.
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QCOMPARE(rig.f.server.requests().size(), 0);

        removeAsked();
        // Taken from the dialogs again, since the second question is a new dialog and the earlier
        // pointer belongs to the one that was closed.
        dialog = qobject_cast<RemoveMemberDialog*>(rig.dialogs.content());
        QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        QVERIFY(!rig.dialogs.isOpen());
        // The row goes when the people are read again after the DELETE. That is why the DELETE is
        // looked for as the first request and not the last.
        QTRY_COMPARE(rig.page->peopleCard()->memberCount(), 3);
        QCOMPARE(rig.f.server.requests().first().method, QByteArray("DELETE"));
    }

    // The painted menus, "Resend" and "Cancel" are reached by Tab under the names a reader hears, and pressed from
    // the keyboard they do what a click does.
    void rowControlsFromTheKeyboard()
    {
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        QStringList names;
        QHash<QString, PlainPress*> stops;
        // The menu is itself a PlainPress directly under the card, so it is passed over; the
        // others are the keyboard stops for the painted controls.
        for (auto* stop : card->findChildren<PlainPress*>(Qt::FindDirectChildrenOnly)) {
            if (stop == card->menu())
                continue;
            QVERIFY(stop->focusPolicy() & Qt::TabFocus);
            const QString name = QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
            names << name;
            stops.insert(name, stop);
        }
        QVERIFY(names.contains(QStringLiteral("More for Grace Mensah")));
        QVERIFY(names.contains(QStringLiteral("Resend invite to amara@boardlyn.test")));
        QVERIFY(names.contains(QStringLiteral("Cancel invite to amara@boardlyn.test")));
        // The stop has to lie over the painted menu it stands for, or the focus would show in one
        // place and act for another.
        QVERIFY(stops.value(QStringLiteral("More for Grace Mensah"))->geometry().intersects(card->menuRect(2).toRect()));

        // The focus is set as Tab would set it, and the key goes to whichever widget then has it,
        // so a stop that refused the focus would fail here.
        stops.value(QStringLiteral("More for Grace Mensah"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(card->menuFor(), std::optional<QString>(QStringLiteral("m-grace")));
        card->menu()->setOpen(false);

        PlainPress* cancel = stops.value(QStringLiteral("Cancel invite to amara@boardlyn.test"));
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        QVERIFY(qobject_cast<CancelInviteDialog*>(rig.dialogs.content()));
    }

    // A stop stands for what it was made for: when an invitation above goes, the focus stays on the stop it was on,
    // which still says and does what it did.
    void aStopKeepsWhatItStandsFor()
    {
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        // A widget only has keyboard focus in the active window, so the page is made active before
        // hasFocus() is relied on.
        QApplication::setActiveWindow(rig.page.get());
        QTRY_VERIFY(rig.page->isActiveWindow());
        // The members are passed back unchanged in both updates, so the invitations are the one
        // thing that differs between the loads.
        const QJsonArray members = standin::teamPeople(rig.f.server).value("members").toArray();
        const QJsonObject amara = standin::teamPeople(rig.f.server).value("invites").toArray().first().toObject();
        const QJsonObject bola{{"id", "inv-bola"},
                               {"email", "bola@firm.test"},
                               {"access", "edit"},
                               {"created_at", amara.value("created_at")}};
        standin::setTeamPeople(rig.f.server, members, QJsonArray{amara, bola});
        await(rig.page->model().load());
        const auto stopNamed = [card](const QString& name) -> PlainPress* {
            for (auto* stop : card->findChildren<PlainPress*>(Qt::FindDirectChildrenOnly))
                if (stop != card->menu() && stop->accessibleName() == name)
                    return stop;
            return nullptr;
        };
        // A QPointer turns null when its widget is deleted. The check after the reload can so tell
        // a stop that was kept from one thrown away and made again under the same name.
        const QPointer<PlainPress> cancel = stopNamed(QStringLiteral("Cancel invite to bola@firm.test"));
        QVERIFY(cancel);
        cancel->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(cancel->hasFocus());

        // With amara gone, bola's invitation moves from index 1 to index 0. Stops matched by index
        // would now hand the focused one a different meaning.
        standin::setTeamPeople(rig.f.server, members, QJsonArray{bola});
        await(rig.page->model().load());
        QCOMPARE(card->inviteCount(), 1);
        QVERIFY(cancel);
        QCOMPARE(QApplication::focusWidget(), cancel.data());
        QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel invite to bola@firm.test"));
        // The stop has moved with its row and covers the "Cancel" now painted at index 0.
        QVERIFY(cancel->geometry().contains(card->cancelRect(0).center().toPoint()));
        QTest::keyClick(cancel, Qt::Key_Space);
        auto* dialog = qobject_cast<CancelInviteDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Cancel the invitation to bola@firm.test?"));
    }

    // Cancelling an invitation asks first; only the confirmation sends the DELETE.
    void cancellingAnInvitationAsksFirst()
    {
        PageRig rig("owner");
        TeamPeopleCard* card = rig.page->peopleCard();
        rig.f.server.clearRequests();
        // The click's position comes from the card, as the painted word has no widget named in the
        // test.
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cancelRect(0).center().toPoint());
        auto* dialog = qobject_cast<CancelInviteDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Cancel the invitation to amara@boardlyn.test?"));
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QCOMPARE(rig.f.server.requests().size(), 0);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(card->inviteCount(), 0);
        // The reads that follow the DELETE come after it in the log, so it is the first request
        // that is checked.
        QCOMPARE(rig.f.server.requests().first().target, QByteArray("/billing/team/invites/inv-demo"));

        // Resend needs no question.
        standin::seedDemoTeam(rig.f.server);
        // The invitation was cancelled above and has been put back on the server; the card shows
        // it again only after this load, and resendRect(0) needs that row.
        await(rig.page->model().load());
        rig.f.server.clearRequests();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->resendRect(0).center().toPoint());
        QTRY_COMPARE(rig.f.server.count("POST", "/billing/team/invites/inv-demo/resend"), 1);
    }

    // The invite form: the button waits for an "@"; Return sends; success empties the field.
    void inviteForm()
    {
        PageRig rig("owner");
        DeskTeamPage& page = *rig.page;
        QVERIFY(!page.sendButton()->isEnabled());
        QTest::keyClicks(page.emailField(), "new");
        QVERIFY(!page.sendButton()->isEnabled());
        // Return takes a different way than the button, so the disabled button alone does not stop
        // it; the address has to be checked there too.
        QTest::keyClick(page.emailField(), Qt::Key_Return);
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QCOMPARE(rig.f.server.count("POST", "/billing/team/invite"), 0);
        QTest::keyClicks(page.emailField(), "@firm.test");
        QVERIFY(page.sendButton()->isEnabled());
        QTest::keyClick(page.emailField(), Qt::Key_Return);
        QTRY_COMPARE(page.peopleCard()->inviteCount(), 2);
        QCOMPARE(page.emailField()->text(), QString());

        rig.f.server.script("POST", "/billing/team/invite", Reply::detail(409, "Already invited."));
        QTest::keyClicks(page.emailField(), "x@firm.test");
        QTest::mouseClick(page.sendButton(), Qt::LeftButton);
        QTRY_COMPARE(page.errorText(), QStringLiteral("Already invited."));
        QCOMPARE(page.emailField()->text(), QStringLiteral("x@firm.test"));
    }

    // An address Send invite cannot take is said under the box once the user leaves it or presses Return in it, and
    // goes as they type again; an empty box or a usable address says nothing. A click on the grey Send invite, which
    // leaves nothing, says what it waits for, an empty box too.
    void inviteSaysWhatTheAddressLacks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave"); // the key that leaves it; 0: still typing; -1: a click on Send invite
        QTest::addColumn<QString>("words");
        const QString words = QStringLiteral("Enter a valid email address, such as name@example.com.");
        QTest::newRow("no @, Tab") << "amara" << int(Qt::Key_Tab) << words;
        QTest::newRow("no @, Return") << "amara" << int(Qt::Key_Return) << words;
        QTest::newRow("no @, still typing") << "amara" << 0 << QString();
        QTest::newRow("empty, Tab") << "" << int(Qt::Key_Tab) << QString();
        QTest::newRow("usable, Tab") << "amara@firm.test" << int(Qt::Key_Tab) << QString();
        QTest::newRow("no @, Send") << "amara" << -1 << words;
        QTest::newRow("empty, Send") << "" << -1 << QStringLiteral("Enter the email address to invite.");
    }
    void inviteSaysWhatTheAddressLacks()
    {
        QFETCH(QString, typed);
        QFETCH(int, leave);
        QFETCH(QString, words);
        PageRig rig("owner");
        DeskTeamPage& page = *rig.page;
        // Leaving the box is noticed through a change of focus, which needs an active window.
        QApplication::setActiveWindow(&page);
        QTRY_VERIFY(page.isActiveWindow());
        page.emailField()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(page.emailField()->hasFocus());
        QTest::keyClicks(page.emailField(), typed);
        // Positive values are a key to press, -1 is a click on the button, and 0 matches neither
        // branch, so the address is left half typed.
        if (leave > 0)
            QTest::keyClick(page.emailField(), Qt::Key(leave));
        if (leave < 0) {
            QTest::mouseClick(page.sendButton(), Qt::LeftButton);
            // The button is disabled here, so the click must not take the focus from the box: the
            // words come from the click and not from leaving the field.
            QCOMPARE(QApplication::focusWidget(), page.emailField());
        }
        // The words the page shows in red, wherever they are.
        const auto problem = [&page]() -> KitText* {
            for (KitText* text : page.findChildren<KitText*>())
                if (text->isVisible() && !text->text().isEmpty() && text->color() == Palette::danger)
                    return text;
            return nullptr;
        };
        QCOMPARE(problem() ? problem()->text() : QString(), words);
        QCOMPARE(page.sendButton()->isEnabled(), typed.contains(u'@'));
        if (words.isEmpty())
            return;
        // At the field: right under the box.
        const QRect box(page.inviteBox()->mapTo(&page, QPoint(0, 0)), page.inviteBox()->size());
        const QRect shown(problem()->mapTo(&page, QPoint(0, 0)), problem()->size());
        QVERIFY(shown.top() >= box.bottom() && shown.top() - box.bottom() < 16);
        page.emailField()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(page.emailField(), "@firm.test");
        QVERIFY(!problem());
        QVERIFY(page.sendButton()->isEnabled());
    }

    // The header's cover is the pale field of rounded bars, cut to the header's width and centred.
    void coverDrawsTheBars()
    {
        PageRig rig("member");
        auto* cover = rig.page->findChild<QWidget*>(QStringLiteral("TeamCover"));
        QVERIFY(cover);
        const QImage shot = cover->grab().toImage();
        const team::CoverFit fit = team::coverFit(cover->width(), cover->height());
        // Takes a point in the drawing's own coordinates to a pixel of the picture, with the scale
        // and shift that coverFit gives for this size. The points below so stay on the same bars
        // whatever the header's width.
        const auto at = [&](qreal x, qreal y) {
            return shot.pixelColor(QPoint(int(fit.dx + x * fit.scale), int(fit.dy + y * fit.scale)));
        };
        QCOMPARE(at(80, 25), QColor(0xC7, 0xD8, 0xFB));  // the first bar's middle
        QCOMPARE(at(345, 53), QColor(0xB4, 0xCB, 0xF9)); // a deep one in the second row
        QCOMPARE(at(155, 25), Palette::cobaltSoft);      // between two bars
        QCOMPARE(at(345, 38), Palette::cobaltSoft);      // between two rows
        // The title row's button is whole inside the header.
        QWidget* header = cover->parentWidget();
        // The button and the header are compared in the header's coordinates, so a button pushed
        // past the edge shows up.
        LineButton* leave = rig.page->leaveButton();
        QVERIFY(header->rect().contains(QRect(leave->mapTo(header, QPoint()), leave->size())));
    }

    // The leave dialog closes only itself: the user closed it and opened another while the leave ran; that other
    // dialog stays when the service confirms, and the page is still told the user left.
    void leaveClosesOnlyItsOwnDialog()
    {
        PageRig rig("member");
        rig.page->openLeaveDialog();
        auto* dialog = qobject_cast<LeaveTeamDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Leave Bello & Co?"));
        standin::StandIn* server = &rig.f.server;
        // The scripted leave clears the team on the server, so the status read afterwards finds
        // none. Its reply is held back, which leaves time to close this dialog and open another
        // while the request runs.
        rig.f.server.script("POST", "/billing/team/leave", [server](const standin::Request&) {
            standin::setTeam(*server, QJsonValue::Null);
            return Reply::empty(204).after(200);
        });
        QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        // Read right after the click, before the reply: the button changes its words and is
        // disabled at once, which bars a second press.
        QCOMPARE(dialog->leaveButton()->title(), QStringLiteral("Leaving\u2026"));
        QVERIFY(!dialog->leaveButton()->isEnabled());
        // "Stay" closes the dialog but does not call back the request already sent.
        QTest::mouseClick(dialog->stayButton(), Qt::LeftButton);
        auto* other = new DSDialog(QStringLiteral("Help"));
        rig.dialogs.open(other);
        QTRY_VERIFY(rig.leftCalled);
        // Closing whatever dialog is open on success would take this one away, so the page has to
        // check that the dialog is still its own.
        QCOMPARE(rig.dialogs.content(), other);
        QVERIFY(!rig.team.hasTeam());
    }

    // A refused leave keeps the dialog open with the service's words, and the button gets its
    // title back and can be pressed. The scripted refusal answers one request, so the second press
    // reaches the ordinary route, succeeds and closes the dialog.
    void leaveInPlace()
    {
        PageRig rig("member");
        rig.page->openLeaveDialog();
        auto* dialog = qobject_cast<LeaveTeamDialog*>(rig.dialogs.content());
        rig.f.server.script("POST", "/billing/team/leave", Reply::detail(500, "Try later."));
        QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("Try later."));
        QVERIFY(dialog->leaveButton()->isEnabled());
        QCOMPARE(dialog->leaveButton()->title(), QStringLiteral("Leave team"));
        QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.leftCalled);
        QVERIFY(!rig.dialogs.isOpen());
    }

    // A disabled team button ignores clicks; one that is not full width hugs its words.
    void teamButton()
    {
        // The last argument turns full width off, so the width wanted comes from the words alone.
        LineButton button(QStringLiteral("Stay"), TeamParts::buttonStyle(TeamParts::Button::Plain, 40, false));
        int clicks = 0;
        connect(&button, &PlainPress::clicked, this, [&] { ++clicks; });
        button.setEnabled(false);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 0);
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        // The width of the words plus 36, rounded up: rounding down could leave the text a
        // fraction of a pixel short.
        QCOMPARE(button.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance("Stay") + 36)));
    }
};
BOARDLYN_TEST(DeskTeamPageTest)
#include "DeskTeamPageTest.moc"
#include "ui/PlainPress.h"
