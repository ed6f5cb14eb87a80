#include "net/HttpExchange.h"

#include "net/OpenReplies.h"
#include "net/ReplyEnd.h"
#include "net/TokenStorage.h"
#include "net/SessionRefresher.h"
#include "platform/Generation.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <coroutine>
#include <vector>

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Errors Qt raises for an HTTP status it received; everything else means the exchange itself broke down.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// A POST body that goes out once. Qt sends a request again on its own when the connection closes before any answer,
// which for a POST repeats whatever the service already did with the first (a second job, a second merge): the
// resend has to rewind the body first (the first send never does), and this body refuses, so the exchange fails as
// unanswered instead. An empty body too: it is what makes Qt ask before a resend at all.
class SendOnceBody final : public QIODevice {
public:
    explicit SendOnceBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return seek(0); }
    bool seek(qint64) override
    {
        m_resendRefused = true;
        return false;
    }
    // The connection closed before any answer and Qt asked to send the body again.
    bool resendRefused() const { return m_resendRefused; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = m_bytes.size() - pos();
        if (left <= 0)
            return -1;
        const qint64 n = qMin(maxSize, left);
        memcpy(data, m_bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_resendRefused = false;
};

} // namespace

QByteArray HttpOutcome::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::unique_ptr<QNetworkAccessManager> makeNetworkAccess()
{
    return std::make_unique<QNetworkAccessManager>();
}

namespace {

// A network access's held requests: a child of it, so each thread's access finds its own.
class RequestHold : public QObject {
public:
    using QObject::QObject;
    // Gone with its access: what waits resumes, finds the access gone and ends unanswered.
    ~RequestHold() override
    {
        for (const std::coroutine_handle<> waiter : std::exchange(waiting, {}))
            waiter.resume();
    }
    std::vector<std::coroutine_handle<>> waiting;

    static RequestHold* of(QNetworkAccessManager& network)
    {
        for (QObject* child : network.children()) {
            if (auto* hold = dynamic_cast<RequestHold*>(child))
                return hold;
        }
        return nullptr;
    }
};

struct HoldAwaiter {
    RequestHold* hold;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { hold->waiting.push_back(waiter); }
    void await_resume() const noexcept {}
};

} // namespace

void holdRequests(QNetworkAccessManager& network, std::chrono::milliseconds longest)
{
    if (RequestHold::of(network))
        return;
    auto* hold = new RequestHold(&network);
    QTimer::singleShot(longest, hold, [&network] { releaseRequests(network); });
}

void releaseRequests(QNetworkAccessManager& network)
{
    RequestHold* hold = RequestHold::of(network);
    if (!hold)
        return;
    const std::vector<std::coroutine_handle<>> waiting = std::exchange(hold->waiting, {});
    delete hold;
    for (const std::coroutine_handle<> waiter : waiting)
        waiter.resume();
}

void setBearer(QNetworkRequest& request, const QString& token)
{
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
}

QString loggableUrl(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

HttpBody HttpBody::streamed(Opener open)
{
    HttpBody body;
    body.m_open = std::move(open);
    body.m_present = true;
    return body;
}

namespace {

// The time-outs of one transfer: the inactivity limit, which every byte moved either way starts again, and the
// whole-transfer limit where a call names one. Either aborts the reply.
class TransferClock {
public:
    TransferClock(QNetworkReply* raw, const HttpLimits& limits)
    {
        const auto giveUp = [this, raw] {
            m_timedOut = true;
            raw->abort();
        };
        m_idle.setSingleShot(true);
        QObject::connect(&m_idle, &QTimer::timeout, raw, giveUp);
        m_idle.start(limits.idle);
        const auto moved = [this](qint64, qint64) { m_idle.start(); };
        QObject::connect(raw, &QNetworkReply::uploadProgress, &m_idle, moved);
        QObject::connect(raw, &QNetworkReply::downloadProgress, &m_idle, moved);
        m_whole.setSingleShot(true);
        if (limits.total) {
            QObject::connect(&m_whole, &QTimer::timeout, raw, giveUp);
            m_whole.start(*limits.total);
        }
    }
    void stop()
    {
        m_idle.stop();
        m_whole.stop();
    }
    bool timedOut() const { return m_timedOut; }

private:
    QTimer m_idle;
    QTimer m_whole;
    bool m_timedOut = false;
};

// Prepares the request as every form of the exchange sends it and sends it; the reply owns a body device it reads.
QNetworkReply* sendRequest(QNetworkAccessManager& network, QNetworkRequest& request, const QByteArray& method,
                           const HttpBody& body, const QLoggingCategory& category,
                           QPointer<SendOnceBody>* sentOnce = nullptr)
{
    // Same-origin redirects only, unless the caller follows none at all (a pre-signed address is used as given).
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    if (!policy.isValid() || policy.toInt() != QNetworkRequest::ManualRedirectPolicy)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Our own timers decide; the platform's transfer time-out would cut a slow upload short.
    request.setTransferTimeout(0);

    // Read from while the request goes out; the reply owns it, so it outlives the reply's own use of it.
    std::unique_ptr<QIODevice> device;
    if (body.isStreamed()) {
        device = body.open();
        request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
    } else if (method == "POST" || method == "PATCH") {
        auto once = std::make_unique<SendOnceBody>(body.bytes());
        if (sentOnce)
            *sentOnce = once.get();
        request.setHeader(QNetworkRequest::ContentLengthHeader, once->size());
        device = std::move(once);
    }

    QNetworkReply* raw = nullptr;
    if (device && !body.isStreamed()) {
        // As a custom verb, so Qt adds no form content type of its own to a body that has none.
        raw = network.sendCustomRequest(request, method, device.get());
    } else if (device) {
        raw = method == "POST" ? network.post(request, device.get())
            : method == "PUT"  ? network.put(request, device.get())
                               : network.sendCustomRequest(request, method, device.get());
    } else if (body.isPresent() && method == "POST") {
        raw = network.post(request, body.bytes());
    } else if (body.isPresent() && method == "PUT") {
        raw = network.put(request, body.bytes());
    } else if (body.isPresent()) {
        raw = network.sendCustomRequest(request, method, body.bytes());
    } else if (method == "GET") {
        raw = network.get(request);
    } else if (method == "DELETE") {
        raw = network.deleteResource(request);
    } else {
        raw = network.sendCustomRequest(request, method);
    }
    if (device)
        device.release()->setParent(raw);

    const QUrl origin = request.url();
    // A category is a static object: it outlives the reply.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, origin, &category](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            Q_EMIT raw->redirectAllowed();
        } else {
            qCWarning(category) << "refused a redirect to another host:" << target.host();
            raw->abort();
        }
    });
    return raw;
}

} // namespace

QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      HttpBody body, HttpLimits limits, const QLoggingCategory& category,
                                      std::function<void(QNetworkReply*)> started)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    if (RequestHold* hold = RequestHold::of(network)) {
        const QPointer<QNetworkAccessManager> alive(&network);
        co_await HoldAwaiter{hold};
        if (!alive)
            co_return HttpOutcome{};
    }
    const QUrl origin = request.url();
    QNetworkReply* raw = sendRequest(network, request, method, body, category);
    QPointer<QNetworkReply> reply(raw);
    if (started)
        started(raw);

    TransferClock clock(raw, limits);
    bool tooLarge = false;
    if (limits.maxBody) {
        const qint64 cap = *limits.maxBody;
        const auto counted = [raw, cap, &tooLarge](qint64 received, qint64 total) {
            if (received > cap || total > cap) {
                tooLarge = true;
                raw->abort();
            }
        };
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, counted);
    }
    ReplyEnd ended(raw);
    co_await ended;
    clock.stop();
    const bool timedOut = clock.timedOut();

    HttpOutcome outcome;
    outcome.timedOut = timedOut;
    if (!reply) {
        qCWarning(category) << method << loggableUrl(origin) << "lost";
        co_return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (tooLarge) {
        qCWarning(category).noquote() << method << loggableUrl(origin) << "refused: the reply is larger than"
                                      << *limits.maxBody << "bytes";
    } else if (!timedOut && status.isValid() && isStatusError(error)) {
        outcome.reached = true;
        outcome.status = status.toInt();
        outcome.body = reply->readAll();
        outcome.headers = reply->rawHeaderPairs();
        qCInfo(category).noquote() << method << loggableUrl(origin) << outcome.status << outcome.body.size() << "bytes";
    } else {
        qCWarning(category).noquote() << method << loggableUrl(origin)
                                      << (timedOut ? QStringLiteral("timed out") : QStringLiteral("failed: %1").arg(int(error)));
    }
    reply->deleteLater();
    co_return outcome;
}

QCoro::Task<HttpStreamOutcome> httpStreamExchange(QNetworkAccessManager& network, QNetworkRequest request,
                                                  QByteArray method, HttpBody body, HttpLimits limits,
                                                  HttpStream stream, const QLoggingCategory& category,
                                                  std::function<void(QNetworkReply*)> started)
{
    // Bytes as the service sends them, as they come, never from a cache.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (RequestHold* hold = RequestHold::of(network)) {
        const QPointer<QNetworkAccessManager> alive(&network);
        co_await HoldAwaiter{hold};
        if (!alive)
            co_return HttpStreamOutcome{};
    }
    const QUrl origin = request.url();
    QPointer<SendOnceBody> sentOnce;
    QNetworkReply* raw = sendRequest(network, request, method, body, category, &sentOnce);
    QPointer<QNetworkReply> reply(raw);
    if (started)
        started(raw);
    if (stream.started)
        stream.started(raw);
    TransferClock clock(raw, limits);

    // Held by the reply's connections, so it lives as long as a handler can run, whatever the sink does meanwhile.
    struct Reading {
        HttpStream stream;
        std::optional<int> status;
        bool accepted = false;
        bool stopped = false; // nothing more is read
        QByteArray refusedBody;
    };
    const auto reading = std::make_shared<Reading>();
    reading->stream = std::move(stream);
    // Never from inside the reply's own signal, where the abort would end the reply under its handler.
    const auto halt = [raw, reading] {
        reading->stopped = true;
        QMetaObject::invokeMethod(raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
    };
    // The status and type, once they are known; before them nothing is read.
    const auto check = [raw, reading, halt] {
        if (reading->status || reading->stopped)
            return;
        const QVariant code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid() || (code.toInt() >= 300 && code.toInt() <= 399))
            return; // no response yet, or a redirect being followed
        reading->status = code.toInt();
        const bool statusOk = *reading->status >= 200 && *reading->status <= 299;
        const QByteArray type = raw->rawHeader("Content-Type").split(';').constFirst().trimmed().toLower();
        reading->accepted = statusOk && type == reading->stream.type.toLower();
        if (!reading->accepted && (statusOk || reading->stream.refusedBodyLimit <= 0))
            halt();
    };
    const auto read = [raw, reading, check, halt] {
        check();
        if (!reading->status || reading->stopped || !raw->isOpen())
            return;
        if (!reading->accepted) {
            // A refused reply: only what its error text needs.
            const qsizetype limit = reading->stream.refusedBodyLimit;
            reading->refusedBody += raw->read(limit - reading->refusedBody.size());
            if (reading->refusedBody.size() >= limit)
                halt();
            return;
        }
        const QByteArray bytes = raw->readAll();
        if (!bytes.isEmpty() && !reading->stream.sink(bytes))
            halt();
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, check);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, read);

    ReplyEnd ended(raw);
    co_await ended;
    clock.stop();

    HttpStreamOutcome outcome;
    outcome.timedOut = clock.timedOut();
    if (!reply) {
        qCWarning(category) << method << loggableUrl(origin) << "lost";
        co_return outcome;
    }
    QObject::disconnect(raw, nullptr, raw, nullptr);
    read(); // what arrived with the end
    outcome.stopped = reading->stopped;
    if (reading->status) {
        outcome.reached = true;
        outcome.status = *reading->status;
        outcome.accepted = reading->accepted;
        outcome.body = reading->refusedBody;
    } else if (const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); code.isValid()) {
        outcome.reached = true; // a redirect that was not followed
        outcome.status = code.toInt();
    }
    if (!outcome.stopped && !outcome.timedOut && (!outcome.reached || outcome.accepted)) {
        outcome.error = reply->error();
        // Lost before an answer: what ended it was the closed connection, not the refused resend.
        if (!outcome.reached && sentOnce && sentOnce->resendRefused())
            outcome.error = QNetworkReply::RemoteHostClosedError;
        if (outcome.error != QNetworkReply::NoError)
            outcome.errorText = reply->errorString();
    }
    qCInfo(category).noquote() << method << loggableUrl(origin) << "stream" << outcome.status
                               << (outcome.timedOut ? QStringLiteral("timed out")
                                                    : QStringLiteral("ended: %1").arg(int(outcome.error)));
    reply->deleteLater();
    co_return outcome;
}

QUrl resolveServicePath(const QUrl& base, const QString& path)
{
    const QUrl relative(path);
    if (!relative.isValid())
        return {};
    const QUrl url = base.resolved(relative);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

namespace {

// The bearer pipeline around one form of the exchange: `once` sends the request once and reports how it went.
template<class Outcome, class Once>
QCoro::Task<std::pair<SessionOutcome::End, Outcome>> renewingExchange(SessionAccess access, const QObject* owner,
                                                                      QNetworkRequest request,
                                                                      const QLoggingCategory& category, bool mayRenew,
                                                                      Once once)
{
    using Result = std::pair<SessionOutcome::End, Outcome>;
    // The collaborators belong to the world the owner was made in: once it is gone, nothing more is sent.
    const QPointer<const QObject> alive(owner);
    // The session this request belongs to: a renewal or resend is for it alone.
    const Generation::Ticket session = access.refresher.sessionGeneration();
    bool renewed = false;
    for (;;) {
        const std::optional<QString> token = access.tokens.token();
        if (!token)
            co_return Result{SessionOutcome::End::SignedOut, {}};
        if (!request.url().isValid() || request.url().isRelative())
            co_return Result{SessionOutcome::End::BadAddress, {}};
        setBearer(request, *token);

        QCoro::Task<Outcome> exchange = once(request);
        const Outcome http = co_await exchange;
        if (!alive)
            co_return Result{SessionOutcome::End::Exchanged, {}};
        const Result outcome{SessionOutcome::End::Exchanged, http};
        if (!http.reached || http.status != 401 || renewed || !mayRenew)
            co_return outcome;
        if (!access.refresher.isCurrentSession(session)) {
            qCInfo(category) << "a 401 of an ended session: not renewed, not resent";
            co_return Result{SessionOutcome::End::SignedOut, {}};
        }

        QCoro::Task<bool> renewal = renewRejectedSession(access.refresher, access.tokens, token);
        const bool resend = co_await renewal;
        if (!alive)
            co_return Result{SessionOutcome::End::Exchanged, {}};
        if (!access.refresher.isCurrentSession(session)) {
            qCInfo(category) << "the session ended during its renewal: not resent";
            co_return Result{SessionOutcome::End::SignedOut, {}};
        }
        if (!resend)
            co_return outcome;
        renewed = true;
    }
}

} // namespace

QCoro::Task<SessionOutcome> sessionExchange(SessionAccess access, const QObject* owner, QNetworkRequest request,
                                            QByteArray method, HttpBody body, HttpLimits limits,
                                            const QLoggingCategory& category, bool mayRenew)
{
    std::function<void(QNetworkReply*)> started = access.open ? access.open->follower() : nullptr;
    QNetworkAccessManager& network = access.network;
    const auto once = [&network, method, body, limits, &category, started](QNetworkRequest sent) {
        return httpExchange(network, std::move(sent), method, body, limits, category, started);
    };
    QCoro::Task<std::pair<SessionOutcome::End, HttpOutcome>> exchange =
        renewingExchange<HttpOutcome>(access, owner, std::move(request), category, mayRenew, once);
    const std::pair<SessionOutcome::End, HttpOutcome> result = co_await exchange;
    co_return SessionOutcome{result.first, result.second};
}

QCoro::Task<SessionStreamOutcome> sessionStreamExchange(SessionAccess access, const QObject* owner,
                                                        QNetworkRequest request, QByteArray method, HttpBody body,
                                                        HttpLimits limits, HttpStream stream,
                                                        const QLoggingCategory& category, bool mayRenew)
{
    std::function<void(QNetworkReply*)> started = access.open ? access.open->follower() : nullptr;
    QNetworkAccessManager& network = access.network;
    const auto once = [&network, method, body, limits, stream, &category, started](QNetworkRequest sent) {
        return httpStreamExchange(network, std::move(sent), method, body, limits, stream, category, started);
    };
    QCoro::Task<std::pair<SessionOutcome::End, HttpStreamOutcome>> exchange =
        renewingExchange<HttpStreamOutcome>(access, owner, std::move(request), category, mayRenew, once);
    const std::pair<SessionOutcome::End, HttpStreamOutcome> result = co_await exchange;
    co_return SessionStreamOutcome{result.first, result.second};
}
