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
    bool seek(qint64) override { return false; }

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
};

} // namespace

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

QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      HttpBody body, HttpLimits limits, const QLoggingCategory& category,
                                      std::function<void(QNetworkReply*)> started)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Our own timers decide; the platform's transfer time-out would cut a slow upload short.
    request.setTransferTimeout(0);
    const QUrl origin = request.url();

    // Read from while the request goes out; the reply owns it, so it outlives the reply's own use of it.
    std::unique_ptr<QIODevice> device;
    if (body.isStreamed()) {
        device = body.open();
        request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
    } else if (method == "POST" || method == "PATCH") {
        device = std::make_unique<SendOnceBody>(body.bytes());
        request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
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
    QPointer<QNetworkReply> reply(raw);
    if (device)
        device.release()->setParent(raw);
    if (started)
        started(raw);

    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, origin, &category](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            Q_EMIT raw->redirectAllowed();
        } else {
            qCWarning(category) << "refused a redirect to another host:" << target.host();
            raw->abort();
        }
    });

    bool timedOut = false;
    const auto giveUp = [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    };
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, raw, giveUp);
    idle.start(limits.idle);
    // Every byte that moves, either way, starts the inactivity limit again.
    const auto moved = [&idle](qint64, qint64) { idle.start(); };
    QObject::connect(raw, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(raw, &QNetworkReply::downloadProgress, &idle, moved);
    QTimer whole;
    whole.setSingleShot(true);
    if (limits.total) {
        QObject::connect(&whole, &QTimer::timeout, raw, giveUp);
        whole.start(*limits.total);
    }

    ReplyEnd ended(raw);
    co_await ended;
    idle.stop();
    whole.stop();

    HttpOutcome outcome;
    outcome.timedOut = timedOut;
    if (!reply) {
        qCWarning(category) << method << loggableUrl(origin) << "lost";
        co_return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!timedOut && status.isValid() && isStatusError(error)) {
        outcome.reached = true;
        outcome.status = status.toInt();
        outcome.body = reply->readAll();
        qCInfo(category).noquote() << method << loggableUrl(origin) << outcome.status << outcome.body.size() << "bytes";
    } else {
        qCWarning(category).noquote() << method << loggableUrl(origin)
                                      << (timedOut ? QStringLiteral("timed out") : QStringLiteral("failed: %1").arg(int(error)));
    }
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

QCoro::Task<SessionOutcome> sessionExchange(SessionAccess access, const QObject* owner, QNetworkRequest request,
                                            QByteArray method, HttpBody body, HttpLimits limits,
                                            const QLoggingCategory& category, bool mayRenew)
{
    // The collaborators belong to the world the owner was made in: once it is gone, nothing more is sent.
    const QPointer<const QObject> alive(owner);
    // The session this request belongs to: a renewal or resend is for it alone.
    const Generation::Ticket session = access.refresher.sessionGeneration();
    bool renewed = false;
    for (;;) {
        const std::optional<QString> token = access.tokens.token();
        if (!token)
            co_return SessionOutcome{SessionOutcome::End::SignedOut, {}};
        if (!request.url().isValid() || request.url().isRelative())
            co_return SessionOutcome{SessionOutcome::End::BadAddress, {}};
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

        std::function<void(QNetworkReply*)> started = access.open ? access.open->follower() : nullptr;
        QCoro::Task<HttpOutcome> exchange =
            httpExchange(access.network, request, method, body, limits, category, std::move(started));
        const HttpOutcome http = co_await exchange;
        if (!alive)
            co_return SessionOutcome{SessionOutcome::End::Exchanged, {}};
        const SessionOutcome outcome{SessionOutcome::End::Exchanged, http};
        if (!http.reached || http.status != 401 || renewed || !mayRenew)
            co_return outcome;
        if (!access.refresher.isCurrentSession(session)) {
            qCInfo(category) << "a 401 of an ended session: not renewed, not resent";
            co_return SessionOutcome{SessionOutcome::End::SignedOut, {}};
        }

        QCoro::Task<bool> renewal = renewRejectedSession(access.refresher, access.tokens, token);
        const bool resend = co_await renewal;
        if (!alive)
            co_return SessionOutcome{SessionOutcome::End::Exchanged, {}};
        if (!access.refresher.isCurrentSession(session)) {
            qCInfo(category) << "the session ended during its renewal: not resent";
            co_return SessionOutcome{SessionOutcome::End::SignedOut, {}};
        }
        if (!resend)
            co_return outcome;
        renewed = true;
    }
}
