#pragma once
#include <QWidget>

class AuthService;
class KitText;
class LineButton;
class PasswordChange;
class QLabel;
class QLineEdit;

// The "Password and security" page's content: the code e-mailed to the account's address, then the code with the new
// password, then the word that it is changed. Starts afresh each time the page is opened.
class SecurityPanel : public QWidget {
    Q_OBJECT
public:
    SecurityPanel(AuthService& auth, const QString& email, QWidget* parent = nullptr);

    PasswordChange& change() const { return *m_change; }
    QString explanation() const;
    LineButton* sendButton() const { return m_send; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* passwordField() const { return m_password; }
    LineButton* changeButton() const { return m_changeButton; }
    // The lines the user sees at this moment: the stage's words and the error, if any.
    QString doneText() const;
    QString errorText() const;

private:
    void sync();

    PasswordChange* m_change;
    QLabel* m_explain;
    QWidget* m_start;
    LineButton* m_send;
    QWidget* m_codeStage;
    QLabel* m_codeExplain;
    QLineEdit* m_code;
    QLineEdit* m_password;
    LineButton* m_changeButton;
    KitText* m_done;
    KitText* m_error;
};
