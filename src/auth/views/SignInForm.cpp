#include "auth/views/SignInForm.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QPointer>

SignInForm::SignInForm(AuthService& auth, QWidget* parent) : AuthScreenView(parent), m_auth(auth)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_back = new AuthBackRow(this);
    column->addWidget(m_back);
    column->addWidget(new FormTitle(QStringLiteral("Login"), std::nullopt, this));
    addGap(column, 56);

    m_email = new WebField(QStringLiteral("Email Address"), QStringLiteral("name@company.com"), false, this);
    m_password = new WebField(QStringLiteral("Password"), QString(12, QChar(0x2022)), true, this);
    column->addWidget(m_email);
    addGap(column, 28);
    column->addWidget(m_password);
    addGap(column, 20);

    auto* forgotRow = new QHBoxLayout;
    forgotRow->addStretch(1);
    m_forgot = new TextButton(QStringLiteral("Forgot Password?"), Fonts::figtree(13, QFont::Medium), Palette::ink, this);
    forgotRow->addWidget(m_forgot);
    column->addLayout(forgotRow);

    m_error = new ErrorLine(this);
    column->addWidget(m_error);
    addGap(column, 54);
    m_submit = new PrimaryButton(QStringLiteral("Log In"), this);
    m_submit->makeDefault(this);
    column->addWidget(m_submit);
    addGap(column, 22);
    m_footer = new FormFooter(QStringLiteral("Don't have an account?"), QStringLiteral("Sign Up"), this);
    column->addWidget(m_footer);

    connect(m_back, &AuthBackRow::clicked, this, [this] { Q_EMIT navigate(AuthScreen::landing()); });
    connect(m_forgot, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::forgot()); });
    connect(m_footer, &FormFooter::clicked, this, [this] { Q_EMIT navigate(AuthScreen::registration()); });
    connect(m_email, &WebField::textChanged, this, &SignInForm::refresh);
    connect(m_password, &WebField::textChanged, this, &SignInForm::refresh);
    connect(m_submit, &PlainPress::clicked, this, &SignInForm::submit);
    refresh();
}

void SignInForm::refresh()
{
    m_submit->setAllowed(!FormChecks::trimmed(m_email->text()).isEmpty() && !m_password->text().isEmpty());
    m_submit->setBusy(m_loading);
}

void SignInForm::submit()
{
    if (m_loading)
        return;
    runSubmit();
}

QCoro::Task<> SignInForm::runSubmit()
{
    m_error->setMessage(std::nullopt);
    m_loading = true;
    refresh();
    const QString email = FormChecks::trimmed(m_email->text());
    const QString password = m_password->text();
    const QPointer<SignInForm> self(this);
    const SignInOutcome outcome = co_await m_auth.login(email, password);
    if (!self)
        co_return;
    m_loading = false;
    m_error->setMessage(outcome.failureText(QStringLiteral("Login failed")));
    refresh();
}
