#pragma once
#include <QObject>
#include <chrono>
#include <functional>

// Waiting for what a screen shows before it is grabbed. The screens tool renders one screen at a time and has nothing
// else to keep responsive, so these run the event loop in place (never do this in the app).
namespace Screens {

// Runs the event loop until `ready` holds, checking after each batch of events (no polling interval), then until the
// loop is idle so layouts and deferred work have landed. Gives up after `limit` with a warning naming `what`, and the
// screen is drawn as it stands. Returns whether `ready` held.
bool settle(const std::function<bool()>& ready, const char* what,
            std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs the event loop until it has nothing left to do now: posted events (layouts, paints, queued calls) and
// timers and sockets that are due.
void idle();

// settle() until `sender` emits `signal`.
template <typename Sender, typename Signal>
bool settleOn(Sender* sender, Signal signal, const char* what,
              std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    bool fired = false;
    QObject context;
    QObject::connect(sender, signal, &context, [&fired] { fired = true; });
    return settle([&fired] { return fired; }, what, limit);
}

} // namespace Screens
