#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <coroutine>

// Awaits a signal without arguments of an object, or the object's destruction, whichever comes first, and resumes
// in the emission itself. QCoro's signal awaiter resumes through a queued call to the sender, which is dropped when
// the sender is deleted before the call is delivered (a `deleteLater()` right after the emission can win that race),
// leaving the waiting frame suspended for good.
template <typename T>
class SignalOrGone {
public:
    using Signal = void (T::*)();
    SignalOrGone(T* object, Signal signal) : m_object(object), m_signal(signal) {}
    // The promise may take a copy to await: a copy starts with no connections of its own.
    SignalOrGone(const SignalOrGone& other) : m_object(other.m_object), m_signal(other.m_signal) {}
    SignalOrGone& operator=(const SignalOrGone&) = delete;

    bool await_ready() const noexcept { return !m_object; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const auto resume = [this, waiting] {
            QObject::disconnect(m_fired);
            QObject::disconnect(m_gone);
            waiting.resume();
        };
        m_fired = QObject::connect(m_object.data(), m_signal, m_object.data(), resume);
        m_gone = QObject::connect(m_object.data(), &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<T> m_object;
    Signal m_signal;
    QMetaObject::Connection m_fired;
    QMetaObject::Connection m_gone;
};
