/*
 * Builds the e-mail and password screen and runs the login behind it. The constructor creates the
 * widgets and connects them; typing leads to refresh(), which works out the button's state from
 * both fields and from m_call, and pressing the button leads to submit(). The login task runs
 * inside m_call, which was given refresh() and a handler that puts a failure's text on the error
 * line. Moves to other screens leave as navigate signals.
 */
#include "auth/views/SignInForm.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QLineEdit>

SignInForm::SignInForm(AuthService& auth, QWidget* parent)
    : AuthScreenView(parent)
    , m_auth(auth)
    , m_call({[this] { refresh(); }, QStringLiteral("Login failed"),
              [this](const QString& failure) { m_error->setMessage(failure); }})
{
    AuthFormColumn column(this, QStringLiteral("Login"));
    m_back = column.back();
    m_email = column.addField(QStringLiteral("Email Address"), QStringLiteral("name@company.com"), false, 56);
    m_password = column.addField(QStringLiteral("Password"), QString(12, QChar(0x2022)), true, 28);

    auto* forgotRow = new QHBoxLayout;
    forgotRow->addStretch(1);
    m_forgot = authTextLink(QStringLiteral("Forgot Password?"), Fonts::figtree(13, QFont::Medium), Palette::ink, this);
    forgotRow->addWidget(m_forgot);
    column.addLayout(forgotRow, 20);

    m_submit = column.addSubmit(QStringLiteral("Log In"), 54);
    m_error = column.error();
    m_footer = column.addFooter(QStringLiteral("Don't have an account?"), QStringLiteral("Sign Up"), 22);

    // Done before textChanged is connected, so filling in the address does not reach refresh();
    // the call at the end of the constructor accounts for it.
    if (const std::optional<AuthService::EndedSession>& ended = auth.endedSession()) {
        if (ended->email)
            m_email->setText(*ended->email);
        m_error->setMessage(ended->text);
    }

    connect(m_back, &AuthBackRow::clicked, this, [this] { Q_EMIT navigate(AuthScreen::landing()); });
    connect(m_forgot, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::forgot()); });
    connect(m_footer, &FormFooter::clicked, this, [this] { Q_EMIT navigate(AuthScreen::registration()); });
    connect(m_email, &WebField::textChanged, this, &SignInForm::refresh);
    connect(m_password, &WebField::textChanged, this, &SignInForm::refresh);
    connect(m_submit, &PlainPress::clicked, this, &SignInForm::submit);
    refresh();
}

void SignInForm::showEvent(QShowEvent* event)
{
    AuthScreenView::showEvent(event);
    // The address is what the user came to type; a screen shown again keeps where the user was.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_email->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void SignInForm::refresh()
{
    // The password is not trimmed: a single space counts as filled in there, while an address of
    // spaces does not.
    m_submit->setAllowed(!FormChecks::trimmed(m_email->text()).isEmpty() && !m_password->text().isEmpty());
    m_submit->setBusy(m_call.busy());
}

void SignInForm::submit()
{
    // submit() is public, so a second call during a running login is turned away here, whatever
    // the button shows.
    if (m_call.busy())
        return;
    m_error->setMessage(std::nullopt);
    QCoro::Task<AuthUser> call = m_auth.login(FormChecks::trimmed(m_email->text()), m_password->text());
    detached(this, m_call.run(this, std::move(call), [](const AuthUser&) {}), "sign in");
}
