#include "net/TokenStorage.h"

#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

namespace {
const QString kTokenAccount = QStringLiteral("jwt_token");
const QString kRefreshAccount = QStringLiteral("refresh_token");
const QString kUid = QStringLiteral("user_uid");
const QString kEmail = QStringLiteral("user_email");
const QString kDisplayName = QStringLiteral("user_display_name");
const QString kEmailVerified = QStringLiteral("user_email_verified");

std::optional<QString> optionalString(const Preferences& prefs, const QString& key)
{
    if (!prefs.contains(key))
        return std::nullopt;
    return prefs.value(key).toString();
}
} // namespace

const QString TokenStorage::secretService = QStringLiteral("com.boardlyn.desktop");

TokenStorage::TokenStorage(SecretStore& secrets, Preferences& preferences, QObject* parent)
    : QObject(parent), m_secrets(secrets), m_preferences(preferences)
{
}

std::optional<QString> TokenStorage::readSecret(const QString& account, Cached& cache) const
{
    if (cache.known)
        return cache.value;
    const SecretStore::Read read = m_secrets.read(secretService, account);
    switch (read.status) {
    case SecretStore::Status::Ok:
        cache = {true, read.secret};
        break;
    case SecretStore::Status::NotFound:
        cache = {true, std::nullopt};
        break;
    case SecretStore::Status::Unavailable:
        // Counts as absent, but is asked again next time: the Secret Service may come up later.
        qCWarning(lcAuth) << "secret store unavailable while reading" << account;
        return std::nullopt;
    }
    return cache.value;
}

bool TokenStorage::writeSecret(const QString& account, const QString& value, Cached& cache)
{
    cache = {true, value};
    const SecretStore::Status status = m_secrets.write(secretService, account, value);
    if (status != SecretStore::Status::Ok) {
        qCWarning(lcAuth) << "secret store refused" << account << "; kept in memory for this session";
        return false;
    }
    return true;
}

void TokenStorage::removeSecret(const QString& account, Cached& cache)
{
    cache = {true, std::nullopt};
    if (m_secrets.remove(secretService, account) != SecretStore::Status::Ok)
        qCWarning(lcAuth) << "secret store could not remove" << account;
}

std::optional<QString> TokenStorage::token() const
{
    return readSecret(kTokenAccount, m_token);
}

std::optional<QString> TokenStorage::refreshToken() const
{
    return readSecret(kRefreshAccount, m_refresh);
}

bool TokenStorage::setTokens(const QString& token, const std::optional<QString>& refreshToken)
{
    bool stored = writeSecret(kTokenAccount, token, m_token);
    if (refreshToken && !refreshToken->isEmpty())
        stored = writeSecret(kRefreshAccount, *refreshToken, m_refresh) && stored;
    m_persistent = stored;
    Q_EMIT tokensChanged();
    return stored;
}

void TokenStorage::removeTokens()
{
    removeSecret(kTokenAccount, m_token);
    removeSecret(kRefreshAccount, m_refresh);
    m_persistent = true;
    Q_EMIT tokensChanged();
}

std::optional<TokenStorage::User> TokenStorage::storedUser() const
{
    if (!token() || !m_preferences.contains(kUid))
        return std::nullopt;
    User user;
    user.uid = m_preferences.value(kUid).toString();
    user.email = optionalString(m_preferences, kEmail);
    user.displayName = optionalString(m_preferences, kDisplayName);
    user.emailVerified = m_preferences.flag(kEmailVerified);
    return user;
}

void TokenStorage::setUser(const User& user)
{
    m_preferences.setValue(kUid, user.uid);
    if (user.email)
        m_preferences.setValue(kEmail, *user.email);
    if (user.displayName)
        m_preferences.setValue(kDisplayName, *user.displayName);
    m_preferences.setValue(kEmailVerified, user.emailVerified);
}

void TokenStorage::markEmailVerified()
{
    m_preferences.setValue(kEmailVerified, true);
}

std::optional<QString> TokenStorage::userId() const
{
    return optionalString(m_preferences, kUid);
}

void TokenStorage::setDisplayName(const QString& name)
{
    m_preferences.setValue(kDisplayName, name);
}

void TokenStorage::clear()
{
    m_preferences.remove(kUid);
    m_preferences.remove(kEmail);
    m_preferences.remove(kDisplayName);
    m_preferences.remove(kEmailVerified);
}
