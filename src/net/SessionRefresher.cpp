#include "net/SessionRefresher.h"

#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <coroutine>
#include <memory>
#include <vector>
#include <QTimer>

SessionRefresher::~SessionRefresher() = default;

namespace {

// One renewal in flight per refresher; late callers wait for its answer.
struct Flight {
    bool done = false;
    bool result = false;
    std::vector<std::coroutine_handle<>> waiters;
};

struct FlightAwaiter {
    std::shared_ptr<Flight> flight;
    bool await_ready() const noexcept { return flight->done; }
    void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
    bool await_resume() const noexcept { return flight->result; }
};

QHash<SessionRefresher*, std::shared_ptr<Flight>>& flights()
{
    static QHash<SessionRefresher*, std::shared_ptr<Flight>> map;
    return map;
}

} // namespace

QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken)
{
    const std::optional<QString> current = tokens.token();
    if (current && current != sentToken)
        co_return true; // renewed by someone else since this request left

    if (const std::shared_ptr<Flight> running = flights().value(&refresher)) {
        FlightAwaiter wait{running}; // a named awaiter: GCC 12 mishandles temporaries across the suspension
        const bool shared = co_await wait;
        co_return shared;
    }

    const auto flight = std::make_shared<Flight>();
    flights().insert(&refresher, flight);
    bool result = false;
    try {
        QCoro::Task<bool> renewal = refresher.refreshSession();
        result = co_await renewal;
    } catch (...) {
        qCWarning(lcNet) << "session renewal threw; treated as not renewed";
        result = false;
    }
    flights().remove(&refresher);
    flight->done = true;
    flight->result = result;
    // Each waiter continues from the event loop, not nested inside this one.
    for (const std::coroutine_handle<> waiter : std::exchange(flight->waiters, {}))
        QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
    co_return result;
}
