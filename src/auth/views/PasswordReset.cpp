/*
 * Takes a signed-out user through password recovery in three screens: ask for a code, enter it
 * with a new password, and see the confirmation. Each form checks its input first, then starts a
 * coroutine that passes the service call through its LatestAction, whose busy state refresh()
 * copies to the submit button. Screens change by emitting navigate(), and the address typed first
 * travels to the second form inside AuthScreen::reset(). When a call does not succeed, the user
 * stays on the form.
 */
#include "auth/views/PasswordReset.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "platform/Detached.h"
#include "platform/Graphemes.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>


// ---- ForgotForm

ForgotForm::ForgotForm(AuthService& auth, QWidget* parent)
    : AuthScreenView(parent)
    , m_auth(auth)
    , m_call({[this] { refresh(); }, QStringLiteral("Unable to send reset link"),
              [this](const QString& failure) { m_error->setMessage(failure); }})
{
    // The column is a local builder; the widgets it hands out are kept in members. The callbacks
    // given to m_call use m_error and m_submit, which hold no valid pointer until this body has
    // set them, so no call may start earlier.
    AuthFormColumn column(this, QStringLiteral("Reset Password"),
                          QStringLiteral("Enter your email and we'll send you a link to reset your password"));
    m_back = column.back();
    m_email = column.addField(QStringLiteral("Email Address"), QStringLiteral("e.g. name@company.com"), false, 58);
    m_email->reserveErrorLine();
    m_submit = column.addSubmit(QStringLiteral("Send Reset Link"), 72);
    m_error = column.error();

    connect(m_back, &AuthBackRow::clicked, this, [this] { Q_EMIT navigate(AuthScreen::signIn()); });
    connect(m_email, &WebField::blurred, this, &ForgotForm::validateEmail);
    connect(m_email, &WebField::textChanged, this, &ForgotForm::refresh);
    connect(m_submit, &PlainPress::clicked, this, &ForgotForm::send);
    // Must come after m_email and m_submit are set, since it reads both. With the field still
    // empty it starts the button as not allowed.
    refresh();
}

// The button asks only for some non-blank text: three spaces trim to nothing and keep it off,
// while "abc" turns it on and is left for validateEmail() to judge.
void ForgotForm::refresh()
{
    m_submit->setAllowed(!FormChecks::trimmed(m_email->text()).isEmpty());
    m_submit->setBusy(m_call.busy());
}

// Runs when the field is left and again from send(). It replaces the field's old message, or
// removes it when the check finds nothing, and the result is read back from the field.
bool ForgotForm::validateEmail()
{
    m_email->setError(FormChecks::emailFieldError(m_email->text()));
    return !m_email->error();
}

// The busy test comes first and short-circuits, so a second press during a request neither
// validates nor sends. The trimmed address is what goes out and what the next screen receives.
void ForgotForm::send()
{
    if (m_call.busy() || !validateEmail())
        return;
    m_error->setMessage(std::nullopt);
    detached(this, runSend(FormChecks::trimmed(m_email->text())), "reset code request");
}

// The address is taken by value so that it lives in the coroutine's frame; a reference could
// dangle by the time it is used after the wait.
QCoro::Task<> ForgotForm::runSend(QString email)
{
    // The form can be destroyed while the request runs. The QPointer then becomes null, and the
    // test after the wait keeps navigate() from being emitted on a dead object.
    const QPointer<ForgotForm> self(this);
    QCoro::Task<void> call = m_auth.requestCode(email);
    QCoro::Task<bool> running = m_call.run(this, std::move(call), [] {});
    const bool sent = co_await running;
    if (sent && self)
        Q_EMIT navigate(AuthScreen::reset(email));
}

// ---- ResetForm

ResetForm::ResetForm(AuthService& auth, const QString& email, QWidget* parent)
    : AuthScreenView(parent)
    , m_auth(auth)
    , m_emailAddress(email)
    , m_call({[this] { refresh(); }, QStringLiteral("Unable to reset password"),
              [this](const QString& failure) { m_error->setMessage(failure); }})
{
    // These fields reserve no error line of their own: every message of this form goes to the
    // shared m_error.
    AuthFormColumn column(this, QStringLiteral("Reset Password"),
                          QStringLiteral("Enter the OTP sent to your email and create a new password"));
    m_back = column.back();
    m_code = column.addField(QStringLiteral("OTP Code"), QStringLiteral("Enter 6-digit code"), false, 56);
    m_password = column.addField(QStringLiteral("New Password"), QString(8, QChar(0x2022)), true, 20);
    m_confirm = column.addField(QStringLiteral("Confirm Password"), QString(8, QChar(0x2022)), true, 20);
    m_submit = column.addSubmit(QStringLiteral("Reset Password"), 48);
    m_error = column.error();

    connect(m_back, &AuthBackRow::clicked, this, [this] { Q_EMIT navigate(AuthScreen::forgot()); });
    connect(m_submit, &PlainPress::clicked, this, &ResetForm::reset);
    // Only numeric characters stay, at most six: letters, spaces and dashes never remain in the field.
    connect(m_code, &WebField::textChanged, this, [this](const QString& text) {
        // Writing back only on a difference ends the recursion: "12-34567" is replaced by
        // "123456", and a further change signal for that text finds nothing left to filter.
        const QString filtered = FormChecks::filterCode(text);
        if (filtered != text)
            m_code->setText(filtered);
    });
}

void ResetForm::refresh()
{
    m_submit->setBusy(m_call.busy());
}

// Stops at the first failing check, so one message shows at a time: a five-digit code is reported
// even when the passwords differ too.
void ResetForm::reset()
{
    if (m_call.busy())
        return;
    m_error->setMessage(std::nullopt);
    if (Graphemes::count(m_code->text()) != 6) {
        m_error->setMessage(QStringLiteral("Enter the 6-digit code"));
        return;
    }
    // The same strength check as in the register form, so both accept the same passwords.
    if (!FormChecks::isStrongPassword(m_password->text())) {
        m_error->setMessage(QStringLiteral(
            "Password must be at least 8 characters with one uppercase, one lowercase, and one number"));
        return;
    }
    // Compared exactly as typed, without trimming; a trailing space in one field counts as a
    // difference.
    if (m_confirm->text() != m_password->text()) {
        m_error->setMessage(QStringLiteral("Passwords do not match"));
        return;
    }
    detached(this, runReset(), "password reset");
}

// A QCoro task runs at once up to its first suspension, so the fields are read here with the very
// values reset() has just checked.
QCoro::Task<> ResetForm::runReset()
{
    const QPointer<ResetForm> self(this);
    QCoro::Task<void> call = m_auth.resetPassword(m_emailAddress, m_code->text(), m_password->text());
    QCoro::Task<bool> running = m_call.run(this, std::move(call), [] {});
    const bool done = co_await running;
    if (done && self)
        Q_EMIT navigate(AuthScreen::resetDone());
}

// ---- ResetDone

ResetDone::ResetDone(QWidget* parent) : AuthScreenView(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = authWrapped(QStringLiteral("Password Reset"), Fonts::figtree(32, QFont::DemiBold), Palette::ink, 11.2, this);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    addGap(column, 8);
    auto* line = authWrapped(QStringLiteral("Your password has been reset successfully."), Fonts::figtree(13),
                            Palette::muted, AuthStyle::spacingFor(13), this);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    addGap(column, 32);
    m_back = new PrimaryButton(QStringLiteral("Back to Login"), this);
    m_back->setFixedWidth(qRound(pt(360))); // at most 360 wide; the pane is wider
    m_back->makeDefault(this);
    // The alignment keeps the fixed-width button centred in the column.
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    connect(m_back, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::signIn()); });
}
