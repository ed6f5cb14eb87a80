#pragma once
#include <QtGlobal>

// Tells whether a request is still the current one after a co_await: each new request takes a ticket, which
// supersedes every earlier one; a reply whose ticket is no longer current is dropped. Where replies may land out of
// order and each is worth showing, `accept` drops only those older than one already taken.
class Generation {
public:
    using Ticket = quint64;

    // A new request: every ticket handed out before is stale from now on.
    Ticket next() { return ++m_current; }
    // Marks every ticket handed out so far as stale, without starting a request (a sign-out, say).
    void invalidate() { m_accepted = ++m_current; }
    // The ticket of the latest request, for a step that joins it rather than superseding it.
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }
    // True, and remembered, unless a later ticket's reply was taken already or the tickets were invalidated since.
    bool accept(Ticket ticket)
    {
        if (ticket < m_accepted)
            return false;
        m_accepted = ticket;
        return true;
    }

private:
    Ticket m_current = 0;
    Ticket m_accepted = 0;
};
