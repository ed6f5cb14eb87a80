#include "profile/PasswordChange.h"

#include "auth/AuthService.h"
#include "platform/Graphemes.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QPointer>

PasswordChange::PasswordChange(AuthService& auth, QString email, QObject* parent)
    : QObject(parent), m_auth(auth), m_email(std::move(email))
{
}

void PasswordChange::setCode(const QString& code)
{
    if (!setIfChanged(m_code, code))
        return;
    Q_EMIT changed();
}

void PasswordChange::setPassword(const QString& password)
{
    if (!setIfChanged(m_password, password))
        return;
    Q_EMIT changed();
}

bool PasswordChange::canChange() const
{
    return !m_busy && !trimSpacesAndTabs(m_code).isEmpty() && Graphemes::count(m_password) >= kMinimumPassword;
}

QCoro::Task<void> PasswordChange::sendCode()
{
    if (m_busy || m_stage != Stage::Start)
        co_return;
    QPointer<PasswordChange> self(this);
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    const QString path = QStringLiteral("/otp/request");
    const QString email = m_email;
    QCoro::Task<CallOutcome> asking = m_auth.postCodeRequest(path, email);
    const CallOutcome outcome = co_await asking;
    if (!self)
        co_return;
    m_busy = false;
    if (outcome.ok)
        m_stage = Stage::Code;
    else
        m_error = *outcome.failureText(QStringLiteral("Could not send the code."));
    Q_EMIT changed();
}

QCoro::Task<void> PasswordChange::changePassword()
{
    if (!canChange() || m_stage != Stage::Code)
        co_return;
    QPointer<PasswordChange> self(this);
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    const QString path = QStringLiteral("/password-reset");
    const QString email = m_email;
    const QString code = trimSpacesAndTabs(m_code);
    const QString password = m_password;
    QCoro::Task<CallOutcome> resetting = m_auth.postPasswordReset(path, email, code, password);
    const CallOutcome outcome = co_await resetting;
    if (!self)
        co_return;
    m_busy = false;
    if (outcome.ok) {
        m_stage = Stage::Done;
        m_code.clear();
        m_password.clear();
    } else {
        m_error = *outcome.failureText(QStringLiteral("Could not change your password."));
    }
    Q_EMIT changed();
}
