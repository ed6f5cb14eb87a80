// Sign-in screens for boardlyn-screens, drawn against services that are never asked anything.
#include "FakeClock.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "auth/views/AuthLanding.h"
#include "auth/AuthService.h"
#include "auth/views/AuthSplit.h"
#include "auth/views/AuthView.h"
#include "auth/GoogleAuth.h"
#include "auth/views/OtpStep.h"
#include "auth/views/PasswordReset.h"
#include "auth/views/RegisterForm.h"
#include "auth/views/SaAddendum.h"
#include "auth/views/SignInForm.h"
#include "net/TokenStorage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"
#include "screens/ScreenRegistry.h"
#include "ui/Fonts.h"
#include "ui/Motion.h"
#include "net/HttpExchange.h"

#include <QLineEdit>
#include <QNetworkAccessManager>

namespace {

// The services behind the sign-in views. Members are built in the order declared and later ones
// take references to earlier ones: storage needs secrets and prefs, auth needs storage and
// network. Moving one above what it uses would hand out an object not yet built.
struct Offline {
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage storage{secrets, prefs};
    const std::unique_ptr<QNetworkAccessManager> networkAccess = makeNetworkAccess();
    // A plain name for the object the pointer above owns; that pointer is const, so it cannot be
    // reseated and leave this reference dangling.
    QNetworkAccessManager& network = *networkAccess;
    AuthService auth{storage, &network, QUrl(QStringLiteral("http://127.0.0.1:1"))};
    RecordingUrlOpener opener;
    GoogleAuth google{QString(), opener, &network};
    FakeClock elsewhere;
    // 09:30 UTC is 11:30 in Johannesburg, two hours ahead. The zone is what sets this clock apart
    // for the South African registration screen.
    FakeClock johannesburg{QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc()),
                           QTimeZone("Africa/Johannesburg")};
};

// One set shared by all the sign-in screens, so what one changes in it the next would see. It is
// built on first use, when a screen is made, because fonts and the network manager need the
// application object, which does not exist while the screens are being registered. It is not
// deleted, so views may refer to it until exit.
Offline& offline()
{
    static Offline* services = [] {
        Fonts::registerFonts();
        Motion::setAnimationsEnabled(false);
        return new Offline;
    }();
    return *services;
}

AuthView* routerOn(const AuthScreen& screen)
{
    auto* view = new AuthView(offline().auth, offline().google, offline().elsewhere, offline().opener);
    view->setScreen(screen);
    return view;
}

} // namespace

BOARDLYN_SCREEN("auth-landing", [] { return routerOn(AuthScreen::landing()); }, QSize(1100, 760))
BOARDLYN_SCREEN("auth-landing-wide", [] { return routerOn(AuthScreen::landing()); }, QSize(1280, 800))
BOARDLYN_SCREEN("auth-sign-in", [] {
    auto* view = routerOn(AuthScreen::signIn());
    // Unchecked cast: it holds only while the screen set just before is the one whose form is
    // current.
    auto* form = static_cast<SignInForm*>(view->current());
    form->emailField()->setText(QStringLiteral("dana@boardlyn.test"));
    form->passwordField()->setText(QStringLiteral("secret-pass"));
    // Written straight into the form, so the failed sign-in is drawn without a request.
    form->errorLine()->setMessage(QStringLiteral("Invalid email or password"));
    return view;
}, QSize(1100, 760))
BOARDLYN_SCREEN("auth-sign-in-busy", [] {
    auto* view = routerOn(AuthScreen::signIn());
    auto* form = static_cast<SignInForm*>(view->current());
    form->emailField()->setText(QStringLiteral("dana@boardlyn.test"));
    form->submitButton()->setBusy(true);
    return view;
}, QSize(1100, 760))
BOARDLYN_SCREEN("auth-register", [] {
    auto* view = routerOn(AuthScreen::registration());
    auto* form = static_cast<RegisterForm*>(view->current());
    form->emailField()->setText(QStringLiteral("dana@boardlyn"));
    // Setting the text from code does not count as finishing an edit, so the check is called by
    // hand. The address has no dot after the @.
    form->validateEmail();
    return view;
}, QSize(1100, 1000))
BOARDLYN_SCREEN("auth-register-south-africa", [] {
    auto* view = new AuthView(offline().auth, offline().google, offline().johannesburg, offline().opener);
    view->setScreen(AuthScreen::registration());
    return view;
}, QSize(1100, 1150))
BOARDLYN_SCREEN("auth-forgot", [] { return routerOn(AuthScreen::forgot()); }, QSize(1100, 760))
BOARDLYN_SCREEN("auth-reset", [] {
    auto* view = routerOn(AuthScreen::reset(QStringLiteral("dana@boardlyn.test")));
    auto* form = static_cast<ResetForm*>(view->current());
    form->codeField()->setText(QStringLiteral("1234"));
    // Runs the form's own step with just a four-digit code filled in, so its response to that
    // input is what gets drawn.
    form->reset();
    return view;
}, QSize(1100, 760))
BOARDLYN_SCREEN("auth-reset-done", [] { return routerOn(AuthScreen::resetDone()); }, QSize(1100, 760))
BOARDLYN_SCREEN("auth-verify-email", [] {
    auto* view = new VerifyEmailView(offline().auth, QStringLiteral("dana@boardlyn.test"));
    view->step()->boxes()->entry()->setText(QStringLiteral("1234"));
    return view;
}, QSize(1100, 760))
BOARDLYN_SCREEN("auth-addendum-gate", [] {
    auto* gate = new SaAddendumGateView({QString(), QString()}, [] () -> QCoro::Task<void> { co_return; }, [] {}, offline().opener);
    // Submitted with nothing filled in, to draw the gate's response. The callbacks passed above do
    // nothing, so no service is involved.
    gate->submit();
    return gate;
}, QSize(1100, 760))
