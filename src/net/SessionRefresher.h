#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class TokenStorage;

// Renews an expired session with the stored refresh token. The session service implements it; the composition root
// hands it to every client.
class SessionRefresher {
public:
    virtual ~SessionRefresher();
    // True when a new session token has been stored, so a request built afterwards carries it. Never throws.
    virtual QCoro::Task<bool> refreshSession() = 0;
};

// After a 401 to a request sent with `sentToken`: renews the session once for every request that met the same
// expired token. Callers arriving while a renewal runs wait for it and share its answer; a caller whose token was
// already replaced since it sent (another caller renewed meanwhile) does not renew again and simply resends.
// True when the caller should resend.
QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken);
