#include "minutes/generation/MinutesStreamRouter.h"

#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"
#include "net/TokenStorage.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

const QString MinutesStreamRouter::refusedTypeText = QStringLiteral("The server did not return a minutes stream.");
const QString MinutesStreamRouter::timedOutText = QStringLiteral("The request timed out.");
const QString MinutesStreamRouter::connectionLostText = QStringLiteral("The network connection was lost.");
const QString MinutesStreamRouter::cannotConnectText = QStringLiteral("Could not connect to the server.");
const QString MinutesStreamRouter::unreachableText =
    QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");

QString MinutesStreamRouter::refusedStatusText(int status)
{
    return QStringLiteral("Minutes request failed (HTTP %1).").arg(status);
}

struct MinutesStreamRouter::Task {
    QPointer<QObject> owner;
    Delivery delivery;
    MinutesSSEParser parser;
    std::optional<int> status;
    QNetworkRequest request;
    QByteArray body;
    QPointer<QNetworkReply> reply;
    // Deleted later: a task may end inside one of its own timers' signals.
    std::unique_ptr<QTimer, void (*)(QTimer*)> idle{new QTimer, [](QTimer* t) { t->stop(); t->deleteLater(); }};
    std::unique_ptr<QTimer, void (*)(QTimer*)> whole{new QTimer, [](QTimer* t) { t->stop(); t->deleteLater(); }};
    Generation::Ticket session = 0;
    std::optional<QString> sentToken;
    bool checked = false;   // the response passed its checks
    bool delivered = false; // an event went to the owner: never sent again
    bool renewed = false;
    bool timedOut = false;

    explicit Task(qsizetype parserLimit) : parser(parserLimit) {}
};

MinutesStreamRouter::MinutesStreamRouter(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                         SessionRefresher& refresher, Limits limits, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_base(std::move(apiBase))
    , m_tokens(tokens)
    , m_refresher(refresher)
    , m_limits(limits)
{
}

MinutesStreamRouter::~MinutesStreamRouter()
{
    for (auto& [id, task] : m_tasks)
        stopTransfer(*task);
}

QUrl MinutesStreamRouter::streamUrl() const
{
    return ServiceAddresses::appendingPathComponent(m_base, u"generate-minutes/stream");
}

MinutesStreamRouter::Task* MinutesStreamRouter::find(TaskId id) const
{
    const auto it = m_tasks.find(id);
    return it == m_tasks.end() ? nullptr : it->second.get();
}

MinutesStreamRouter::TaskId MinutesStreamRouter::start(QNetworkRequest request, QByteArray body, QObject* owner,
                                                       Delivery delivery)
{
    const TaskId id = m_nextId++;
    auto task = std::make_unique<Task>(m_limits.parserLimit);
    task->owner = owner;
    task->delivery = std::move(delivery);
    // Bytes as the service sends them, never from a cache; our own timers decide on time-outs.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);
    task->request = std::move(request);
    task->body = std::move(body);
    task->session = m_refresher.sessionGeneration();
    task->idle->setSingleShot(true);
    task->whole->setSingleShot(true);
    const auto giveUp = [this, id] {
        if (Task* t = find(id)) {
            t->timedOut = true;
            if (t->reply)
                t->reply->abort(); // finished() reports the time-out
        }
    };
    connect(task->idle.get(), &QTimer::timeout, this, giveUp);
    connect(task->whole.get(), &QTimer::timeout, this, giveUp);
    Task& made = *task;
    m_tasks.emplace(id, std::move(task));
    made.whole->start(m_limits.total);
    send(id, made);
    return id;
}

void MinutesStreamRouter::send(TaskId id, Task& task)
{
    const QByteArray authorization = task.request.rawHeader("Authorization");
    task.sentToken = authorization.startsWith("Bearer ") ? std::optional<QString>(QString::fromUtf8(authorization.mid(7)))
                                                         : std::nullopt;
    task.checked = false;
    task.status.reset();
    QNetworkReply* reply = m_network.post(task.request, task.body);
    task.reply = reply;
    qCInfo(lcMinutes).noquote() << "POST" << loggableUrl(task.request.url()) << "task" << id;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id] { checkResponse(id); });
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onData(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, id](qint64, qint64) {
        if (Task* t = find(id))
            t->idle->start();
    });
    task.idle->start(m_limits.idle);
}

bool MinutesStreamRouter::checkResponse(TaskId id)
{
    Task* task = find(id);
    if (!task || !task->reply)
        return false;
    if (task->checked)
        return true;
    const QVariant statusValue = task->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return false; // no response yet
    const int status = statusValue.toInt();
    task->status = status;
    const bool statusOk = status >= 200 && status <= 299;
    // The type without its parameters, in any case.
    const QByteArray type = task->reply->rawHeader("Content-Type").split(';').constFirst().trimmed().toLower();
    const bool typeOk = type == "text/event-stream";
    if (statusOk && typeOk) {
        task->checked = true;
        return true;
    }
    if (status == 401 && !task->renewed && !task->delivered) {
        task->renewed = true;
        stopTransfer(*task);
        detached(this, renewAndResend(id), "minutes stream renewal");
        return false;
    }
    refuse(id, statusOk ? refusedTypeText : refusedStatusText(status));
    return false;
}

void MinutesStreamRouter::refuse(TaskId id, const QString& message)
{
    Task* task = find(id);
    if (!task)
        return;
    qCInfo(lcMinutes) << "task" << id << "refused, status" << task->status.value_or(0);
    stopTransfer(*task);
    const std::unique_ptr<Task> taken = std::move(m_tasks.at(id));
    m_tasks.erase(id);
    if (taken->owner && taken->delivery.event)
        taken->delivery.event(MinutesSSEEvent::error(message), id);
    if (taken->owner && taken->delivery.completed)
        taken->delivery.completed(MinutesStreamEnd{std::nullopt, taken->status}, id);
}

QCoro::Task<void> MinutesStreamRouter::renewAndResend(TaskId id)
{
    std::optional<QString> sentToken;
    if (Task* task = find(id))
        sentToken = task->sentToken;
    else
        co_return;
    QCoro::Task<bool> renewal = renewRejectedSession(m_refresher, m_tokens, sentToken);
    const bool resend = co_await renewal;
    Task* task = find(id);
    if (!task)
        co_return; // stopped meanwhile
    const std::optional<QString> token = m_tokens.token();
    if (!resend || !token || !m_refresher.isCurrentSession(task->session)) {
        task->status = 401;
        refuse(id, refusedStatusText(401));
        co_return;
    }
    task->request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    send(id, *task);
    Q_EMIT resent(id);
}

void MinutesStreamRouter::onData(TaskId id)
{
    Task* task = find(id);
    if (!task || !task->reply)
        return;
    if (!task->checked && !checkResponse(id))
        return;
    task->idle->start();
    if (!task->reply->isOpen())
        return; // aborted: nothing more to read
    const QByteArray bytes = task->reply->readAll();
    const QList<MinutesSSEEvent> events = task->parser.feed(bytes);
    for (const MinutesSSEEvent& event : events) {
        // The owner may stop the task, or go, while it handles an event.
        task = find(id);
        if (!task || !task->owner)
            return;
        task->delivered = true;
        if (task->delivery.event)
            task->delivery.event(event, id);
    }
}

void MinutesStreamRouter::onFinished(TaskId id)
{
    Task* task = find(id);
    if (!task || !task->reply)
        return;
    QNetworkReply* reply = task->reply;
    if (!task->checked)
        checkResponse(id); // a response whose body ended before readyRead
    task = find(id);
    if (!task || task->reply != reply)
        return; // refused or being renewed
    onData(id);
    task = find(id);
    if (!task)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    MinutesStreamEnd end;
    end.status = task->status;
    if (task->timedOut) {
        end.transportError = timedOutText;
    } else if (error != QNetworkReply::NoError) { // the status was a 2xx one: any error broke the transfer
        switch (error) {
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            end.transportError = connectionLostText;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
            end.transportError = cannotConnectText;
            break;
        case QNetworkReply::TimeoutError:
            end.transportError = timedOutText;
            break;
        default:
            end.transportError = unreachableText;
            break;
        }
    }
    qCInfo(lcMinutes) << "task" << id << "ended, status" << end.status.value_or(0)
                      << (end.transportError ? "with a transport error" : "");
    stopTransfer(*task);
    const std::unique_ptr<Task> taken = std::move(m_tasks.at(id));
    m_tasks.erase(id);
    if (taken->owner && taken->delivery.completed)
        taken->delivery.completed(end, id);
}

void MinutesStreamRouter::stopTransfer(Task& task)
{
    task.idle->stop();
    if (QNetworkReply* reply = task.reply) {
        task.reply = nullptr;
        reply->disconnect(this);
        // Not from inside the reply's own signal, where aborting would report its error twice.
        QMetaObject::invokeMethod(reply, [reply] {
            reply->abort();
            reply->deleteLater();
        }, Qt::QueuedConnection);
    }
}

void MinutesStreamRouter::unregister(TaskId id)
{
    Task* task = find(id);
    if (!task)
        return;
    stopTransfer(*task);
    task->whole->stop();
    m_tasks.erase(id);
}
