/*
 * Registers sample screens of the app's main parts with the screen tool, each under a name and
 * most with a fixed size. A screen's function makes a fresh ScreenWorld, adjusts its model or
 * capture where needed, and returns the widget to show. Preferences and secrets stay in memory,
 * while capture, transcription, clock and file panels are fakes. Screens built on RootView get
 * simple labels for sign-in, e-mail check and addendum, but the real main view.
 */
#include "app/AppModel.h"
#include "app/views/ConsentPrompt.h"
#include "app/DeskAskContext.h"
#include "app/views/DeskSidebar.h"
#include "app/LiveCaptureService.h"
#include "app/views/MainView.h"
#include "app/views/RecordingMenu.h"
#include "app/views/RootView.h"
#include "app/views/SettingsView.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "library/NativeHistoryService.h"
#include "net/MinutesAPI.h"
#include "net/ServiceAddresses.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/FilePanels.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"
#include "screens/ScreenRegistry.h"

#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTabWidget>

namespace {

// A model of its own per screen, signed in as the demo user, over memory stores.
struct ScreenWorld {
    // Members are initialised in the order they are declared, and later ones take references to
    // earlier ones: tokens needs secrets and prefs, auth needs tokens and network, minutes needs
    // auth. Keep that order when adding a service.
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    QNetworkAccessManager network;
    AppPaths paths{QDir::tempPath() + QStringLiteral("/boardlyn-screens-app")};
    AppEvents events;
    FakeClock clock;
    FakeLiveCaptureService capture;
    FakeTranscriptionSession transcription;
    DeskAskContext ask;
    FakeFilePanels panels;
    RecordingUrlOpener opener;
    AuthService auth{tokens, &network, apiBaseURL()};
    MinutesAPI minutes{network, apiBaseURL(), tokens, auth};
    NativeHistoryService history{network, apiBaseURL(), tokens};
    // Created at the end of the constructor, so that the model starts with the consent flag, token
    // and sign-in state already in place.
    AppModel* model = nullptr;

    explicit ScreenWorld(bool signedIn = true, bool consentSeen = true)
    {
        // The key ends in the id of the user signed in below; the two have to match for the flag
        // to count for that user.
        if (consentSeen)
            prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        if (signedIn) {
            tokens.setTokens(QStringLiteral("screens"));
            auth.setState(AuthState::authenticated(AuthUser{QStringLiteral("demo-user"),
                                                            QStringLiteral("dana@boardlyn.test"),
                                                            QStringLiteral("Dana Demo"), true}));
        } else {
            // Without a sign-in the state is loading and no token is set. The loading screen and
            // the signed-out settings screen both use this state.
            auth.setState(AuthState::loading());
        }
        model = new AppModel(AppModel::Services{auth, prefs, paths, minutes, history, capture, events, clock,
                                                &transcription});
    }
};

// Each call makes a separate world, so a section or capture state set for one screen does not
// reach another. The folder path is the same for all of them, though.
ScreenWorld& world(bool signedIn = true, bool consentSeen = true)
{
    return *new ScreenWorld(signedIn, consentSeen); // lives as long as the screen tool
}

QWidget* placeholder(const QString& text)
{
    auto* label = new QLabel(text);
    // QLabel would otherwise guess the format, and text that looks like markup would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

MainView* mainView(ScreenWorld& w)
{
    return new MainView(*w.model, w.capture, w.ask, w.panels);
}

// The main-view function keeps a reference to the world and may run after this returns, which
// works because worlds are never deleted.
RootScreens doubles(ScreenWorld& w)
{
    RootScreens screens;
    screens.signIn = [] { return placeholder(QStringLiteral("Sign in")); };
    screens.verifyEmail = [](const QString& email) { return placeholder(email); };
    screens.addendumGate = [](const SaAddendumStatus&) { return placeholder(QStringLiteral("Addendum")); };
    screens.main = [&w] { return mainView(w); };
    return screens;
}

} // namespace

BOARDLYN_SCREEN("app-main-wide", [] { return mainView(world()); }, QSize(1380, 860))
BOARDLYN_SCREEN("app-main-narrow", [] { return mainView(world()); }, QSize(1100, 720))
BOARDLYN_SCREEN("app-sidebar-meetings", [] {
    // The section is chosen before the sidebar is built, so the sidebar finds Meetings selected
    // from the start.
    ScreenWorld& w = world();
    w.model->setSection(Section::meetings);
    return new DeskSidebar(*w.model);
}, QSize(248, 640))
BOARDLYN_SCREEN("app-consent-prompt", [] {
    // Signed in but without the consent flag, the one combination here that differs from the
    // default world only in consent.
    ScreenWorld& w = world(true, false);
    return new RootView(*w.model, doubles(w), w.opener);
}, QSize(1380, 860))
BOARDLYN_SCREEN("app-loading", [] {
    ScreenWorld& w = world(false);
    return new RootView(*w.model, doubles(w), w.opener);
}, QSize(980, 640))
BOARDLYN_SCREEN("app-settings", [] {
    ScreenWorld& w = world();
    return new SettingsView(*w.model, w.opener);
})
BOARDLYN_SCREEN("app-settings-privacy", [] {
    ScreenWorld& w = world();
    auto* settings = new SettingsView(*w.model, w.opener);
    // Tab indexes start at 0, so this opens the second tab; reordering the tabs in SettingsView
    // would change what this screen shows.
    settings->tabs()->setCurrentIndex(1);
    return settings;
})
BOARDLYN_SCREEN("app-settings-signed-out", [] {
    ScreenWorld& w = world(false);
    auto* settings = new SettingsView(*w.model, w.opener);
    settings->tabs()->setCurrentIndex(1);
    return settings;
})
BOARDLYN_SCREEN("app-main-narrow-ask", [] {
    auto* view = mainView(world());
    // Opened through the view itself, at the same narrow size as the plain narrow screen, so the
    // two differ only in the Ask panel.
    view->setAskOpen(true);
    return view;
}, QSize(1100, 720))
BOARDLYN_SCREEN("app-recording-indicator", [] {
    ScreenWorld& w = world();
    // Title, session id and phase are set before any widget exists, so the view, menu and
    // indicator are all built with a recording already under way.
    w.capture.setTitle(QStringLiteral("Board meeting"));
    w.capture.setSessionId(QStringLiteral("cap"));
    w.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
    auto* host = mainView(w);
    auto* menu = new RecordingMenu(w.capture, *w.model, host);
    new RecordingIndicator(*menu, w.capture, host);
    return host;
}, QSize(1100, 720))
