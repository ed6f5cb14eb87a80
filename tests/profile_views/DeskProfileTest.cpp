#include "RecordingUrlOpener.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"

#include "app/AppModel.h"
#include "app/views/DeskSidebar.h"
#include "app/views/ProfilePageFactory.h"
#include "minutes/layout/views/LetterheadPage.h"
#include "minutes/layout/views/TemplatesPage.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileDialogs.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "team/DeskTeam.h"
#include "team/views/DeskTeamPage.h"
#include "team/views/TeamDialogs.h"
#include "team/views/TeamParts.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using standin::Reply;

namespace {
// The page is declared after the dialogs and so destroyed before them and before the base's
// services, all of which it was built with.
struct ProfileViewRig : ServicesRig {
    DeskDialogs dialogs;
    std::unique_ptr<DeskProfile> page;

    // A null team stands for a user without one; an object gives the role, the name and the rest
    // of the team's status.
    explicit ProfileViewRig(const QJsonValue& team = QJsonValue::Null)
    {
        standin::installAppRoutes(server);
        standin::installProfileRoutes(server);
        standin::installTeamRoutes(server);
        standin::installTemplatesRoutes(server);
        standin::installCaptureRoutes(server);
        standin::installLibraryRoutes(server);
        // Set before the sign-in, so that a load started by it already finds the right team.
        standin::setTeam(server, team);
        make();
        signIn(QStringLiteral("u1"));
    }
    DeskProfile& open()
    {
        page.reset(static_cast<DeskProfile*>(makeProfilePage(*services, dialogs)));
        page->resize(1100, 860);
        page->show();
        // A known calendar state is taken as the end of loading. The team may still be on its way,
        // which is why tests that depend on it wait again.
        if (!QTest::qWaitFor([this] { return page->model().calendar().has_value(); }))
            qWarning("the profile did not finish loading");
        return *page;
    }
};
} // namespace

class DeskProfileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: Account goes under Workspace rather
    // than cut every row's title; a wide page keeps them side by side.
    void narrowPageStacksTheSections_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        // The switch from stacked to side by side lies somewhere between 492 and 772; the test
        // does not fix the exact width.
        QTest::newRow("1100 with the dock") << 492 << true;
        QTest::newRow("1380 with the dock") << 772 << false;
    }
    void narrowPageStacksTheSections()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        ProfileViewRig rig;
        DeskProfile& page = rig.open();
        page.resize(width, 860);
        // Layouts follow a resize through posted events, so these must run before positions and
        // text room are read.
        QVERIFY(postedEventsHandled());
        ProfileRow* templates = nullptr;
        ProfileRow* settings = nullptr;
        for (ProfileRow* row : page.findChildren<ProfileRow*>()) {
            // A hidden row may never have been laid out, so its size would say nothing.
            if (!row->isVisible())
                continue;
            // Measures the label in the 16-size font and asks that it fit the room the row gives
            // its text; a longer one would be cut. The label is the failure message, so the log
            // names the row.
            QVERIFY2(QFontMetricsF(Fonts::figtree(16)).horizontalAdvance(row->label()) <= row->textRoom(),
                     qPrintable(row->label()));
            if (row->label() == QLatin1String("Minutes templates"))
                templates = row;
            if (row->label() == QLatin1String("Notifications")) // Account's first row, beside Workspace's first
                settings = row;
        }
        QVERIFY(templates && settings);
        // mapTo gives both positions in the page's own coordinates, which makes them comparable
        // whatever parent each row has. Stacked, "Notifications" lies lower than "Minutes
        // templates"; side by side, it does not.
        QCOMPARE(settings->mapTo(&page, QPoint()).y() > templates->mapTo(&page, QPoint()).y(), stacked);
        // Each card of rows shows its border all round, over its rows' white.
        for (QWidget* card : page.findChildren<QWidget*>(QStringLiteral("ProfRowsCard"))) {
            if (!card->isVisible())
                continue;
            // The picture is measured by its own size, because on a scaled screen it has more
            // pixels than the widget has units.
            const QImage shot = card->grab().toImage();
            // Takes the middle of the bottom, left, right and top edges. The last column is width
            // - 1: in a picture 400 wide, x = 399. A pixel as light as white would mean that a row
            // covers the border there.
            for (const QPoint at : {QPoint(shot.width() / 2, shot.height() - 1), QPoint(0, shot.height() / 2),
                                    QPoint(shot.width() - 1, shot.height() / 2), QPoint(shot.width() / 2, 0)})
                QVERIFY2(shot.pixelColor(at).lightness() < Palette::white.lightness(),
                         qPrintable(QStringLiteral("%1,%2 of %3x%4").arg(at.x()).arg(at.y()).arg(shot.width()).arg(shot.height())));
        }
    }

    // Exactly one of "Team" and "Organization"; the team row names the team, and a member's says so.
    void rows_data()
    {
        QTest::addColumn<QJsonValue>("team");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("teamSub");
        // Only the role differs between the cases with a team, so a difference in the rows comes
        // from the role alone.
        const auto status = [](const char* role) {
            return QJsonValue(QJsonObject{{"role", role}, {"org_id", "o"}, {"name", "Firm"}, {"active", true}});
        };
        // "Team" comes first in all three cases. Without a team "Organization" is added at the
        // end, which makes eight labels instead of seven.
        QTest::newRow("no team") << QJsonValue(QJsonValue::Null)
                                 << QStringList{"Team", "Minutes templates", "Calendar and notetaker", "Notifications",
                                                "Password and security", "App settings", "Help and support",
                                                "Organization"}
                                 << "Colleagues on your company book";
        QTest::newRow("owner") << status("owner")
                               << QStringList{"Team", "Minutes templates", "Calendar and notetaker", "Notifications",
                                              "Password and security", "App settings", "Help and support"}
                               << "Firm";
        QTest::newRow("member") << status("member")
                                << QStringList{"Team", "Minutes templates", "Calendar and notetaker", "Notifications",
                                               "Password and security", "App settings", "Help and support"}
                                << "Firm \u00B7 Team member";
    }
    void rows()
    {
        QFETCH(QJsonValue, team);
        QFETCH(QStringList, labels);
        QFETCH(QString, teamSub);
        ProfileViewRig rig(team);
        DeskProfile& page = rig.open();
        // Waits because the rows depend on the team, which can arrive after the calendar that
        // open() waited for.
        QTRY_COMPARE(page.rowLabels(), labels);
        if (!teamSub.isEmpty()) {
            QCOMPARE(page.row("Team")->sub().value(), teamSub);
            QTest::mouseClick(page.row("Team"), Qt::LeftButton);
            // The model changes page within the click, so no wait is needed here.
            QCOMPARE(page.model().page(), DeskProfileModel::Page::Team);
            QVERIFY(page.subPage());
        }
    }

    // Leaving the team from its page in the profile comes back to the profile itself, its rows on show.
    void leavingTheTeamReturnsToTheProfile()
    {
        ProfileViewRig rig(QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Firm"}, {"active", true}});
        DeskProfile& page = rig.open();
        // The same row opens the colleagues' card for a user without a team, so the team must be
        // known before the click.
        QTRY_VERIFY(rig.services->team().hasTeam());
        QTest::mouseClick(page.row("Team"), Qt::LeftButton);
        auto* team = page.findChild<DeskTeamPage*>();
        QVERIFY(team);
        // The page exists at once, but its button shows only after a while, so the test waits
        // before clicking it.
        QTRY_VERIFY(team->leaveButton()->isVisible());
        QTest::mouseClick(team->leaveButton(), Qt::LeftButton);
        auto* dialog = qobject_cast<LeaveTeamDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        // The handler below changes the server's state but receives only the request, so it
        // captures this pointer. The rig outlives the handler's use of it.
        standin::StandIn* server = &rig.server;
        // The team is dropped before the 204 is returned, so that whatever the app asks after the
        // reply already finds no team.
        rig.server.script("POST", "/billing/team/leave", [server](const standin::Request&) {
            standin::setTeam(*server, QJsonValue::Null);
            return Reply::empty(204);
        });
        QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        // Nothing is clicked after the dialog's button: the profile has to leave the team page by
        // itself.
        QTRY_COMPARE(page.model().page(), DeskProfileModel::Page::Main);
        QTRY_VERIFY(!page.subPage());
        QVERIFY(page.row("Team")->isVisible());
        QVERIFY(!rig.dialogs.isOpen());
        QTRY_COMPARE(page.row("Team")->sub().value(), QStringLiteral("Colleagues on your company book"));
    }

    // A saved name shows at once in the page's header, the sidebar's user row and the greeting, and is kept for the
    // session's user.
    void nameChangeShowsAtOnce()
    {
        ProfileViewRig rig;
        // The rig has signed in already, but the page is not built yet, so its load brings the old
        // name.
        standin::setProfile(rig.server, QJsonObject{{"display_name", "Old Name"}});
        DeskProfile& page = rig.open();
        QTRY_COMPARE(page.shownName(), QStringLiteral("Old Name"));
        // A separate widget on the same app model; it can learn the new name only through what the
        // two share.
        SidebarMe me(rig.services->model());
        page.editProfile();
        auto* dialog = qobject_cast<EditProfileDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Old Name"));
        // The blanks at both ends are dropped and the three spaces inside stay, so the name saved
        // and shown is "Ada   Obi".
        dialog->nameField()->setText(QStringLiteral("  Ada   Obi \t"));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QTRY_VERIFY(!rig.dialogs.isOpen());
        // The request names the field "displayName", while the profile's own data uses
        // "display_name".
        QCOMPARE(rig.server.requests("PATCH", "/me/name").last().json().toObject().value("displayName").toString(),
                 QStringLiteral("Ada   Obi"));
        QCOMPARE(page.shownName(), QStringLiteral("Ada   Obi"));
        // The extra spaces between the words must not count as a word: two words give two letters.
        QCOMPARE(page.shownInitials(), QStringLiteral("AO"));
        QCOMPARE(me.shownName(), QStringLiteral("Ada   Obi"));
        QVERIFY(rig.services->model().greetingName().contains(QStringLiteral("Ada")));
        QCOMPARE(rig.services->auth().state().user()->displayName, std::optional<QString>(QStringLiteral("Ada   Obi")));
    }

    // A save that ends after its user signed out and another signed in names nobody.
    void lateSaveNamesNobody()
    {
        ProfileViewRig rig;
        DeskProfile& page = rig.open();
        page.editProfile();
        auto* dialog = qobject_cast<EditProfileDialog*>(rig.dialogs.content());
        // The reply is held for 200 ms, which leaves time to change users while the save is still
        // under way.
        rig.server.script("PATCH", "/me/name", Reply::json(QJsonObject{{"display_name", "Late Name"}}).after(200));
        dialog->nameField()->setText(QStringLiteral("Late Name"));
        dialog->save();
        // The request must have reached the server before the sign-out; otherwise the test would
        // not cover a save that is already out.
        QTRY_COMPARE(rig.server.count("PATCH", "/me/name"), 1);
        rig.services->auth().signOut();
        rig.signIn(QStringLiteral("u2"));
        // Created after the second sign-in, so replies sent earlier are not counted.
        QSignalSpy sent(&rig.server, &standin::StandIn::replySent);
        QTRY_VERIFY(!sent.isEmpty());
        // A reply that was sent has not necessarily been handled. Without this wait the checks
        // below could pass before the late name had its chance to do harm.
        QVERIFY(repliesHandled(rig.services->network(), rig.server.baseUrl()));
        QCOMPARE(rig.services->auth().state().user()->uid, QStringLiteral("u2"));
        QCOMPARE(rig.services->auth().state().user()->displayName, std::nullopt);
        // The stored preference may be missing or hold something else; only the late name is ruled
        // out.
        QVERIFY(!rig.prefs->value(QStringLiteral("user_display_name")).isValid()
                || rig.prefs->value(QStringLiteral("user_display_name")).toString() != QStringLiteral("Late Name"));
    }

    // Account deletion: a refusal shows its words; a 204 closes the dialog and signs out.
    void deleteAccount()
    {
        ProfileViewRig rig;
        DeskProfile& page = rig.open();
        page.model().open(DeskProfileModel::Page::App);
        QTRY_VERIFY(page.subPage());
        auto* remove = page.subPage()->findChild<PlainPress*>(QStringLiteral("deleteAccountButton"));
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        auto* dialog = qobject_cast<DeleteAccountDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        // Only the first DELETE is refused. The second click gets the route's own answer, which
        // deletes the account.
        rig.server.script("DELETE", "/me", Reply::detail(500, "Try again soon."));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("Try again soon."));
        QVERIFY(rig.services->auth().state().isSignedIn());
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        // The old refusal is cleared as soon as the second try starts, before its answer comes.
        QCOMPARE(dialog->errorText(), QString());
        QTRY_VERIFY(!rig.services->auth().state().isSignedIn());
        QVERIFY(standin::accountDeleted(rig.server));
    }

    // On a wide page the settings panel keeps its own width, and its texts get the lines they need at that width.
    void appSettingsTextsWholeOnAWidePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("beside the dock") << 490;
        QTest::newRow("full screen") << 1560;
    }
    void appSettingsTextsWholeOnAWidePage()
    {
        QFETCH(int, width);
        ProfileViewRig rig;
        DeskProfile& page = rig.open();
        page.resize(width, 860);
        page.model().open(DeskProfileModel::Page::App);
        QTRY_VERIFY(page.subPage());
        // The result must come back empty. Comparing it as text puts whatever was found cut into
        // the failure message, and the retry allows the layout to settle.
        QTRY_COMPARE(wordsCutIn(page.subPage()), QString());
    }

    // Turning AI data sharing off asks first; only the confirmation revokes it.
    void aiSharingOffAsksFirst()
    {
        ProfileViewRig rig;
        // Accepted before the page opens, so that the switch starts out on.
        rig.services->model().consent().accept();
        DeskProfile& page = rig.open();
        page.model().open(DeskProfileModel::Page::App);
        QTRY_VERIFY(page.subPage());
        auto* toggle = page.subPage()->findChild<DSSwitch*>(QStringLiteral("aiSharingSwitch"));
        QVERIFY(toggle->isOn());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(rig.dialogs.isOpen());
        QVERIFY(rig.services->model().consent().hasAccepted());
        // The click alone must not flip the switch: while the question is open, it still shows the
        // consent that is in force.
        QVERIFY(toggle->isOn());
        // The button is picked by its title among the dialog's buttons, and stays null if none
        // carries it.
        LineButton* off = nullptr;
        for (LineButton* button : rig.dialogs.content()->findChildren<LineButton*>())
            off = button->title() == QStringLiteral("Turn off") ? button : off;
        QVERIFY(off);
        QTest::mouseClick(off, Qt::LeftButton);
        QVERIFY(!rig.services->model().consent().hasAccepted());
        QTRY_VERIFY(!toggle->isOn());
    }

    // Checks both links as text, then that the first row hands the mail link to the opener, where
    // a recorder keeps it for the comparison.
    void helpLinks()
    {
        QCOMPARE(HelpDialog::phoneLink().toString(), QStringLiteral("tel:+442079460321"));
        QCOMPARE(HelpDialog::emailLink().toString(), QStringLiteral("mailto:support@boardlyn.com"));
        ProfileViewRig rig;
        RecordingUrlOpener& opener = *rig.opener;
        HelpDialog dialog(opener);
        dialog.show();
        QTest::mouseClick(dialog.rows().at(0), Qt::LeftButton);
        QCOMPARE(opener.opened.value(0), HelpDialog::emailLink());
    }

    // A page of the profile opens at its top: the letterhead page, opened from the foot of the templates page, does
    // not keep where the templates page was scrolled to.
    void aPageOpensAtItsTop()
    {
        ProfileViewRig rig;
        DeskProfile& page = rig.open();
        // The low height makes the templates page taller than the view, so that there is something
        // to scroll.
        page.resize(1100, 420);
        QTest::mouseClick(page.row(QStringLiteral("Minutes templates")), Qt::LeftButton);
        TemplatesPage* templates = nullptr;
        // The assignment is part of the condition, so each retry looks for the page afresh until
        // it exists and is visible.
        QTRY_VERIFY((templates = page.findChild<TemplatesPage*>()) && templates->isVisible());
        QScrollBar* bar = page.findChild<QScrollArea*>()->verticalScrollBar();
        // With a range of zero the bar could not leave 0, and the last check would prove nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTest::mouseClick(templates->letterheadButton(), Qt::LeftButton);
        QTRY_VERIFY(page.findChild<LetterheadPage*>() && page.findChild<LetterheadPage*>()->isVisible());
        // Scrolling done by queued events must have happened before the position is read.
        QVERIFY(postedEventsHandled());
        QCOMPARE(bar->value(), 0);
    }
};
BOARDLYN_TEST(DeskProfileTest)
#include "DeskProfileTest.moc"
