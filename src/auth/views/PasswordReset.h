#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>

class AuthService;

// Asks for the account's address and has the service e-mail a 6-digit code to it.
class ForgotForm : public AuthScreenView {
    Q_OBJECT
public:
    explicit ForgotForm(AuthService& auth, QWidget* parent = nullptr);

    WebField* emailField() const { return m_email; }
    PrimaryButton* submitButton() const { return m_submit; }
    ErrorLine* errorLine() const { return m_error; }
    AuthBackRow* backRow() const { return m_back; }
    bool isLoading() const { return m_call.busy(); }
    bool validateEmail();
    void send();

private:
    QCoro::Task<> runSend(QString email);
    void refresh();

    AuthService& m_auth;
    AuthBackRow* m_back;
    WebField* m_email;
    ErrorLine* m_error;
    PrimaryButton* m_submit;
    LatestAction m_call;
};

// Takes the e-mailed code and the new password twice, and has the service set it.
class ResetForm : public AuthScreenView {
    Q_OBJECT
public:
    ResetForm(AuthService& auth, const QString& email, QWidget* parent = nullptr);

    const QString& email() const { return m_emailAddress; }
    WebField* codeField() const { return m_code; }
    WebField* passwordField() const { return m_password; }
    WebField* confirmField() const { return m_confirm; }
    PrimaryButton* submitButton() const { return m_submit; }
    ErrorLine* errorLine() const { return m_error; }
    AuthBackRow* backRow() const { return m_back; }
    bool isLoading() const { return m_call.busy(); }
    void reset();

private:
    QCoro::Task<> runReset();
    void refresh();

    AuthService& m_auth;
    QString m_emailAddress;
    AuthBackRow* m_back;
    WebField* m_code;
    WebField* m_password;
    WebField* m_confirm;
    ErrorLine* m_error;
    PrimaryButton* m_submit;
    LatestAction m_call;
};

// Confirms the new password and leads back to sign-in.
class ResetDone : public AuthScreenView {
    Q_OBJECT
public:
    explicit ResetDone(QWidget* parent = nullptr);
    PrimaryButton* backButton() const { return m_back; }

private:
    PrimaryButton* m_back;
};
