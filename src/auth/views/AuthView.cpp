#include "auth/views/AuthView.h"

#include "auth/views/AuthLanding.h"
#include "auth/AuthService.h"
#include "auth/views/AuthSplit.h"
#include "auth/GoogleAuth.h"
#include "auth/views/OtpStep.h"
#include "auth/views/PasswordReset.h"
#include "auth/views/RegisterForm.h"
#include "auth/views/SignInForm.h"
#include "platform/Clock.h"

#include <QBoxLayout>

AuthView::AuthView(AuthService& auth, GoogleAuth& google, const Clock& clock, UrlOpener& opener, QWidget* parent)
    : QWidget(parent), m_auth(auth), m_google(google), m_clock(clock), m_opener(opener)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A session the service ended brings the user back to the sign-in form, which says so.
    setScreen(auth.endedSession() ? Screen::signIn() : Screen::landing());
}

void AuthView::setScreen(const Screen& screen)
{
    m_screen = screen;
    AuthScreenView* view = nullptr;
    bool centered = false;
    qreal top = 0;
    qreal bottom = 0;
    switch (screen.kind) {
    case Screen::Kind::Landing:
        view = new AuthLanding(m_auth, m_google);
        centered = true;
        top = 40;
        bottom = 64;
        break;
    case Screen::Kind::SignIn:
        view = new SignInForm(m_auth);
        break;
    case Screen::Kind::Register:
        view = new RegisterForm(m_auth, m_clock, m_opener);
        break;
    case Screen::Kind::Forgot:
        view = new ForgotForm(m_auth);
        break;
    case Screen::Kind::Reset:
        view = new ResetForm(m_auth, screen.email);
        break;
    case Screen::Kind::ResetDone:
        view = new ResetDone;
        centered = true;
        break;
    }
    // The old screen may be the one asking to move on: it goes once its own slot has returned.
    if (m_split) {
        m_split->hide();
        m_split->deleteLater();
    }
    m_current = view;
    m_split = new AuthSplit(view, centered, top, bottom, this);
    layout()->addWidget(m_split);
    connect(view, &AuthScreenView::navigate, this, &AuthView::setScreen);
    Q_EMIT screenChanged(m_screen);
}

VerifyEmailView::VerifyEmailView(AuthService& auth, const QString& email, QWidget* parent) : QWidget(parent)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_back = new AuthBackRow(content);
    column->addWidget(m_back);
    m_step = new OtpStep(auth, email, content);
    column->addWidget(m_step);
    // Signs out directly: the session's new state takes the window back to the sign-in screens.
    connect(m_back, &AuthBackRow::clicked, this, [&auth] { auth.signOut(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthSplit(content, false, 0, 0, this));
}
