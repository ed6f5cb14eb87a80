#pragma once
#include "net/TokenStorage.h"
#include "json/Json.h"

#include <QMetaType>
#include <QString>
#include <optional>

// The signed-in user as the service describes it. Keys travel exactly as the field names.
struct AuthUser {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool emailVerified = false;

    bool operator==(const AuthUser&) const = default;
    BOARDLYN_JSON_FIELDS(AuthUser, uid, email, displayName, emailVerified)

    TokenStorage::User toStored() const { return {uid, email, displayName, emailVerified}; }
    static AuthUser fromStored(const TokenStorage::User& user)
    {
        return {user.uid, user.email, user.displayName, user.emailVerified};
    }
};

// The reply of every call that creates or renews a session.
struct AuthResponse {
    QString token;
    std::optional<QString> refreshToken;
    AuthUser user;

    bool operator==(const AuthResponse&) const = default;
    BOARDLYN_JSON_FIELDS(AuthResponse, token, refreshToken, user)
};

// Whether somebody is signed in. Pending verification and authenticated carry the user.
class AuthState {
public:
    enum class Kind { PendingVerification, Authenticated, Loading, Unauthenticated };

    AuthState() = default;
    static AuthState loading() { return AuthState(Kind::Loading, std::nullopt); }
    static AuthState unauthenticated() { return AuthState(Kind::Unauthenticated, std::nullopt); }
    static AuthState authenticated(const AuthUser& user) { return AuthState(Kind::Authenticated, user); }
    static AuthState pendingVerification(const AuthUser& user) { return AuthState(Kind::PendingVerification, user); }
    // Authenticated when the address is verified, else waiting for the e-mailed code.
    static AuthState forUser(const AuthUser& user)
    {
        return user.emailVerified ? authenticated(user) : pendingVerification(user);
    }

    Kind kind() const { return m_kind; }
    const std::optional<AuthUser>& user() const { return m_user; }
    bool isSignedIn() const { return m_kind == Kind::Authenticated || m_kind == Kind::PendingVerification; }

    bool operator==(const AuthState&) const = default;

private:
    AuthState(Kind kind, std::optional<AuthUser> user) : m_kind(kind), m_user(std::move(user)) {}
    Kind m_kind = Kind::Loading;
    std::optional<AuthUser> m_user;
};

Q_DECLARE_METATYPE(AuthState)
