#pragma once
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TokenStorage;

// Renews an expired session with the stored refresh token, one renewal at a time, and tells sessions apart: every
// sign-in and sign-out begins a new one, so a request, reply or renewal of an ended session never acts in the next.
// The sign-in service implements renew().
class SessionRefresher {
public:
    SessionRefresher();
    virtual ~SessionRefresher();

    // True when a new session token has been stored, so a request built afterwards carries it. Never throws.
    // Callers arriving while a renewal of the same session runs wait for it and share its answer.
    QCoro::Task<bool> refreshSession();

    // Changes with every sign-out and every new session: a flow that began under another value is stale.
    virtual Generation::Ticket sessionGeneration() const { return m_session.current(); }
    bool isCurrentSession(Generation::Ticket session) const { return sessionGeneration() == session; }

protected:
    // One renewal request. Never throws.
    virtual QCoro::Task<bool> renew() = 0;
    // A sign-in or sign-out: the session ends. A renewal still running answers only the callers that waited for it;
    // later callers start a fresh one for the new session.
    void beginNewSession();

private:
    struct Flight;
    Generation m_session;
    std::shared_ptr<Flight> m_flight;
    std::shared_ptr<int> m_alive; // a renewal that outlives the refresher touches nothing of it
};

// After a 401 to a request sent with `sentToken`: renews the session once for every request that met the same
// expired token. A caller whose token was already replaced since it sent (another caller renewed meanwhile) does
// not renew again and simply resends. The caller checks that its session is still the current one first.
// True when the caller should resend.
QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken);
