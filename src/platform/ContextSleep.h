#pragma once
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <coroutine>

// A pause that belongs to an object: it ends when the interval has passed or when the object is destroyed, whichever
// comes first. A loop that waits with QCoro::sleepFor outlives its object until the interval ends, and its frame is
// never freed when the program ends first; this one resumes at once, and the loop's own "still current?" check then
// ends it.
class ContextSleep {
public:
    ContextSleep(QObject* context, std::chrono::milliseconds interval) : m_context(context), m_interval(interval) {}
    // The promise may take a copy to await: the timer is made by the copy that waits.
    ContextSleep(const ContextSleep& other) : m_context(other.m_context), m_interval(other.m_interval) {}
    ContextSleep& operator=(const ContextSleep&) = delete;
    ~ContextSleep()
    {
        if (m_timer)
            m_timer->deleteLater();
    }

    bool await_ready() const noexcept { return !m_context; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_timer = new QTimer(m_context);
        m_timer->setSingleShot(true);
        const auto resume = [this, waiting] {
            QObject::disconnect(m_timeout);
            QObject::disconnect(m_destroyed);
            waiting.resume();
        };
        m_timeout = QObject::connect(m_timer, &QTimer::timeout, m_timer, resume);
        m_destroyed = QObject::connect(m_timer, &QObject::destroyed, resume);
        m_timer->start(m_interval);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QObject> m_context;
    std::chrono::milliseconds m_interval;
    QPointer<QTimer> m_timer;
    QMetaObject::Connection m_timeout;
    QMetaObject::Connection m_destroyed;
};
