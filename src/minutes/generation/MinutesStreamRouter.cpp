/*
 * Runs minutes streams as registered tasks, each with its own parser and callbacks. start()
 * registers a task and launches run(), which drives the session exchange; while that goes on,
 * sent() records the open reply and deliver() passes decoded events to the owner. When the
 * exchange returns, finish() either reports the end or hands over to refuse(). The map of tasks is
 * the shared state: each step looks its id up again, and an id that is gone means there is nobody
 * left to tell.
 */
#include "minutes/generation/MinutesStreamRouter.h"

#include "net/ServiceAddresses.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"

#include <QNetworkReply>

const QString MinutesStreamRouter::refusedTypeText = QStringLiteral("The server did not return a minutes stream.");
const QString& MinutesStreamRouter::timedOutText = kRequestTimedOut;
const QString MinutesStreamRouter::connectionLostText = QStringLiteral("The network connection was lost.");
const QString MinutesStreamRouter::cannotConnectText = QStringLiteral("Could not connect to the server.");
const QString& MinutesStreamRouter::unreachableText = kServiceUnreachable;

QString MinutesStreamRouter::refusedStatusText(int status)
{
    return QStringLiteral("Minutes request failed (HTTP %1).").arg(status);
}

// The state of one registered stream. `reply` follows the latest transfer, and `sends` counts
// transfers, so that a repeat can be told from the first.
struct MinutesStreamRouter::Task {
    QPointer<QObject> owner;
    Delivery delivery;
    MinutesSSEParser parser;
    QPointer<QNetworkReply> reply; // the transfer now open
    int sends = 0;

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
    // Forgotten first: a transfer ended here resumes its task, which then finds nothing to deliver to.
    const auto tasks = std::exchange(m_tasks, {});
    for (const auto& [id, task] : tasks) {
        if (task->reply)
            task->reply->abort();
    }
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
    // Registered before run() is called, because sent() aborts the transfer of an id it cannot
    // find.
    m_tasks.emplace(id, std::move(task));
    detached(this, run(id, std::move(request), std::move(body)), "minutes stream");
    return id;
}

QCoro::Task<void> MinutesStreamRouter::run(TaskId id, QNetworkRequest request, QByteArray body)
{
    // The coroutine can outlive the router, so the callbacks and the code after co_await go
    // through this guarded pointer instead of using `this` directly.
    const QPointer<MinutesStreamRouter> self(this);
    HttpStream stream;
    stream.type = QByteArrayLiteral("text/event-stream");
    stream.sink = [self, id](QByteArrayView bytes) { return self && self->deliver(id, bytes); };
    stream.started = [self, id](QNetworkReply* reply) {
        if (self)
            self->sent(id, reply);
    };
    const QByteArray method("POST");
    qCInfo(lcMinutes).noquote() << "POST" << loggableUrl(request.url()) << "task" << id;
    QCoro::Task<SessionStreamOutcome> exchange =
        sessionStreamExchange({m_network, m_tokens, m_refresher, nullptr}, this, std::move(request), method,
                              HttpBody(std::move(body)), HttpLimits(m_limits.idle, m_limits.total), std::move(stream),
                              lcMinutes());
    const SessionStreamOutcome outcome = co_await exchange;
    if (self)
        finish(id, outcome);
}

void MinutesStreamRouter::sent(TaskId id, QNetworkReply* reply)
{
    // The task may have been unregistered before a reply existed to cancel; the transfer is then
    // ended here, as soon as it starts.
    Task* task = find(id);
    if (!task) {
        reply->abort();
        return;
    }
    task->reply = reply;
    // The first transfer brings the count to 1 and stays silent; a second one brings it to 2 and
    // emits resent().
    if (++task->sends > 1)
        Q_EMIT resent(id);
}

bool MinutesStreamRouter::deliver(TaskId id, QByteArrayView bytes)
{
    Task* task = find(id);
    if (!task || !task->owner)
        return false;
    // The events are a list of their own, not part of the task, so the list stays valid if a
    // handler unregisters the task during the loop.
    const QList<MinutesSSEEvent> events = task->parser.feed(bytes);
    for (const MinutesSSEEvent& event : events) {
        // The owner may stop the task, or go, while it handles an event.
        task = find(id);
        if (!task || !task->owner)
            return false;
        if (task->delivery.event)
            task->delivery.event(event, id);
    }
    // The last event may have ended the task, so the answer comes from a fresh lookup.
    return find(id) != nullptr;
}

// The id must still be registered, since the lookup is not checked; finish() makes sure of it. The
// task leaves the map before the callbacks run, so an owner that calls unregister() from them
// finds nothing to cancel, while `taken` keeps the callbacks alive. The owner is tested twice
// because handling the error may destroy it.
void MinutesStreamRouter::refuse(TaskId id, const QString& message, std::optional<int> status)
{
    qCInfo(lcMinutes) << "task" << id << "refused, status" << status.value_or(0);
    const auto it = m_tasks.find(id);
    const std::unique_ptr<Task> taken = std::move(it->second);
    m_tasks.erase(it);
    if (taken->owner && taken->delivery.event)
        taken->delivery.event(MinutesSSEEvent::error(message), id);
    if (taken->owner && taken->delivery.completed)
        taken->delivery.completed(MinutesStreamEnd{std::nullopt, status}, id);
}

void MinutesStreamRouter::finish(TaskId id, const SessionStreamOutcome& outcome)
{
    if (!find(id))
        return; // unregistered meanwhile
    const HttpStreamOutcome& http = outcome.http;
    if (outcome.end == SessionOutcome::End::SignedOut) {
        // The session ended, or its renewal failed to give a token: the 401 stands.
        refuse(id, refusedStatusText(401), 401);
        return;
    }
    // A response came but was turned down: status 200 with another content type gives
    // refusedTypeText, and status 500 gives "Minutes request failed (HTTP 500).". A timeout is
    // left to the branches below, even when a status is known.
    if (http.reached && !http.accepted && !http.timedOut) {
        const bool statusOk = http.status >= 200 && http.status <= 299;
        refuse(id, statusOk ? refusedTypeText : refusedStatusText(http.status), http.status);
        return;
    }
    MinutesStreamEnd end;
    if (http.reached)
        end.status = http.status;
    if (outcome.end == SessionOutcome::End::BadAddress) {
        end.transportError = unreachableText;
    } else if (http.timedOut) {
        // Tested before the network error, so a timeout gets its own words whatever error code
        // comes with it.
        end.transportError = timedOutText;
    } else if (!http.reached || http.error != QNetworkReply::NoError) {
        switch (http.error) {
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
        // Also taken when no response was reached and the error is still NoError.
        default:
            end.transportError = unreachableText;
            break;
        }
    }
    qCInfo(lcMinutes) << "task" << id << "ended, status" << end.status.value_or(0)
                      << (end.transportError ? "with a transport error" : "");
    // Taken out of the map before the callback, as in refuse(), so the id already counts as
    // unregistered when the owner hears of the end.
    const auto it = m_tasks.find(id);
    const std::unique_ptr<Task> taken = std::move(it->second);
    m_tasks.erase(it);
    if (taken->owner && taken->delivery.completed)
        taken->delivery.completed(end, id);
}

void MinutesStreamRouter::unregister(TaskId id)
{
    const auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    // Not from inside the reply's own signal (an owner stops its task while it handles an event).
    if (QNetworkReply* reply = it->second->reply)
        QMetaObject::invokeMethod(reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    // Once the entry is gone, anything the transfer still reports finds no task and is ignored,
    // including the end caused by the queued abort.
    m_tasks.erase(it);
}
