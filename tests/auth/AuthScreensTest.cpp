#include "FakeClock.h"
#include "RecordingUrlOpener.h"
#include "AuthTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "auth/views/AuthLanding.h"
#include "auth/views/AuthSplit.h"
#include "auth/views/AuthView.h"
#include "auth/GoogleAuth.h"
#include "auth/views/OtpStep.h"
#include "auth/views/PasswordReset.h"
#include "auth/views/RegisterForm.h"
#include "auth/views/SaAddendum.h"
#include "auth/views/SignInForm.h"
#include "net/ServiceAddresses.h"
#include "platform/UserError.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "ui/KitText.h"
#include "ui/Motion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using standin::Reply;

namespace {

// A router over a rig, shown in a window of its own.
struct Router {
    // Members are destroyed in reverse order: the view goes first, then the GoogleAuth, and only
    // then the clock, opener and rig they were built from.
    AuthRig rig;
    RecordingUrlOpener opener;
    FakeClock clock;
    std::unique_ptr<GoogleAuth> google;
    std::unique_ptr<AuthView> view;

    // The clock is set to 09:30 UTC on a winter day, which is also 09:30 in London and 11:30 in
    // Johannesburg. The zone decides whether registration opens with the South African addendum.
    // An empty settings path leaves Google sign-in unconfigured.
    explicit Router(QString googleSettings = {}, QTimeZone zone = QTimeZone("Europe/London"))
        : clock(QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc()), zone)
    {
        // make() has to run first, because rig.service is dereferenced when the view is built
        // below.
        rig.make();
        google = std::make_unique<GoogleAuth>(googleSettings, opener, &rig.network);
        view = std::make_unique<AuthView>(*rig.service, *google, clock, opener);
        view->resize(1100, 900);
        view->show();
        // Key focus goes to the active window only, and several tests check hasFocus() or rely on
        // a field losing focus.
        QApplication::setActiveWindow(view.get());
    }
    // Gives null when the screen shown is of another type, so it also tells which screen is up.
    // Fetch the pointer again after a change of screen.
    template <class T>
    T* screen() const
    {
        return qobject_cast<T*>(view->current());
    }
};

// Sends real key events, so the field's own filtering applies as it does for a user. A plain
// setFocus() selects nothing, so the keys add to the text already there: typing 67 after 12345
// continues that text and does not replace it.
void type(WebField* field, const QString& text)
{
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
}

// Gives the field the focus and takes it away again. The first step matters because a field
// without focus gets no focus-out event from clearFocus(), and the check made on leaving would not
// run.
void leave(WebField* field)
{
    field->lineEdit()->setFocus(Qt::TabFocusReason);
    field->lineEdit()->clearFocus();
}

// Where a widget sits in its screen once pending layout work is done.
QPoint placeIn(QWidget* widget, QWidget* screen)
{
    // Layout requests are posted events. Delivering them and activating the layout brings the
    // geometry up to date, so a shift caused by a new message can't be missed by reading an old
    // position.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    screen->layout()->activate();
    return widget->mapTo(screen, QPoint(0, 0));
}

// The masking character depends on the platform style, so it is asked of the field's own style and
// not written into the tests.
QChar echoCharacter(WebField* field)
{
    QLineEdit* edit = field->lineEdit();
    return QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
}

} // namespace

// Qt Test runs initTestCase once before the other slots. A slot ending in _data fills the rows for
// the slot of the same name, which then runs once for each row.
class AuthScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without motion, messages and positions settle at once. The two tests that look at the fade
    // turn animations on for themselves and off when done.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    // Takes one form through an empty address, two refusals and a success. The two scripted
    // replies are used up by the first two submits, so the third reaches the account added at the
    // top, and the server ends with three logins.
    void signInForm()
    {
        Router router;
        // The stored password has two spaces on each side, so signing in works only if the form
        // sends the password untouched while it trims the address.
        router.rig.addAccount(QStringLiteral("ann"), QStringLiteral("Ann@boardlyn.test"), QStringLiteral("  pass  "), true);
        router.view->setScreen(AuthScreen::signIn());
        auto* form = router.screen<SignInForm>();
        QVERIFY(form);
        type(form->emailField(), QStringLiteral("   "));
        type(form->passwordField(), QStringLiteral("  pass  "));
        QVERIFY(!form->submitButton()->isEnabled()); // an address of spaces is empty

        // setText replaces the three spaces typed above. The tab and spaces around the address
        // must go, but its capital A must stay, as the request body shows at the end.
        form->emailField()->setText(QStringLiteral(" \tAnn@boardlyn.test "));
        QVERIFY(form->submitButton()->isEnabled());
        // An empty detail gives the form nothing to quote, so it must fall back on its own words,
        // "Login failed".
        router.rig.server.script("POST", QStringLiteral("/login"), Reply::json(QJsonObject{{QStringLiteral("detail"), QString()}}, 400));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The click only starts the call. The reply can't be handled until the event loop runs, so
        // the loading state is certain to be visible here.
        QVERIFY(form->isLoading());
        QVERIFY(!form->submitButton()->isEnabled());
        QTRY_COMPARE(form->errorLine()->message(), std::optional(QStringLiteral("Login failed")));

        router.rig.server.script("POST", QStringLiteral("/login"), Reply::detail(401, QStringLiteral("Invalid email or password")));
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return); // the default action
        QTRY_COMPARE(form->errorLine()->message(), std::optional(QStringLiteral("Invalid email or password")));

        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(!form->errorLine()->message()); // a new submit clears the old message
        QTRY_COMPARE(router.rig.service->state().kind(), AuthState::Kind::Authenticated);
        const auto logins = router.rig.server.requests("POST", QStringLiteral("/login"));
        // The last of the three requests is the accepted one.
        QCOMPARE(logins.last().json()[QLatin1String("email")].toString(), QStringLiteral("Ann@boardlyn.test"));
        QCOMPARE(logins.last().json()[QLatin1String("password")].toString(), QStringLiteral("  pass  "));
        QCOMPARE(logins.size(), 3);
    }

    // A press while the screen's call runs sends nothing more; the refusal shows in the service's own words.
    void secondPressWhileCallRuns_data()
    {
        // The screen word picks the branch in the test, with reset as the final else. The path is
        // used twice, to script the refusal and to count the requests.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::newRow("sign in") << QStringLiteral("sign in") << QStringLiteral("/login");
        QTest::newRow("forgot") << QStringLiteral("forgot") << QStringLiteral("/otp/request");
        QTest::newRow("reset") << QStringLiteral("reset") << QStringLiteral("/password-reset");
    }
    void secondPressWhileCallRuns()
    {
        QFETCH(QString, screen);
        QFETCH(QString, path);
        Router router;
        const QString refusal = QStringLiteral("Too many attempts. Wait a minute and try again.");
        // Only one refusal is queued. A second request would get an answer from the rig's own
        // route and push the count at the end to 2.
        router.rig.server.script("POST", path, Reply::detail(429, refusal));
        // The three forms name their submit method differently, so each branch wraps its own in
        // press and busy. The method is called directly because a click can stop at a button
        // disabled during the call, as on the sign-in form, and would then not reach the form's
        // own guard.
        std::function<void()> press;
        std::function<bool()> busy;
        ErrorLine* line = nullptr;
        if (screen == QLatin1String("sign in")) {
            router.view->setScreen(AuthScreen::signIn());
            auto* form = router.screen<SignInForm>();
            form->emailField()->setText(QStringLiteral("ann@boardlyn.test"));
            form->passwordField()->setText(QStringLiteral("pass"));
            press = [form] { form->submit(); };
            busy = [form] { return form->isLoading(); };
            line = form->errorLine();
        } else if (screen == QLatin1String("forgot")) {
            router.view->setScreen(AuthScreen::forgot());
            auto* form = router.screen<ForgotForm>();
            form->emailField()->setText(QStringLiteral("ann@boardlyn.test"));
            press = [form] { form->send(); };
            busy = [form] { return form->isLoading(); };
            line = form->errorLine();
        } else {
            router.view->setScreen(AuthScreen::reset(QStringLiteral("ann@boardlyn.test")));
            auto* form = router.screen<ResetForm>();
            // These values pass the form's own checks: six digits, and a matching password of ten
            // characters with an upper-case letter, a lower-case letter and a digit. Otherwise
            // reset() would stop before sending anything.
            form->codeField()->setText(QStringLiteral("123456"));
            form->passwordField()->setText(QStringLiteral("New-pass-1"));
            form->confirmField()->setText(QStringLiteral("New-pass-1"));
            press = [form] { form->reset(); };
            busy = [form] { return form->isLoading(); };
            line = form->errorLine();
        }
        press();
        QVERIFY(busy());
        // No event loop has run since the first press, so its call is still out.
        press();
        QTRY_COMPARE(line->message(), std::optional(refusal));
        // The guard must be released by a refusal too, or the form could not be sent again.
        QVERIFY(!busy());
        QCOMPARE(router.rig.server.count("POST", path), 1);
    }

    // A stored session the service no longer knows is ended at start-up; the screen that comes back is the sign-in
    // form, which says so with the address filled in. A later sign-in clears the words.
    void endedSessionIsSaid()
    {
        AuthRig rig;
        // The session is stored before make() so that the service finds it when it starts. No
        // account is added yet, so the server does not know this user.
        rig.storeSession(QStringLiteral("ann"), true);
        rig.make();
        QTRY_COMPARE(rig.service->state().kind(), AuthState::Kind::Unauthenticated);
        QVERIFY(rig.service->endedSession());
        // The view is made only after the session has ended, because the test is about the first
        // screen it picks. Router builds its view at once, so the parts are put together by hand
        // here.
        RecordingUrlOpener opener;
        FakeClock clock;
        GoogleAuth google({}, opener, &rig.network);
        AuthView view(*rig.service, google, clock, opener);
        view.resize(1100, 900);
        view.show();
        auto* form = qobject_cast<SignInForm*>(view.current());
        QVERIFY(form);
        QCOMPARE(form->errorLine()->message(), std::optional(QStringLiteral("Your session has ended. Log in again to continue.")));
        QCOMPARE(form->emailField()->text(), QStringLiteral("ann@boardlyn.test"));

        // Now the server knows the account. Only the password is typed, so this sign-in also
        // proves that the address filled in by the form is the one sent.
        rig.addAccount(QStringLiteral("ann"), QStringLiteral("ann@boardlyn.test"), QStringLiteral("pass"), true);
        type(form->passwordField(), QStringLiteral("pass"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.service->state().kind(), AuthState::Kind::Authenticated);
        QVERIFY(!rig.service->endedSession());

        // A sign-out the user asks for is no ended session: the landing screen, with nothing to say.
        rig.service->signOut();
        QVERIFY(!rig.service->endedSession());
        // A second view shows which screen a new start would pick after the sign-out.
        AuthView after(*rig.service, google, clock, opener);
        QVERIFY(qobject_cast<AuthLanding*>(after.current()));
    }

    void signInFocusAndRepeatedFailure()
    {
        Router router;
        router.view->setScreen(AuthScreen::signIn());
        auto* form = router.screen<SignInForm>();
        // Focus may arrive only once the window is active, so it is awaited.
        QTRY_VERIFY(form->emailField()->lineEdit()->hasFocus());
        // The placeholder's dots are the ones typing shows.
        for (const QChar dot : form->passwordField()->lineEdit()->placeholderText())
            QCOMPARE(dot, echoCharacter(form->passwordField()));

        form->emailField()->setText(QStringLiteral("ann@boardlyn.test"));
        form->passwordField()->setText(QStringLiteral("wrong"));
        // The fade has to run for real here, because its state changes are what gets counted.
        Motion::setAnimationsEnabled(true);
        // findChild returns one match. If the error line gains another QVariantAnimation, pick the
        // fade out explicitly, or the spy may watch the wrong one.
        auto* fade = form->errorLine()->findChild<QVariantAnimation*>();
        QVERIFY(fade);
        QSignalSpy fades(fade, &QAbstractAnimation::stateChanged);
        // The first argument of stateChanged is the new state. A full fade reports Running and
        // later Stopped, so counting only the changes to Running gives one for each fade.
        const auto fadesStarted = [&fades] {
            return std::count_if(fades.cbegin(), fades.cend(), [](const QList<QVariant>& change) {
                return change.at(0).value<QAbstractAnimation::State>() == QAbstractAnimation::Running;
            });
        };
        // Both attempts fail with the same text. The total must be 1 and then 2: a line that
        // ignored an unchanged message would stay at 1, and one that also faded when cleared would
        // go past 2.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            router.rig.server.script("POST", QStringLiteral("/login"),
                                     Reply::detail(401, QStringLiteral("Invalid email or password")));
            // Submitting clears the old message at once, so the wait below can't be satisfied by
            // the text left from the first attempt.
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QTRY_COMPARE(form->errorLine()->message(), std::optional(QStringLiteral("Invalid email or password")));
            // The same text again fades in again.
            QCOMPARE(fadesStarted(), attempt);
        }
        // The switch is global, so it goes back to the state initTestCase set.
        Motion::setAnimationsEnabled(false);

        router.view->setScreen(AuthScreen::reset(QStringLiteral("a@b.co")));
        auto* reset = router.screen<ResetForm>();
        // Both password fields of the reset form follow the same rule for their placeholder dots.
        for (WebField* field : {reset->passwordField(), reset->confirmField()}) {
            for (const QChar dot : field->lineEdit()->placeholderText())
                QCOMPARE(dot, echoCharacter(field));
        }
    }

    // Sets the same message twice with no clearing in between, so a fade started only by a change
    // of text would fail in the second round.
    void errorLineFadesInEachTime()
    {
        Motion::setAnimationsEnabled(true);
        ErrorLine line;
        line.show();
        for (int round = 0; round < 2; ++round) {
            line.setMessage(QStringLiteral("Invalid email or password"));
            // Read before the event loop runs, while the fade is still near its start. The wait on
            // the next line is what lets it reach full opacity.
            QVERIFY(line.text()->color().alphaF() < 1.0);
            QTRY_COMPARE(line.text()->color().alphaF(), 1.0);
        }
        Motion::setAnimationsEnabled(false);
    }

    void busySpinnerIsLight()
    {
        // The brightest opaque pixel in the button's middle band: the busy spinner is white over the dimmed fill,
        // which the dimmed title never reaches.
        const auto brightest = [](PrimaryButton& button) {
            // The grabbed image is scaled by the screen's pixel ratio, so the bounds come from the
            // image and not from the button's size. At a ratio of 1 the 384 by 52 button is
            // scanned over x 48 to 335 and y 13 to 38, well clear of its edges.
            const QImage image = button.grab().toImage();
            int best = 0;
            for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
                for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // A partly transparent pixel does not show its final colour, so it is left
                    // out.
                    if (pixel.alpha() == 255)
                        best = std::max(best, pixel.lightness());
                }
            }
            return best;
        };
        PrimaryButton button(QStringLiteral("Log In"));
        button.resize(384, 52);
        button.setBusy(true);
        // Lightness runs from 0 to 255, where 255 is white. A limit of 245 leaves a little room
        // for smoothed edges while still asking for near white.
        QVERIFY(brightest(button) >= 245);
        button.setBusy(false);
        // The same button, dimmed but without the spinner, must stay under the limit. This shows
        // that the bright pixels above came from the spinner and not from the title.
        button.setAllowed(false);
        QVERIFY(brightest(button) < 245);
    }

    // Positions are noted before any message shows and compared after, so a form must not grow or
    // push its fields down when an error appears.
    void errorsDoNotMoveTheFormsBelow()
    {
        Router router;
        router.view->setScreen(AuthScreen::registration());
        auto* form = router.screen<RegisterForm>();
        const QPoint email = placeIn(form->emailField(), form);
        const QPoint button = placeIn(form->submitButton(), form);
        // The validators are called directly on empty fields, which brings up errors with no
        // submit and no request.
        form->validateName();
        form->validateEmail();
        form->validatePassword();
        // Makes sure that errors are really there. Without them the position checks below would
        // pass with nothing tested.
        QVERIFY(form->nameField()->error() && form->passwordField()->error());
        QCOMPARE(placeIn(form->emailField(), form), email);
        QCOMPARE(placeIn(form->submitButton(), form), button);

        router.view->setScreen(AuthScreen::forgot());
        auto* forgot = router.screen<ForgotForm>();
        const QPoint send = placeIn(forgot->submitButton(), forgot);
        // Nothing follows the @, so the address fails and the field shows its error.
        forgot->emailField()->setText(QStringLiteral("ann@"));
        QVERIFY(!forgot->validateEmail());
        QCOMPARE(placeIn(forgot->submitButton(), forgot), send);
        // Set by hand to stand for a failed request. The field's error is still showing, so the
        // button must hold its place with both messages up.
        forgot->errorLine()->setMessage(QStringLiteral("Unable to send reset link"));
        QCOMPARE(placeIn(forgot->submitButton(), forgot), send);
    }

    // Walks the links from landing to registration and back, then sign-in, registration, sign-in,
    // forgot and sign-in again. Each step asks the router for its screen anew, because the pointer
    // from an earlier step may belong to a form that is gone.
    void navigation()
    {
        Router router;
        QCOMPARE(router.view->screen(), AuthScreen::landing());
        QTest::mouseClick(router.screen<AuthLanding>()->emailButton(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::registration());
        QTest::mouseClick(router.screen<RegisterForm>()->backRow()->button(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::landing());
        QTest::mouseClick(router.screen<AuthLanding>()->logInButton(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::signIn());
        // This text marks the form. After the round trip through registration the field must be
        // empty, which shows that the old form was not kept.
        type(router.screen<SignInForm>()->emailField(), QStringLiteral("left@behind.test"));
        QTest::mouseClick(router.screen<SignInForm>()->footer()->link(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::registration());
        QTest::mouseClick(router.screen<RegisterForm>()->footer()->link(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::signIn());
        QVERIFY(router.screen<SignInForm>()->emailField()->text().isEmpty()); // built afresh
        QTest::mouseClick(router.screen<SignInForm>()->forgotButton(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::forgot());
        QTest::mouseClick(router.screen<ForgotForm>()->backRow()->button(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::signIn());

        // Two reset screens are equal only if their addresses match exactly, letter case included.
        // The kind counts as well: a reset with an empty address is not the forgot screen.
        QCOMPARE(AuthScreen::reset(QStringLiteral("a@b.co")), AuthScreen::reset(QStringLiteral("a@b.co")));
        QVERIFY(!(AuthScreen::reset(QStringLiteral("a@b.co")) == AuthScreen::reset(QStringLiteral("A@b.co"))));
        QVERIFY(!(AuthScreen::reset(QString()) == AuthScreen::forgot()));
    }

    // Goes the whole way from forgot to reset, done and sign-in. On each form the input it must
    // refuse itself comes first, with a count proving that nothing was sent, then the server's
    // refusals, then a success.
    void passwordReset()
    {
        Router router;
        router.view->setScreen(AuthScreen::forgot());
        auto* forgot = router.screen<ForgotForm>();
        QVERIFY(!forgot->submitButton()->isEnabled());
        // The domain has no dot, so the address is refused once the field is left. The button is
        // not relied on to stop it: the click below must not send a request either.
        type(forgot->emailField(), QStringLiteral(" ann@boardlyn "));
        leave(forgot->emailField());
        QCOMPARE(forgot->emailField()->error(), std::optional(QStringLiteral("Enter a valid email address")));
        QTest::mouseClick(forgot->submitButton(), Qt::LeftButton);
        QCOMPARE(router.rig.server.count("POST", QStringLiteral("/otp/request")), 0);

        // The space and the tab are trimmed and the capital A is kept. The same address then
        // travels inside AuthScreen::reset to the next screen.
        forgot->emailField()->setText(QStringLiteral(" Ann@boardlyn.test\t"));
        router.rig.server.script("POST", QStringLiteral("/otp/request"), Reply::json(QJsonObject{{QStringLiteral("detail"), QString()}}, 500));
        QTest::mouseClick(forgot->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(forgot->errorLine()->message(), std::optional(QStringLiteral("Unable to send reset link")));
        // Nothing is scripted this time, so the rig's route accepts the request and the view moves
        // on. That ends the use of the forgot pointer.
        QTest::mouseClick(forgot->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(router.view->screen(), AuthScreen::reset(QStringLiteral("Ann@boardlyn.test")));

        auto* reset = router.screen<ResetForm>();
        // The fields are checked in order: code, password strength, then confirmation. With all of
        // them empty, the message about the code wins.
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QCOMPARE(reset->errorLine()->message(), std::optional(QStringLiteral("Enter the 6-digit code")));
        // Only digits are kept, so "12 3a-45" becomes 12345, which is one digit short.
        type(reset->codeField(), QStringLiteral("12 3a-45"));
        QCOMPARE(reset->codeField()->text(), QStringLiteral("12345"));
        type(reset->passwordField(), QStringLiteral("Strong-pass1"));
        reset->confirmField()->setText(QStringLiteral("Strong-pass1"));
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        // Both passwords are valid and equal by now, so this message can only come from the
        // five-digit code.
        QCOMPARE(reset->errorLine()->message(), std::optional(QStringLiteral("Enter the 6-digit code")));
        // The 6 completes the code and the 7 is dropped, because the field holds no more than six
        // digits.
        type(reset->codeField(), QStringLiteral("67"));
        QCOMPARE(reset->codeField()->text(), QStringLiteral("123456"));
        // Eight characters is long enough, but there is no upper-case letter and no digit. The
        // confirmation differs as well, yet the strength message comes first.
        reset->passwordField()->setText(QStringLiteral("weakpass"));
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QCOMPARE(reset->errorLine()->message(),
                 std::optional(QStringLiteral("Password must be at least 8 characters with one uppercase, one lowercase, and one number")));
        reset->passwordField()->setText(QStringLiteral("Strong-pass1"));
        // An empty confirmation is reported as a mismatch and has no message of its own.
        reset->confirmField()->setText(QString());
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QCOMPARE(reset->errorLine()->message(), std::optional(QStringLiteral("Passwords do not match")));
        QCOMPARE(router.rig.server.count("POST", QStringLiteral("/password-reset")), 0);

        reset->confirmField()->setText(QStringLiteral("Strong-pass1"));
        // The body is empty, with no detail field at all, so the message is built from the status
        // code. The next reply does have a detail, but an empty one, and that leads to the form's
        // own words instead.
        router.rig.server.script("POST", QStringLiteral("/password-reset"), Reply::text("", 400));
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(reset->errorLine()->message(), std::optional(QStringLiteral("Something went wrong (400). Try again.")));
        router.rig.server.script("POST", QStringLiteral("/password-reset"), Reply::json(QJsonObject{{QStringLiteral("detail"), QString()}}, 400));
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(reset->errorLine()->message(), std::optional(QStringLiteral("Unable to reset password")));
        QTest::mouseClick(reset->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(router.view->screen(), AuthScreen::resetDone());
        // The last request is the accepted one. Its address was never typed on this screen: it
        // came over from the forgot form.
        const QJsonObject body = router.rig.server.requests("POST", QStringLiteral("/password-reset")).last().json().toObject();
        QCOMPARE(body.value(QLatin1String("email")).toString(), QStringLiteral("Ann@boardlyn.test"));
        QCOMPARE(body.value(QLatin1String("code")).toString(), QStringLiteral("123456"));
        QTest::mouseClick(router.screen<ResetDone>()->backButton(), Qt::LeftButton);
        QCOMPARE(router.view->screen(), AuthScreen::signIn());
    }

    // Covers the checks on leaving a field and on submit, then the South African addendum, and
    // ends with an accepted registration.
    void registration()
    {
        Router router;
        router.view->setScreen(AuthScreen::registration());
        auto* form = router.screen<RegisterForm>();
        // The router's default zone is London, so the addendum starts hidden.
        QVERIFY(!form->showsAddendum());
        form->nameField()->lineEdit()->setFocus();
        // The focus has to arrive before it is moved on, or the name field would have nothing to
        // lose and its check would not run.
        QTRY_VERIFY(form->nameField()->lineEdit()->hasFocus());
        form->emailField()->lineEdit()->setFocus(); // leaving the empty name field
        QTRY_COMPARE(form->nameField()->error(), std::optional(QStringLiteral("Enter your full name")));
        type(form->nameField(), QStringLiteral("  Ann Lee "));
        QCOMPARE(form->nameField()->error(), std::optional(QStringLiteral("Enter your full name"))); // typing keeps it

        // Each value breaks one rule: the last part of the address has a single letter, the
        // password has no upper-case letter, and the confirmation differs from it only in case.
        form->emailField()->setText(QStringLiteral("ann@boardlyn.c"));
        form->passwordField()->setText(QStringLiteral("lowercase1"));
        form->confirmField()->setText(QStringLiteral("LOWERCASE1"));
        // The button is enabled although the values are wrong. This form checks them when it is
        // pressed.
        QVERIFY(form->submitButton()->isEnabled());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The press checks all the fields again, so the name's old error goes now that it holds
        // Ann Lee.
        QVERIFY(!form->nameField()->error());
        QCOMPARE(form->emailField()->error(), std::optional(QStringLiteral("Enter a valid email address")));
        QCOMPARE(form->passwordField()->error(), std::optional(QStringLiteral("Min 8 chars, 1 upper, 1 lower, 1 number")));
        QCOMPARE(form->confirmField()->error(), std::optional(QStringLiteral("Passwords do not match")));
        QCOMPARE(router.rig.server.count("POST", QStringLiteral("/register")), 0);

        form->emailField()->setText(QStringLiteral(" ann@boardlyn.com "));
        form->passwordField()->setText(QStringLiteral("Lowercase1"));
        form->confirmField()->setText(QStringLiteral("Lowercase1"));
        // Choosing South Africa shows the addendum, hides the button that asked for it and holds
        // back the submit until the box is ticked.
        QTest::mouseClick(form->southAfricaButton(), Qt::LeftButton);
        QVERIFY(form->showsAddendum());
        QVERIFY(form->southAfricaButton()->isHidden());
        QVERIFY(!form->submitButton()->isEnabled()); // the box must be ticked first
        QTest::mouseClick(form->addendumBox()->checkBox(), Qt::LeftButton);
        QVERIFY(form->submitButton()->isEnabled());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // Registering does not sign the user in. The service waits for the address to be verified.
        QTRY_COMPARE(router.rig.service->state().kind(), AuthState::Kind::PendingVerification);
        const QJsonObject body = router.rig.server.requests("POST", QStringLiteral("/register")).last().json().toObject();
        // The name was typed with spaces around it and the address was set with them. Both must
        // arrive trimmed.
        QCOMPARE(body.value(QLatin1String("name")).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(body.value(QLatin1String("email")).toString(), QStringLiteral("ann@boardlyn.com"));
        // Compared as a JSON value, so the field has to be a real boolean: the string "true" would
        // fail.
        QCOMPARE(body.value(QLatin1String("saAddendumAccepted")), QJsonValue(true));
    }

    // The time zone alone brings up the addendum, with no button to press. The box still starts
    // unticked, since the user has to agree.
    void registrationInJohannesburg()
    {
        Router router({}, QTimeZone("Africa/Johannesburg"));
        router.view->setScreen(AuthScreen::registration());
        auto* form = router.screen<RegisterForm>();
        QVERIFY(form->showsAddendum());
        QVERIFY(form->southAfricaButton()->isHidden());
        QVERIFY(!form->addendumBox()->isAgreed());
        QCOMPARE(form->addendumBox()->pdf(), saAddendumPdfURL());
        // The order matters: the terms come first and the addendum's page second.
        QCOMPARE(form->addendumBox()->sentence()->links(), (QList<QUrl>{termsURL(), saAddendumTermsPageURL()}));
    }

    // Follows one code entry from typing through a failed check, a failed and a successful resend,
    // and finally a step back while a check is still running.
    void codeStep()
    {
        AuthRig rig;
        AuthService& service = rig.make();
        rig.addAccount(QStringLiteral("p"), QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"), false);
        // nullopt means that the login did not fail. The verification screen is then built by hand
        // for the same address, without an AuthView around it.
        QCOMPARE(failureOf(service.login(QStringLiteral("p@boardlyn.test"), QStringLiteral("Pass-word-1"))),
                 std::nullopt);
        VerifyEmailView gate(service, QStringLiteral("p@boardlyn.test"));
        gate.resize(1100, 800);
        gate.show();
        QApplication::setActiveWindow(&gate);
        OtpStep* step = gate.step();
        QLineEdit* entry = step->boxes()->entry();
        QTRY_VERIFY(entry->hasFocus());
        QCOMPARE(step->boxes()->activeBox(), 0);

        QTest::keyClicks(entry, QStringLiteral("ab"));
        QCOMPARE(step->code(), QString());
        // insert() puts the text in at one go, as a paste would. The dashes are dropped, leaving
        // 12345, and the active box is number 5 counted from 0, the empty sixth one.
        entry->insert(QStringLiteral("12-34-5"));
        QCOMPARE(step->code(), QStringLiteral("12345"));
        QCOMPARE(step->boxes()->activeBox(), 5);
        QVERIFY(!step->verifyButton()->isEnabled());
        // Return must respect the same limit as the button: five digits send nothing.
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/otp/verify")), 0);
        // The 6 fills the last box and the 7 is dropped. The active box stays at 5, because there
        // is no box after it.
        QTest::keyClicks(entry, QStringLiteral("67"));
        QCOMPARE(step->code(), QStringLiteral("123456"));
        QCOMPARE(step->boxes()->activeBox(), 5);
        QCOMPARE(step->boxes()->character(5), QStringLiteral("6"));

        // The delay keeps the check running long enough for the second Return to fall inside it.
        rig.server.script("POST", QStringLiteral("/otp/verify"), Reply::json(QJsonObject{{QStringLiteral("detail"), QString()}}, 400).after(100));
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(step->isLoading());
        QTest::keyClick(entry, Qt::Key_Return); // no second check while one runs
        QTRY_COMPARE(step->errorLine()->message(), std::optional(QStringLiteral("Invalid verification code")));
        QCOMPARE(rig.server.count("POST", QStringLiteral("/otp/verify")), 1);
        // A refused code stays in the boxes, so the user can correct it.
        QCOMPARE(step->code(), QStringLiteral("123456"));

        // The error body has an empty message, so the step's own words are shown. A failed resend
        // keeps the button for another try, while a successful one replaces it with a
        // confirmation.
        rig.server.script("POST", QStringLiteral("/otp/request"), Reply::json(QJsonObject{{QStringLiteral("message"), QString()}}, 500));
        QTest::mouseClick(step->resendButton(), Qt::LeftButton);
        QCOMPARE(step->resendButton()->title(), QStringLiteral("Sending\u2026"));
        QTRY_COMPARE(step->errorLine()->message(), std::optional(QStringLiteral("Could not resend code")));
        QVERIFY(!step->resendButton()->isHidden());
        QTest::mouseClick(step->resendButton(), Qt::LeftButton);
        QTRY_VERIFY(step->resendButton()->isHidden());
        QCOMPARE(step->resendMessage()->text(), QStringLiteral("A new code was sent to your email."));

        // The back button works while a check runs.
        rig.server.script("POST", QStringLiteral("/otp/verify"), Reply::empty(200).after(200));
        // The spy is made after the earlier replies have been handled, so the first signal it
        // records belongs to the check started below. The reply is delayed so that the back button
        // is pressed first.
        QSignalSpy sent(&rig.server, &standin::StandIn::replySent);
        QTest::mouseClick(step->verifyButton(), Qt::LeftButton);
        QTest::mouseClick(gate.backRow()->button(), Qt::LeftButton);
        QCOMPARE(service.state(), AuthState::unauthenticated());
        // The check's late success has come back and been handled.
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).value<standin::Request>().path(), QByteArray("/otp/verify"));
        // replySent only says that the server has answered. This waits until the client side has
        // dealt with the reply; without it the last comparison could pass before the late success
        // had any chance to change the state.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(service.state(), AuthState::unauthenticated());
    }

    void addendumGate_data()
    {
        QTest::addColumn<QString>("pdfUrl");
        QTest::addColumn<QString>("pageUrl");
        QTest::addColumn<bool>("fallback");
        // fallback is true when at least one of the two addresses has to be replaced by the
        // built-in one.
        QTest::newRow("service addresses") << "https://legal.example.com/a.pdf" << "https://legal.example.com/sa" << false;
        QTest::newRow("empty") << "" << "" << true;
        QTest::newRow("other schemes") << "file:///etc/passwd" << "javascript:alert(1)" << true;
        // The first address is https but names no host, and the second has neither scheme nor
        // host.
        QTest::newRow("no host") << "https:///a.pdf" << "relative/page" << true;
        // Here the PDF address is good and only the page falls back, so the two are judged
        // separately. Placed unchecked into a Markdown link, the page text would close that link
        // and start another.
        QTest::newRow("markdown splice") << "https://legal.example.com/a.pdf" << "x)[evil](https://evil.example" << true;
    }
    void addendumGate()
    {
        QFETCH(QString, pdfUrl);
        QFETCH(QString, pageUrl);
        QFETCH(bool, fallback);
        // Both callbacks capture these locals by reference. The gate is declared after them, so it
        // is destroyed before they are.
        int accepts = 0;
        int signOuts = 0;
        bool failNext = true;
        RecordingUrlOpener opener;
        SaAddendumGateView gate({pdfUrl, pageUrl}, [&]() -> QCoro::Task<void> {
            ++accepts;
            // The first call fails and later ones succeed. The flag is cleared before the throw,
            // because nothing after the throw runs.
            if (failNext) {
                failNext = false;
                throw UserError(QStringLiteral("Could not record your acceptance"));
            }
            co_return;
        }, [&] { ++signOuts; }, opener);
        gate.resize(1100, 800);
        gate.show();
        const QList<QUrl> links = gate.box()->sentence()->links();
        // Two links in each row, the splice row included: an address must not be able to add one.
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.first(), termsURL());
        if (fallback) {
            QCOMPARE(gate.box()->pdf(), pdfUrl.startsWith(QLatin1String("https://legal")) ? QUrl(pdfUrl) : saAddendumPdfURL());
            QCOMPARE(links.last(), saAddendumTermsPageURL());
        } else {
            QCOMPARE(gate.box()->pdf(), QUrl(pdfUrl));
            QCOMPARE(links.last(), QUrl(pageUrl));
        }
        // The sentence shows the labels only, whatever the addresses hold.
        QCOMPARE(gate.box()->sentence()->plainText(),
                 QStringLiteral("I agree to the Boardlyn Terms of Service and the South African Customer Addendum, "
                                "including its Data Processing Agreement."));

        // The button can be pressed with the box unticked. It then explains what is missing and
        // does not call the accept callback.
        QTest::mouseClick(gate.continueButton(), Qt::LeftButton);
        QCOMPARE(gate.errorLine()->message(), std::optional(QStringLiteral("Tick the box to continue.")));
        QCOMPARE(accepts, 0);
        QTest::mouseClick(gate.box()->checkBox(), Qt::LeftButton);
        QVERIFY(!gate.errorLine()->message());
        QTest::mouseClick(gate.continueButton(), Qt::LeftButton);
        QTRY_COMPARE(gate.errorLine()->message(), std::optional(QStringLiteral("Could not record your acceptance")));
        // A failure keeps the tick, so trying again takes a single press.
        QVERIFY(gate.box()->isAgreed());
        QTest::mouseClick(gate.box()->checkBox(), Qt::LeftButton); // unticking clears a failure's message too
        QVERIFY(!gate.errorLine()->message());
        QTest::mouseClick(gate.box()->checkBox(), Qt::LeftButton);
        QTest::mouseClick(gate.continueButton(), Qt::LeftButton);
        // The counter goes up at the start of the callback, before the save has finished, so the
        // end of saving is awaited separately.
        QTRY_COMPARE(accepts, 2);
        QTRY_VERIFY(!gate.isSaving());
        QVERIFY(!gate.errorLine()->message());
        QTest::mouseClick(gate.footer()->link(), Qt::LeftButton);
        QCOMPARE(signOuts, 1);
    }

    void landingGoogle_data()
    {
        // An empty redirectError leaves the authorization page to the rig's own route. An empty
        // message marks the row that ends signed in.
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("redirectError");
        QTest::addColumn<QString>("message");
        QTest::newRow("not configured") << false << "" << "Google sign-in is not available. Please use email sign-in instead.";
        QTest::newRow("access denied") << true << "access_denied" << "Sign-in was cancelled. Please try again.";
        QTest::newRow("other error") << true << "temporarily_unavailable"
                                     << "Could not sign in with Google. Please try again or use email sign-in.";
        QTest::newRow("signed in") << true << "" << "";
    }
    void landingGoogle()
    {
        QFETCH(bool, configured);
        QFETCH(QString, redirectError);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString settings = configured ? dir.filePath(QStringLiteral("google.json")) : QString();
        Router router;
        if (configured) {
            // The file object lives in this block alone. Leaving the block closes it and puts its
            // text on disk before GoogleAuth is given the path.
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QString base = router.rig.server.baseUrl().toString();
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("CLIENT_ID"), QStringLiteral("c")},
                                                 {QStringLiteral("API_KEY"), QStringLiteral("k")},
                                                 {QStringLiteral("AUTH_URI"), base},
                                                 {QStringLiteral("TOKEN_URI"), base},
                                                 {QStringLiteral("IDENTITY_TOOLKIT_URI"), base}})
                           .toJson());
        }
        router.google = std::make_unique<GoogleAuth>(settings, router.opener, &router.rig.network);
        // The view is given its GoogleAuth when it is built, so it has to be made again to use the
        // configured one.
        router.view = std::make_unique<AuthView>(*router.rig.service, *router.google, router.clock, router.opener);
        router.view->show();
        if (!redirectError.isEmpty()) {
            // Plays an authorization page that refuses: it redirects to the address named in the
            // request, adding the error. The state value is sent back unchanged, as OAuth
            // requires, so that the answer can be matched to the request.
            router.rig.server.script("GET", QStringLiteral("/o/oauth2/v2/auth"), [redirectError](const standin::Request& request) {
                const QUrl redirect(request.query().queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
                return Reply::text({}, 302).withHeader("Location", redirect.toEncoded() + "?error=" + redirectError.toUtf8() + "&state=" +
                                                                      request.query().queryItemValue(QStringLiteral("state")).toUtf8());
            });
        }
        // The "browser": follows the authorization page back to the loopback listener.
        QNetworkAccessManager browser;
        // The opener only records addresses. This connection does the browser's part by loading
        // the one just opened.
        connect(router.google.get(), &GoogleAuth::browserOpened, this, [&] {
            QNetworkRequest request(router.opener.opened.last());
            // The request has to follow the redirect, or the loopback listener would not hear back
            // and the landing would keep waiting.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* reply = browser.get(request);
            connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        });
        auto* landing = router.screen<AuthLanding>();
        QTest::mouseClick(landing->googleButton(), Qt::LeftButton);
        QTRY_VERIFY(!landing->isLoading());
        QVERIFY(landing->googleButton()->isEnabled());
        QCOMPARE(landing->errorText()->text(), message);
        if (!configured)
            QVERIFY(router.opener.opened.isEmpty());
        // The row with no message is the successful one. The others must leave the service signed
        // out.
        if (message.isEmpty())
            QCOMPARE(router.rig.service->state().kind(), AuthState::Kind::Authenticated);
        else
            QCOMPARE(router.rig.service->state(), AuthState::unauthenticated());
    }

    // The browser never comes back: the landing offers to give up.
    void landingCancelsAWaitingBrowser()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("google.json"));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No service addresses are given: the client id and key are enough to open the browser,
        // and the recorded address is never loaded, so no answer can come.
        file.write(R"({"CLIENT_ID":"c","API_KEY":"k"})");
        // Closed before the router is built, so the settings are fully written when their path is
        // handed over.
        file.close();
        Router router(settings);
        auto* landing = router.screen<AuthLanding>();
        QVERIFY(landing->cancelButton()->isHidden());
        QTest::mouseClick(landing->googleButton(), Qt::LeftButton);
        // The way to give up appears only while the browser is being waited for, and the Google
        // button is disabled for that time.
        QTRY_VERIFY(!landing->cancelButton()->isHidden());
        QCOMPARE(router.opener.opened.size(), 1);
        QVERIFY(!landing->googleButton()->isEnabled());
        QTest::mouseClick(landing->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!landing->isLoading());
        QVERIFY(landing->cancelButton()->isHidden());
        // Giving up here reads the same as refusing on the authorization page.
        QCOMPARE(landing->errorText()->text(), QStringLiteral("Sign-in was cancelled. Please try again."));
    }

    // Pins the switch between the two layouts: 1200 is still wide and 1199 is not. In both, the
    // content is 96 narrower than its pane: 520 less 424, and 480 less 384.
    void splitWidths()
    {
        auto* content = new QWidget;
        AuthSplit split(content, true, 40, 64);
        split.resize(1200, 700);
        split.show();
        QVERIFY(split.isWide());
        QCOMPARE(split.formPane()->width(), 520);
        QCOMPARE(content->width(), 424);
        QCOMPARE(split.showcase()->padding(), 80.0);
        QCOMPARE(split.showcase()->headlineSize(), 42.0);
        split.resize(1199, 700);
        QVERIFY(!split.isWide());
        QCOMPARE(split.formPane()->width(), 480);
        QCOMPARE(content->width(), 384);
        QCOMPARE(split.showcase()->headlineSize(), 36.0);
    }

    void fieldBehaviour()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new WebField(QStringLiteral("Password"), QString(), true);
        // A second field, there only to take the focus away later.
        auto* other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        int blurs = 0;
        connect(field, &WebField::blurred, this, [&] { ++blurs; });
        QCOMPARE(blurs, 0); // not when first shown
        QTest::mouseClick(&window, Qt::LeftButton, {}, field->boxRect().topLeft() + QPoint(3, 20)); // the padding
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("s3cret"));
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        // Revealing changes how the text is shown and nothing else: the text stays, and so does
        // the focus, because losing it would count as a blur and run checks made on leaving.
        QTest::mouseClick(field->revealButton(), Qt::LeftButton);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(field->text(), QStringLiteral("s3cret"));
        QCOMPARE(blurs, 0); // the toggle does not take the focus
        other->setFocus(Qt::TabFocusReason);
        // One blur in the whole test, and it comes from the real move to the other field.
        QTRY_COMPARE(blurs, 1);
    }
};

// The include after this line brings in the generated meta-object code, which is needed here
// because the Q_OBJECT class is defined in a .cpp and not in a header.
BOARDLYN_TEST(AuthScreensTest)
#include "AuthScreensTest.moc"
