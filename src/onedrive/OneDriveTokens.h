#pragma once
#include "onedrive/OneDriveShared.h"
#include "onedrive/OneDriveState.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <optional>
#include <utility>

class Clock;
class QNetworkAccessManager;
class QObject;
class SecretStore;

// The tokens that keep a connection usable: the refresh token (in the secret store and memory only) and the access
// token renewed from it shortly before it expires. A refusal that needs the user marks the connection for sign-in.
class OneDriveTokens {
public:
    struct Parts {
        QObject& context; // the client: gone means every task of this part is dropped
        OneDriveState& state;
        QNetworkAccessManager& network;
        SecretStore& secrets;
        const Clock& clock;
    };
    explicit OneDriveTokens(Parts parts) : m_parts(parts) {}

    // A form POST to the token endpoint; throws the refusal with Microsoft's words.
    QCoro::Task<onedrive_detail::TokenReply> request(QList<std::pair<QString, QString>> fields);
    // Keeps the reply's tokens; a new refresh token goes to the secret store.
    void store(const onedrive_detail::TokenReply& reply);
    // A usable access token, renewed when it is about to expire or `force` is set. Throws OneDriveSignInNeeded when the
    // connection has no account or token, or the refresh token was refused.
    QCoro::Task<QString> accessToken(bool force);

    bool hasRefreshToken() const { return m_refreshToken.has_value(); }
    void adoptRefreshToken(const QString& token) { m_refreshToken = token; }
    bool needsSignIn() const { return m_needsSignIn; }
    // Silent: the caller tells the client.
    void clearNeedsSignIn() { m_needsSignIn = false; }
    // Forgets every token, here and in the secret store.
    void forget();

private:
    Parts m_parts;
    std::optional<QString> m_refreshToken;
    std::optional<std::pair<QString, QDateTime>> m_access;
    bool m_needsSignIn = false;
};
