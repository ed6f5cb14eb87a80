#pragma once
#include "auth/views/AuthScreen.h"

#include <QPointer>
#include <QWidget>

class AuthService;
class AuthSplit;
class AuthScreenView;
class Clock;
class UrlOpener;
class GoogleAuth;
class OtpStep;
class AuthBackRow;

// The sign-in router shown while nobody is signed in: one sign-in screen at a time in the two-pane layout. Each
// screen is built afresh whenever it is shown. Leaving the router is the session's business, never a screen's.
class AuthView : public QWidget {
    Q_OBJECT
public:
    using Screen = AuthScreen;
    AuthView(AuthService& auth, GoogleAuth& google, const Clock& clock, UrlOpener& opener, QWidget* parent = nullptr);

    const Screen& screen() const { return m_screen; }
    void setScreen(const Screen& screen);
    AuthScreenView* current() const { return m_current; }
    AuthSplit* split() const { return m_split; }

Q_SIGNALS:
    void screenChanged(const AuthScreen& screen);

private:
    AuthService& m_auth;
    GoogleAuth& m_google;
    const Clock& m_clock;
    UrlOpener& m_opener;
    Screen m_screen;
    QPointer<AuthSplit> m_split;
    QPointer<AuthScreenView> m_current;
};

// Holds a signed-in user whose address is not verified at the e-mailed code; the back button signs out.
class VerifyEmailView : public QWidget {
    Q_OBJECT
public:
    VerifyEmailView(AuthService& auth, const QString& email, QWidget* parent = nullptr);
    OtpStep* step() const { return m_step; }
    AuthBackRow* backRow() const { return m_back; }

private:
    AuthBackRow* m_back;
    OtpStep* m_step;
};
