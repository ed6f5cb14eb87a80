#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class TokenStorage;

// Renews an expired session with the stored refresh token. The sign-in service implements it and installs itself
// with setShared(); shared() forwards each renewal to the refresher installed at that moment, and answers false
// (nothing renewed) while none is.
class SessionRefresher {
public:
    virtual ~SessionRefresher();
    // True when a new session token has been stored, so a request built afterwards carries it. Never throws.
    virtual QCoro::Task<bool> refreshSession() = 0;

    static SessionRefresher& shared();
    static void setShared(SessionRefresher* refresher);
};

// After a 401 to a request sent with `sentToken`: renews the session once for every request that met the same
// expired token. Callers arriving while a renewal runs wait for it and share its answer; a caller whose token was
// already replaced since it sent (another caller renewed meanwhile) does not renew again and simply resends.
// True when the caller should resend.
QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken);

// For tests: answers `result` after `delayMs`, running `onRefresh` (e.g. storing a new token) first; counts calls.
class FakeSessionRefresher final : public SessionRefresher {
public:
    QCoro::Task<bool> refreshSession() override;

    bool result = true;
    int delayMs = 0;
    std::function<void()> onRefresh;
    int calls = 0;
};
