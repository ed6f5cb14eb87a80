#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The replies of one client that are still open. A client holds one as its last member: when the client goes, the
// replies it still has open are aborted, so the tasks waiting on them end now rather than inside the network
// manager's destructor, after the objects they resume into are gone. It also stands for the client's lifetime where a
// call needs an object to watch (sessionExchange's `owner`).
class OpenReplies : public QObject {
public:
    OpenReplies() = default;
    ~OpenReplies() override;

    // Follows `reply` until it finishes or is destroyed.
    void follow(QNetworkReply* reply);
    // follow() as httpExchange's `started`; does nothing once this is gone.
    std::function<void(QNetworkReply*)> follower();
    // Aborts every reply followed that is still running; a reply started meanwhile is aborted too.
    void abortAll();

private:
    QList<QPointer<QNetworkReply>> m_replies;
};

// Aborts every reply of `network` still running, again for replies the aborted ones' waiters start, up to a few
// rounds. For shutting down while everything the waiters resume into still exists.
void abortOpenReplies(QNetworkAccessManager& network);
