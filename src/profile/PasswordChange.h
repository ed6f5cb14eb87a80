#pragma once
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class AuthService;

// Changing the password with a code e-mailed to the account's address: ask for the code, then send it with the new
// password. Lives while its page is shown; nothing is stored.
class PasswordChange : public QObject {
    Q_OBJECT
public:
    enum class Stage { Start, Code, Done };
    Q_ENUM(Stage)
    static constexpr qsizetype kMinimumPassword = 8;

    PasswordChange(AuthService& auth, QString email, QObject* parent = nullptr);

    const QString& email() const { return m_email; }
    Stage stage() const { return m_stage; }
    bool busy() const { return m_call.busy(); }
    const QString& error() const { return m_call.error(); }
    const QString& code() const { return m_code; }
    const QString& password() const { return m_password; }
    void setCode(const QString& code);
    void setPassword(const QString& password);
    // A code that is not only spaces and tabs, a password of at least 8 characters as typed, nothing running.
    bool canChange() const;

    QCoro::Task<void> sendCode();
    QCoro::Task<void> changePassword();

Q_SIGNALS:
    void changed();

private:
    AuthService& m_auth;
    QString m_email;
    Stage m_stage = Stage::Start;
    LatestAction m_call; // one call at a time: a second is not started while one runs
    QString m_code;
    QString m_password;
};
