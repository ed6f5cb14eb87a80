#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>

namespace detail {
// What a wait on a signal gives back: for a signal without arguments whether it came, for one with an argument its
// value (none when the wait ended otherwise).
template <typename... Args>
struct SignalValue {
    using type = bool;
};
template <typename Arg>
struct SignalValue<Arg> {
    using type = std::optional<std::decay_t<Arg>>;
};
} // namespace detail

// Awaits a signal of an object (without arguments or with one), or the object's destruction, whichever comes first,
// and resumes in the emission itself. QCoro's signal awaiter resumes through a queued call to the sender, which is
// dropped when the sender is deleted before the call is delivered (a `deleteLater()` right after the emission can win
// that race), and it never ends at all for a sender deleted before it emits, leaving the waiting frame suspended for
// good. With a limit, the wait also ends when it runs out. The result says whether the signal came (with its value).
template <typename T, typename... Args>
class SignalOrGone {
    static_assert(sizeof...(Args) <= 1, "a signal with one argument at most");

public:
    using Signal = void (T::*)(Args...);
    using Value = typename detail::SignalValue<Args...>::type;

    SignalOrGone(T* object, Signal signal, std::chrono::milliseconds limit = std::chrono::milliseconds::zero())
        : m_object(object), m_signal(signal), m_limit(limit)
    {
    }
    // The promise may take a copy to await: a copy starts with no connections of its own.
    SignalOrGone(const SignalOrGone& other) : m_object(other.m_object), m_signal(other.m_signal), m_limit(other.m_limit)
    {
    }
    ~SignalOrGone()
    {
        if (m_timer) // resumed by the timer's own emission: it goes once that has returned
            m_timer.release()->deleteLater();
    }
    SignalOrGone& operator=(const SignalOrGone&) = delete;

    bool await_ready() const noexcept { return !m_object; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const auto resume = [this, waiting] {
            QObject::disconnect(m_fired);
            QObject::disconnect(m_gone);
            if (m_timer)
                m_timer->stop();
            waiting.resume();
        };
        m_fired = QObject::connect(m_object.data(), m_signal, m_object.data(), [this, resume](Args... args) {
            if constexpr (sizeof...(Args) == 0)
                m_value = true;
            else
                m_value.emplace(args...);
            resume();
        });
        m_gone = QObject::connect(m_object.data(), &QObject::destroyed, resume);
        if (m_limit > std::chrono::milliseconds::zero()) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &QTimer::timeout, resume);
            m_timer->start(m_limit);
        }
    }
    Value await_resume() noexcept { return std::move(m_value); }

private:
    QPointer<T> m_object;
    Signal m_signal;
    std::chrono::milliseconds m_limit;
    std::unique_ptr<QTimer> m_timer;
    QMetaObject::Connection m_fired;
    QMetaObject::Connection m_gone;
    Value m_value{};
};
