#include "auth/views/PasswordReset.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "platform/Graphemes.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>


// ---- ForgotForm

ForgotForm::ForgotForm(AuthService& auth, QWidget* parent) : AuthScreenView(parent), m_auth(auth)
{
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
    refresh();
}

void ForgotForm::refresh()
{
    m_submit->setAllowed(!FormChecks::trimmed(m_email->text()).isEmpty());
    m_submit->setBusy(m_loading);
}

bool ForgotForm::validateEmail()
{
    m_email->setError(FormChecks::emailFieldError(m_email->text()));
    return !m_email->error();
}

void ForgotForm::send()
{
    if (m_loading || !validateEmail())
        return;
    runSend();
}

QCoro::Task<> ForgotForm::runSend()
{
    const QString email = FormChecks::trimmed(m_email->text());
    m_error->setMessage(std::nullopt);
    m_loading = true;
    refresh();
    const QPointer<ForgotForm> self(this);
    const CallOutcome outcome = co_await m_auth.requestCode(email);
    if (!self)
        co_return;
    m_loading = false;
    refresh();
    if (outcome.ok) {
        Q_EMIT navigate(AuthScreen::reset(email));
        co_return;
    }
    m_error->setMessage(outcome.failureText(QStringLiteral("Unable to send reset link")));
}

// ---- ResetForm

ResetForm::ResetForm(AuthService& auth, const QString& email, QWidget* parent)
    : AuthScreenView(parent), m_auth(auth), m_emailAddress(email)
{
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
        const QString filtered = FormChecks::filterCode(text);
        if (filtered != text)
            m_code->setText(filtered);
    });
}

void ResetForm::reset()
{
    if (m_loading)
        return;
    m_error->setMessage(std::nullopt);
    if (Graphemes::count(m_code->text()) != 6) {
        m_error->setMessage(QStringLiteral("Enter the 6-digit code"));
        return;
    }
    if (!FormChecks::isStrongPassword(m_password->text())) {
        m_error->setMessage(QStringLiteral(
            "Password must be at least 8 characters with one uppercase, one lowercase, and one number"));
        return;
    }
    if (m_confirm->text() != m_password->text()) {
        m_error->setMessage(QStringLiteral("Passwords do not match"));
        return;
    }
    runReset();
}

QCoro::Task<> ResetForm::runReset()
{
    m_loading = true;
    m_submit->setBusy(true);
    const QPointer<ResetForm> self(this);
    const QString code = m_code->text();
    const QString password = m_password->text();
    const CallOutcome outcome = co_await m_auth.resetPassword(m_emailAddress, code, password);
    if (!self)
        co_return;
    m_loading = false;
    m_submit->setBusy(false);
    if (outcome.ok) {
        Q_EMIT navigate(AuthScreen::resetDone());
        co_return;
    }
    m_error->setMessage(outcome.failureText(QStringLiteral("Unable to reset password")));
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
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    connect(m_back, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::signIn()); });
}
