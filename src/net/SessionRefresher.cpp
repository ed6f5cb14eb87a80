#include "net/SessionRefresher.h"

#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <coroutine>
#include <vector>

// One renewal in flight; late callers of the same session wait for its answer.
struct SessionRefresher::Flight {
    bool done = false;
    bool result = false;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

template<class Flight>
struct FlightAwaiter {
    std::shared_ptr<Flight> flight;
    bool await_ready() const noexcept { return flight->done; }
    void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
    bool await_resume() const noexcept { return flight->result; }
};

} // namespace

SessionRefresher::SessionRefresher() : m_alive(std::make_shared<int>(0)) {}
SessionRefresher::~SessionRefresher() = default;

void SessionRefresher::beginNewSession()
{
    m_session.invalidate();
    m_flight.reset();
}

QCoro::Task<bool> SessionRefresher::refreshSession()
{
    if (const std::shared_ptr<Flight> running = m_flight) {
        FlightAwaiter<Flight> wait{running}; // a named awaiter: GCC 12 mishandles temporaries across the suspension
        const bool shared = co_await wait;
        co_return shared;
    }

    const auto flight = std::make_shared<Flight>();
    m_flight = flight;
    const std::weak_ptr<int> alive = m_alive;
    bool result = false;
    try {
        QCoro::Task<bool> renewal = renew();
        result = co_await renewal;
    } catch (const std::exception& error) {
        qCWarning(lcNet) << "session renewal failed:" << error.what();
    }
    // A new session may have begun meanwhile (and with it a flight of its own): only this flight is ended here.
    if (!alive.expired() && m_flight == flight)
        m_flight.reset();
    flight->done = true;
    flight->result = result;
    // Each waiter continues from the event loop, not nested inside this one.
    for (const std::coroutine_handle<> waiter : std::exchange(flight->waiters, {}))
        QTimer::singleShot(0, qApp, [waiter] { waiter.resume(); });
    co_return result;
}

QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken)
{
    const std::optional<QString> current = tokens.token();
    if (current && current != sentToken)
        co_return true; // renewed by someone else since this request left
    QCoro::Task<bool> renewal = refresher.refreshSession();
    const bool renewed = co_await renewal;
    co_return renewed;
}

