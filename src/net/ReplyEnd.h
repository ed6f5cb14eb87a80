#pragma once
#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>

// Awaits the end of a reply: its `finished`, or its destruction when the network access manager goes away with the
// request still open (it deletes its replies without finishing them). QCoro's own awaiter waits for `finished` only,
// so a frame waiting on a reply of a manager that is destroyed would never resume and never be freed. After the wait
// a destroyed reply reads as null through a QPointer taken before it; the code after the wait checks that first.
class ReplyEnd {
public:
    explicit ReplyEnd(QNetworkReply* reply) : m_reply(reply) {}
    // The promise may take a copy to await: a copy starts with no connections of its own.
    ReplyEnd(const ReplyEnd& other) : m_reply(other.m_reply) {}
    ReplyEnd& operator=(const ReplyEnd&) = delete;

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const auto resume = [this, waiting] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_destroyed);
            waiting.resume();
        };
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resume);
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};
