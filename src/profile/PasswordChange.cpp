/*
 * Changes a password in two requests: sendCode() asks for a code by e-mail address, then
 * changePassword() sends code and new password together. The stage moves from Start to Code to
 * Done, and just from the success callbacks, so a failed request can be repeated from where it
 * stood. Both share one LatestAction, whose busy state keeps them from overlapping.
 */
#include "profile/PasswordChange.h"

#include "auth/AuthService.h"
#include "platform/Graphemes.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"

namespace {
// The call's refusal in its own words, or `fallback` when it brings none.
QCoro::Task<void> pwcRequireOk(QCoro::Task<void> call, QString fallback)
{
    try {
        co_await call;
    } catch (const UserError& error) {
        // The bare rethrow keeps the error's own type; exceptions other than UserError pass
        // through untouched.
        if (!error.text().isEmpty())
            throw;
        throw UserError(fallback);
    }
}
} // namespace

PasswordChange::PasswordChange(AuthService& auth, QString email, QObject* parent)
    : QObject(parent), m_auth(auth), m_email(std::move(email)), m_call(LatestAction::Options{[this] { Q_EMIT changed(); }, {}, {}})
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
    // The length is counted in graphemes, so a letter with a combining accent is one. Spaces are
    // trimmed from the code but count in the password.
    return !busy() && !trimSpacesAndTabs(m_code).isEmpty() && Graphemes::count(m_password) >= kMinimumPassword;
}

QCoro::Task<void> PasswordChange::sendCode()
{
    if (busy() || m_stage != Stage::Start)
        co_return;
    const QString path = QStringLiteral("/otp/request");
    QCoro::Task<void> asking = pwcRequireOk(m_auth.postCodeRequest(path, m_email), QStringLiteral("Could not send the code."));
    QCoro::Task<bool> running = m_call.run(this, std::move(asking), [this] { m_stage = Stage::Code; });
    co_await running;
}

QCoro::Task<void> PasswordChange::changePassword()
{
    if (!canChange() || m_stage != Stage::Code)
        co_return;
    const QString path = QStringLiteral("/password-reset");
    QCoro::Task<void> resetting = pwcRequireOk(m_auth.postPasswordReset(path, m_email, trimSpacesAndTabs(m_code), m_password),
                                               QStringLiteral("Could not change your password."));
    QCoro::Task<bool> running = m_call.run(this, std::move(resetting), [this] {
        // Both entries are dropped once used; the empty code also makes canChange() false.
        m_stage = Stage::Done;
        m_code.clear();
        m_password.clear();
    });
    co_await running;
}
