// The profile section in the shell, each of its sub-pages and its dialogs, against the demo stand-in.
#include "FakeLiveCaptureService.h"
#include "FakeTranscriptionSession.h"
#include "MemoryPreferences.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/RootView.h"
#include "profile/PasswordChange.h"
#include "profile/views/AlertsCard.h"
#include "profile/views/ColleaguesCard.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileDialogs.h"
#include "profile/views/ProfileParts.h"
#include "profile/views/SecurityPanel.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "team/DeskTeam.h"
#include "team/TeamPageModel.h"
#include "team/views/DeskTeamPage.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Opens the signed-in app at its profile section and steers it to a sub-page or dialog before
// handing the view back. ProfileWorld builds the services with fakes for capture and
// transcription, signs in the demo user and accepts the consent, and profileShell then shows the
// root view and waits for the profile to load. subPage and withDialog build on that, and go no
// further if the load failed. The colleagues screens differ: they lay a card of their own over the
// root view.
struct ProfileWorld {
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;

    ProfileWorld()
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("profile"));
        auto preferences = std::make_unique<MemoryPreferences>();
        // The key ends in the demo user's id, and it has to be set while the preferences are still
        // held here, before they move into the options.
        preferences->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        options.preferences = std::move(preferences);
        options.capture = std::make_unique<FakeLiveCaptureService>();
        options.transcription = std::make_unique<FakeTranscriptionSession>();
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
        // Accepted once the demo user is signed in; the AI-off screen relies on it, since its
        // click on the switch has to turn sharing off.
        services->model().consent().accept();
    }
};

// The page is null when the profile did not load, so check it before use. The view is there in
// either case.
struct ProfileShown {
    QWidget* view;
    DeskProfile* page;
    ProfileWorld* world;
};

ProfileShown profileShell()
{
    auto* world = new ProfileWorld; // lives as long as the screen tool
    // The section is chosen before the root view is built, so the view comes up on the profile
    // straight away.
    world->services->model().setSection(Section::profile);
    QWidget* view = RootScreens::standard(*world->services, world->dialogs, true).main();
    view->resize(1380, 860);
    view->show();
    DeskProfile* page = nullptr;
    // A page whose load never came is shown as it is: the screens that go on from it stop there.
    const bool loaded = Screens::settle(
        [view, &page] {
            // Looked up afresh on each try, since the page may not be in the view yet and an
            // earlier pointer should not be kept. Finding it is not enough: the calendar must have
            // a value as well.
            page = view->findChild<DeskProfile*>();
            return page && page->model().calendar().has_value();
        },
        "the profile's load");
    // A page that was found but whose calendar did not come is also passed on as null, so callers
    // have one thing to test.
    return {view, loaded ? page : nullptr, world};
}

// Waits until the sub-page exists and, if a check was given, until that holds too. An empty check
// counts as met, which suits pages such as Templates that are shown as soon as they open.
QWidget* subPage(DeskProfileModel::Page which, const std::function<bool(DeskProfile*)>& ready = {})
{
    ProfileShown shown = profileShell();
    if (!shown.page)
        return shown.view;
    shown.page->model().open(which);
    Screens::settle([&] { return shown.page->subPage() && (!ready || ready(shown.page)); }, "the profile's sub-page");
    return shown.view;
}

// Runs the given action only on a loaded page, so the actions may use shown.page without testing
// it. The idle turn gives the dialog time to appear; without a page the bare view is returned.
QWidget* withDialog(const std::function<void(ProfileShown)>& open)
{
    ProfileShown shown = profileShell();
    if (shown.page)
        open(shown);
    Screens::idle();
    return shown.view;
}

// The colleagues of the user's own company book, as the Team row shows them to a user without a team.
ColleaguesCard* colleaguesShown(QWidget** view)
{
    // Sets the caller's view to the whole layer and returns the card inside it, so the caller can
    // go on to act on the card.
    auto* world = new ProfileWorld; // lives as long as the screen tool
    auto* confirmer = new DialogConfirmer(world->dialogs);
    auto* card = new ColleaguesCard({world->services->pelmar(), world->dialogs, *confirmer, world->services->clipboard()});
    auto* page = new ProfileSubPage(QStringLiteral("Team members"), card);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(40, 32, 40, 32);
    column->addWidget(page);
    holder->setAutoFillBackground(true);
    QPalette white = holder->palette();
    white.setColor(QPalette::Window, Qt::white);
    holder->setPalette(white);
    // The root view and the card share the world's dialogs, so a dialog asked for by the card can
    // appear in the view that is returned.
    QWidget* layer = RootScreens::standard(*world->services, world->dialogs, true).main();
    layer->resize(1380, 860);
    // The holder becomes a child of the root view and covers all of it, so only the colleagues
    // page is seen while the dialogs still have the shell around them.
    holder->setParent(layer);
    holder->setGeometry(layer->rect());
    layer->show();
    // Needed although the layer is already shown: setParent hides a widget, and a child added to a
    // visible parent stays hidden until it is shown.
    holder->show();
    Screens::settle([card] { return card->showsCard(); }, "the colleagues' load");
    *view = layer;
    return card;
}

} // namespace

BOARDLYN_SCREEN("profile-colleagues", [] {
    QWidget* view = nullptr;
    colleaguesShown(&view);
    return view;
}, QSize(1380, 860))
BOARDLYN_SCREEN("profile-dialog-invite-colleague", [] {
    QWidget* view = nullptr;
    // The view pointer is filled in before colleaguesShown returns, so it is valid by the time the
    // invitation opens.
    colleaguesShown(&view)->invite();
    Screens::idle();
    return view;
}, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-main", [] { return profileShell().view; }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-team",
    [] {
        // The sub-page can exist before its people have arrived, so the wait goes on until the
        // model has them.
        return subPage(DeskProfileModel::Page::Team, [](DeskProfile* page) {
            auto* team = page->findChild<DeskTeamPage*>();
            return team && team->model().people().has_value();
        });
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-templates", [] { return subPage(DeskProfileModel::Page::Templates); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-letterhead", [] { return subPage(DeskProfileModel::Page::Letterhead); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-notifications",
    [] {
        return subPage(DeskProfileModel::Page::Notifications, [](DeskProfile* page) {
            auto* card = page->findChild<AlertsCard*>();
            return card && card->showsCard();
        });
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-security", [] { return subPage(DeskProfileModel::Page::Security); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-security-code",
    [] {
        // This check also acts. It is run repeatedly, so it presses the send button only at the
        // Start stage and when nothing is under way; otherwise each try could ask for another
        // code. Once the code stage is reached it returns true and the wait ends.
        return subPage(DeskProfileModel::Page::Security, [](DeskProfile* page) {
            auto* panel = page->findChild<SecurityPanel*>();
            if (panel && panel->change().stage() == PasswordChange::Stage::Start && !panel->change().busy())
                panel->sendButton()->click();
            return panel && panel->change().stage() == PasswordChange::Stage::Code;
        });
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-app-settings", [] { return subPage(DeskProfileModel::Page::App); }, QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-dialog-edit", [] { return withDialog([](ProfileShown shown) { shown.page->editProfile(); }); },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-dialog-sign-out",
    [] {
        // The cast is unchecked, so the sign-out button must really be a PlainPress.
        return withDialog([](ProfileShown shown) { static_cast<PlainPress*>(shown.page->signOutButton())->click(); });
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-dialog-help",
    [] { return withDialog([](ProfileShown shown) { shown.page->row(QStringLiteral("Help and support"))->click(); }); },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-dialog-delete-account",
    [] {
        return withDialog([](ProfileShown shown) {
            shown.page->model().open(DeskProfileModel::Page::App);
            // Gives the App sub-page a turn to be built before its button is looked up. If the
            // button is not found, the screen shows the sub-page without a dialog.
            Screens::idle();
            if (auto* remove = Screens::childNamed<PlainPress>(shown.page->subPage(), "deleteAccountButton"))
                remove->click();
        });
    },
    QSize(1380, 860))
BOARDLYN_WINDOW_SCREEN(
    "profile-dialog-ai-off",
    [] {
        return withDialog([](ProfileShown shown) {
            shown.page->model().open(DeskProfileModel::Page::App);
            Screens::idle();
            // Consent was accepted when the world was made, so this click asks to switch sharing
            // off, which brings up the dialog.
            if (auto* sharing = Screens::childNamed<DSSwitch>(shown.page->subPage(), "aiSharingSwitch"))
                sharing->click();
        });
    },
    QSize(1380, 860))
