#pragma once
#include <QtGlobal>

// Tells whether a request is still the current one after a co_await: each new request takes a ticket, which
// supersedes every earlier one; a reply whose ticket is no longer current is dropped.
class Generation {
public:
    using Ticket = quint64;

    // A new request: every ticket handed out before is stale from now on.
    Ticket next() { return ++m_current; }
    // Marks every ticket handed out so far as stale, without starting a request (a sign-out, say).
    void invalidate() { ++m_current; }
    // The ticket of the latest request, for a step that joins it rather than superseding it.
    Ticket current() const { return m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

private:
    Ticket m_current = 0;
};
