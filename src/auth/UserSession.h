#pragma once
#include "auth/AuthTypes.h"
#include "platform/Generation.h"

#include <QString>
#include <optional>

// Whose session replies belong to. A sign-out, or another user's sign-in, starts a new session: tickets taken
// before it are stale from then on.
class UserSession {
public:
    // Follows `state`; true when what was kept for the earlier user must go (signed out, or another user replaced
    // them). A first sign-in, or a renewal of the same user, keeps it.
    bool apply(const AuthState& state)
    {
        const std::optional<QString> user =
            state.isSignedIn() && state.user() ? std::optional(state.user()->uid) : std::nullopt;
        const bool signedOut = state.kind() == AuthState::Kind::Unauthenticated;
        if (!signedOut && (!user || user == m_user))
            return false;
        const bool replacesUser = !signedOut && m_user.has_value();
        m_generation.invalidate();
        m_user = user;
        return signedOut || replacesUser;
    }
    Generation::Ticket current() const { return m_generation.current(); }
    bool isCurrent(Generation::Ticket ticket) const { return m_generation.isCurrent(ticket); }

private:
    Generation m_generation;
    std::optional<QString> m_user;
};
