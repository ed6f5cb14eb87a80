#pragma once
#include <QObject>
#include <QString>
#include <optional>

class Preferences;
class SecretStore;

// What a signed-in session leaves behind between runs: the session and refresh tokens (in the secret store, never
// anywhere else) and the signed-in user's fields (in the preferences).
//
// The tokens are also kept in memory once read or written, so a request does not cost a D-Bus round trip, and so a
// session still works when no Secret Service is running (it is then simply not remembered: see isPersistent()).
// All access is on the main thread.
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

    // A stored empty text is a token; nothing stored (or an unreadable item) is none.
    std::optional<QString> token() const;
    std::optional<QString> refreshToken() const;

    // Stores the session token; the refresh token only when one is given and not empty (else the stored one stays).
    // Returns false when the secret store could not keep them: they then live in memory for this session only.
    bool setTokens(const QString& token, const std::optional<QString>& refreshToken = std::nullopt);
    void removeTokens();
    // False after the last setTokens() could not reach the secret store.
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

private:
    struct Cached {
        bool known = false; // false: ask the secret store on the next read
        std::optional<QString> value;
    };
    std::optional<QString> readSecret(const QString& account, Cached& cache) const;
    bool writeSecret(const QString& account, const QString& value, Cached& cache);
    void removeSecret(const QString& account, Cached& cache);

    SecretStore& m_secrets;
    Preferences& m_preferences;
    mutable Cached m_token;
    mutable Cached m_refresh;
    bool m_persistent = true;
};
