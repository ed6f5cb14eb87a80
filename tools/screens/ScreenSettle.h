#pragma once
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>

// Waiting for what a screen shows before it is grabbed. The screens tool renders one screen at a time and has nothing
// else to keep responsive, so these run the event loop in place (never do this in the app).
namespace Screens {

// A wait that gives up: a loaded machine gets this long for what a screen waits on before the screen fails.
inline constexpr std::chrono::seconds kSettleLimit{60};

// Runs the event loop until `ready` holds, checking after each batch of events (no polling interval), then until the
// loop is idle so layouts and deferred work have landed. Gives up after `limit`, naming the screen being made and
// `what` it waited for; the tool then fails that screen rather than show it without its data. Returns whether
// `ready` held.
bool settle(const std::function<bool()>& ready, const char* what, std::chrono::milliseconds limit = kSettleLimit);

// The screen being made now, which a wait that gives up names.
void setScreen(const QString& name);
// The waits that gave up since the last call, each as "<screen>: <what>"; the list is emptied.
QStringList takeGaveUp();

// Runs the event loop until it has nothing left to do now: posted events (layouts, paints, queued calls) and
// timers and sockets that are due.
void idle();

// The child of `parent` named `name`, when both are there: a step whose wait gave up may have neither.
template<typename T> T* childNamed(QObject* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// settle() until `sender` emits `signal`.
template<typename Sender, typename Signal>
bool settleOn(Sender* sender, Signal signal, const char* what, std::chrono::milliseconds limit = kSettleLimit)
{
    bool fired = false;
    QObject context;
    QObject::connect(sender, signal, &context, [&fired] { fired = true; });
    return settle([&fired] { return fired; }, what, limit);
}

} // namespace Screens
