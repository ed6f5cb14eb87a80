#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>

class AuthService;
class GoogleAuth;
class KitText;

// The big "Continue with Google" button: a Google mark (or a spinner while busy) and the title.
class GoogleButton : public PlainPress {
    Q_OBJECT
public:
    explicit GoogleButton(QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    bool m_loading = false;
    int m_angle = 0;
    class QTimer* m_spin;
};

// The first sign-in screen: brand, Google sign-in, e-mail registration and a link to e-mail sign-in.
class AuthLanding : public AuthScreenView {
    Q_OBJECT
public:
    AuthLanding(AuthService& auth, GoogleAuth& google, QWidget* parent = nullptr);

    GoogleButton* googleButton() const { return m_google; }
    KitText* errorText() const { return m_error; }
    TextLink* emailButton() const { return m_email; }
    TextLink* logInButton() const { return m_logIn; }
    // Shown while the browser is out: a browser cannot tell us it was closed, so the user can give up here.
    TextLink* cancelButton() const { return m_cancel; }
    bool isLoading() const { return m_call.busy(); }
    void googleSignIn();

private:
    void setError(const std::optional<QString>& error);

    AuthService& m_auth;
    GoogleAuth& m_googleAuth;
    GoogleButton* m_google;
    QWidget* m_errorSlot;
    KitText* m_error;
    TextLink* m_email;
    TextLink* m_logIn;
    TextLink* m_cancel;
    LatestAction m_call;
};
