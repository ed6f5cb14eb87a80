#pragma once
#include "minutes/generation/MinutesSSE.h"
#include "net/HttpExchange.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;
class SessionRefresher;
class TokenStorage;

// How a stream's task ended, as far as the transport knows.
struct MinutesStreamEnd {
    std::optional<QString> transportError; // the words for a broken or timed-out transfer
    std::optional<int> status;             // the HTTP status, when a response arrived
};

struct MinutesStreamLimits {
    std::chrono::milliseconds idle{std::chrono::seconds(90)};    // without a byte
    std::chrono::milliseconds total{std::chrono::seconds(1800)}; // the whole stream
    qsizetype parserLimit = MinutesSSEParser::kDefaultLimit;
};

// Carries every minutes stream of the application over the streaming form of the session exchange: a 2xx status
// and the type "text/event-stream" (any case) are checked before any of the body is read, else the owner gets one
// error event and the transfer is refused; the bytes of each task run through a decoder of its own, and the events,
// and last the end of the task, go to the owner that started it, in the order the bytes came. A task the owner has
// unregistered, or whose owner is gone, delivers nothing more.
//
// An expired session (401 before any event) is renewed once and the same request sent again; a stream that has
// delivered anything is never sent again. Bodies are small, so decoding runs on the thread the replies arrive on.
class MinutesStreamRouter : public QObject {
    Q_OBJECT
public:
    using TaskId = quint64;

    using Limits = MinutesStreamLimits;

    struct Delivery {
        std::function<void(const MinutesSSEEvent&, TaskId)> event;
        std::function<void(const MinutesStreamEnd&, TaskId)> completed;
    };

    static const QString refusedTypeText; // a 2xx response that is not an event stream
    static QString refusedStatusText(int status);
    static const QString& timedOutText;
    static const QString connectionLostText;
    static const QString cannotConnectText;
    static const QString& unreachableText;

    MinutesStreamRouter(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher,
                        Limits limits = {}, QObject* parent = nullptr);
    ~MinutesStreamRouter() override;

    // The address of the stream call below the API base.
    QUrl streamUrl() const;
    TokenStorage& tokens() const { return m_tokens; }

    // Sends a POST of `body` with `request` (its headers set, but for the session's token, which the exchange adds)
    // and registers the task for `owner`; nothing is delivered once `owner` is destroyed.
    TaskId start(QNetworkRequest request, QByteArray body, QObject* owner, Delivery delivery);
    // Forgets the task and cancels its transfer; nothing of it is delivered afterwards.
    void unregister(TaskId task);
    bool isRegistered(TaskId task) const { return m_tasks.count(task) != 0; }

Q_SIGNALS:
    // A task's transfer went out again after its session was renewed.
    void resent(TaskId task);

private:
    struct Task;

    QCoro::Task<void> run(TaskId id, QNetworkRequest request, QByteArray body);
    void sent(TaskId id, QNetworkReply* reply);
    bool deliver(TaskId id, QByteArrayView bytes);
    void finish(TaskId id, const SessionStreamOutcome& outcome);
    void refuse(TaskId id, const QString& message, std::optional<int> status);
    Task* find(TaskId id) const;

    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;
    Limits m_limits;
    TaskId m_nextId = 1;
    std::unordered_map<TaskId, std::unique_ptr<Task>> m_tasks;
};
