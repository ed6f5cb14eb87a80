#include "net/HttpExchange.h"

#include "net/TokenStorage.h"
#include "net/SessionRefresher.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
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

} // namespace

QString loggableUrl(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      std::optional<QByteArray> body, std::chrono::milliseconds timeout,
                                      const QLoggingCategory& category)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    const QUrl origin = request.url();

    QNetworkReply* raw = nullptr;
    if (body && method == "POST") {
        raw = network.post(request, *body);
    } else if (body && method == "PUT") {
        raw = network.put(request, *body);
    } else if (body) {
        raw = network.sendCustomRequest(request, method, *body);
    } else if (method == "GET") {
        raw = network.get(request);
    } else if (method == "DELETE") {
        raw = network.deleteResource(request);
    } else {
        raw = network.sendCustomRequest(request, method);
    }
    QPointer<QNetworkReply> reply(raw);

    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, origin, &category](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            Q_EMIT raw->redirectAllowed();
        } else {
            qCWarning(category) << "refused a redirect to another host:" << target.host();
            raw->abort();
        }
    });

    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    timer.start(timeout);

    co_await raw;
    timer.stop();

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
                                            QByteArray method, std::optional<QByteArray> body,
                                            std::chrono::milliseconds timeout, const QLoggingCategory& category,
                                            bool mayRenew)
{
    // The collaborators belong to the world the owner was made in: once it is gone, nothing more is sent.
    const QPointer<const QObject> alive(owner);
    bool renewed = false;
    for (;;) {
        const std::optional<QString> token = access.tokens.token();
        if (!token)
            co_return SessionOutcome{SessionOutcome::End::SignedOut, {}};
        if (!request.url().isValid() || request.url().isRelative())
            co_return SessionOutcome{SessionOutcome::End::BadAddress, {}};
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

        QCoro::Task<HttpOutcome> exchange = httpExchange(access.network, request, method, body, timeout, category);
        const HttpOutcome http = co_await exchange;
        if (!alive)
            co_return SessionOutcome{SessionOutcome::End::Exchanged, {}};
        const SessionOutcome outcome{SessionOutcome::End::Exchanged, http};
        if (!http.reached || http.status != 401 || renewed || !mayRenew)
            co_return outcome;

        QCoro::Task<bool> renewal = renewRejectedSession(access.refresher, access.tokens, token);
        const bool resend = co_await renewal;
        if (!alive)
            co_return SessionOutcome{SessionOutcome::End::Exchanged, {}};
        if (!resend)
            co_return outcome;
        renewed = true;
    }
}
