#pragma once
#include "platform/Generation.h"
#include "platform/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class Preferences;

namespace detail {
// One secret-store call of a token storage; the next one starts when it has finished.
class SecretStep : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
Q_SIGNALS:
    void finished();
};
} // namespace detail

// What a signed-in session leaves behind between runs: the session and refresh tokens (in the secret store, never
// anywhere else) and the signed-in user's fields (in the preferences).
//
// The tokens are read from the secret store once, when the storage is made (isLoaded() and loaded() tell when both
// have answered), and are then kept in memory: a request never waits on D-Bus, and a session still works when no
// Secret Service is running (it is then simply not remembered: see isPersistent()). Writes change the memory at once
// and reach the secret store one call at a time in the order they were made, so a later write never lands before
// an earlier one. All access is on the main thread.
class TokenStorage : public QObject {
    Q_OBJECT
public:
    struct User {
        QString uid;
        std::optional<QString> email;
        std::optional<QString> displayName;
        bool emailVerified = false;
        bool operator==(const User&) const = default;
    };

    TokenStorage(SecretStore& secrets, Preferences& preferences, QObject* parent = nullptr);

    // The keychain service name of both token items.
    static const QString secretService;

    // Whether both tokens have been read (or found unreadable) since the storage was made.
    bool isLoaded() const { return m_loaded; }

    // A stored empty text is a token; nothing stored, not loaded yet or an unreadable item is none. An unreadable
    // item is asked for again on the next call, in the background.
    std::optional<QString> token() const;
    std::optional<QString> refreshToken() const;

    // Stores the session token; the refresh token only when one is given and not empty (else the stored one stays).
    // Both hold in memory at once; the task answers false when the secret store could not keep them: they then live
    // in memory for this session only.
    QCoro::Task<bool> setTokens(const QString& token, const std::optional<QString>& refreshToken = std::nullopt);
    void removeTokens();
    // False once the last setTokens() found that the secret store could not keep the tokens.
    bool isPersistent() const { return m_persistent; }

    // None unless both the session token and "user_uid" are present.
    std::optional<User> storedUser() const;
    void setUser(const User& user);
    void markEmailVerified();
    std::optional<QString> userId() const;
    void setDisplayName(const QString& name);
    // Removes the user fields; leaves both tokens alone.
    void clear();

Q_SIGNALS:
    void tokensChanged();
    // Both tokens have answered for the first time.
    void loaded();

private:
    struct Cached {
        bool known = false; // false: not read yet, or unreadable
        std::optional<QString> value;
    };
    enum class Op { Read, Write, Remove };

    QCoro::Task<void> load();
    QCoro::Task<void> askAgain();
    QCoro::Task<bool> readInto(QString account, Cached& cache);
    QCoro::Task<SecretStore::Read> inOrder(Op op, QString account, QString value = {});
    QCoro::Task<bool> persisted(Generation::Ticket generation, QCoro::Task<SecretStore::Read> token,
                                std::optional<QCoro::Task<SecretStore::Read>> refresh);
    const std::optional<QString>& cached(const Cached& cache) const;

    SecretStore& m_secrets;
    Preferences& m_preferences;
    Cached m_token;
    Cached m_refresh;
    bool m_loaded = false;
    bool m_asking = false;
    bool m_persistent = true;
    Generation m_persistGeneration; // the newest setTokens() or removeTokens() decides isPersistent()
    QPointer<detail::SecretStep> m_lastStep;
};
