#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>

class AuthService;
class Clock;
class UrlOpener;
class SaAddendumBox;

// Creates an account with a full name, an e-mail address and a password. Each field is checked when it is left and
// all again on submit. Users in South Africa tick the customer addendum first: the box shows at once on a device
// in the Johannesburg zone, elsewhere after "Signing up from South Africa?".
class RegisterForm : public AuthScreenView {
    Q_OBJECT
public:
    RegisterForm(AuthService& auth, const Clock& clock, UrlOpener& opener, QWidget* parent = nullptr);

    WebField* nameField() const { return m_name; }
    WebField* emailField() const { return m_email; }
    WebField* passwordField() const { return m_password; }
    WebField* confirmField() const { return m_confirm; }
    PrimaryButton* submitButton() const { return m_submit; }
    ErrorLine* errorLine() const { return m_error; }
    SaAddendumBox* addendumBox() const { return m_addendum; }
    TextLink* southAfricaButton() const { return m_southAfricaButton; }
    FormFooter* footer() const { return m_footer; }
    AuthBackRow* backRow() const { return m_back; }
    LinkedText* termsText() const { return m_terms; }
    bool isLoading() const { return m_call.busy(); }
    bool showsAddendum() const { return m_southAfrica; }

    bool validateName();
    bool validateEmail();
    bool validatePassword();
    bool validateConfirm();
    bool canSubmit() const;
    void submit();

private:
    void showAddendum();
    void refresh();

    AuthService& m_auth;
    UrlOpener& m_opener;
    AuthBackRow* m_back;
    WebField* m_name;
    WebField* m_email;
    WebField* m_password;
    WebField* m_confirm;
    QWidget* m_addendumSlot;
    SaAddendumBox* m_addendum = nullptr;
    ErrorLine* m_error;
    PrimaryButton* m_submit;
    FormFooter* m_footer;
    LinkedText* m_terms;
    TextLink* m_southAfricaButton;
    LatestAction m_call;
    bool m_southAfrica = false;
};
