#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>

class AuthService;

// E-mail and password sign-in. It checks only that both are filled in; a successful sign-in changes the session's
// state, which takes the window away from the sign-in screens.
class SignInForm : public AuthScreenView {
    Q_OBJECT
public:
    explicit SignInForm(AuthService& auth, QWidget* parent = nullptr);

    WebField* emailField() const { return m_email; }
    WebField* passwordField() const { return m_password; }
    PrimaryButton* submitButton() const { return m_submit; }
    ErrorLine* errorLine() const { return m_error; }
    TextLink* forgotButton() const { return m_forgot; }
    FormFooter* footer() const { return m_footer; }
    AuthBackRow* backRow() const { return m_back; }
    bool isLoading() const { return m_call.busy(); }

    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AuthService& m_auth;
    AuthBackRow* m_back;
    WebField* m_email;
    WebField* m_password;
    TextLink* m_forgot;
    ErrorLine* m_error;
    PrimaryButton* m_submit;
    FormFooter* m_footer;
    LatestAction m_call;
    bool m_focusedOnce = false;
};
