#include "net/APIClient.h"

#include "auth/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"

#include <QNetworkAccessManager>
#include <QPointer>

void APIClient::Request::setBody(QByteArray bytes, const QByteArray& contentType)
{
    body = std::move(bytes);
    request.setRawHeader("Content-Type", contentType);
}

APIClient::APIClient(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, Clock& clock,
                     SessionRefresher& refresher, QObject* parent)
    : QObject(parent), m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_clock(clock), m_refresher(refresher)
{
}

APIClient& APIClient::shared()
{
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    static APIClient* client = new APIClient(*network, apiBaseURL(), TokenStorage::shared(), Clock::system(),
                                             SessionRefresher::shared());
    return *client;
}

APIClient::Request APIClient::request(const QString& path, const QByteArray& method) const
{
    Request r;
    const QUrl relative(path);
    const QUrl url = relative.isValid() ? m_base.resolved(relative) : QUrl();
    r.badAddress = !url.isValid() || url.isRelative();
    r.request.setUrl(url);
    r.method = method;
    r.request.setRawHeader("X-Time-Zone", m_clock.timeZone().id());
    return r;
}

QCoro::Task<QByteArray> APIClient::send(Request request, bool retry)
{
    const QPointer<APIClient> self(this);
    const std::optional<QString> token = m_tokens.token();
    if (!token)
        throw APIClientError::signedOut();
    if (request.badAddress)
        throw APIClientError::server(0, QStringLiteral("Bad address"));

    QNetworkRequest sent = request.request;
    sent.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    QCoro::Task<HttpOutcome> exchange = httpExchange(m_network, sent, request.method, request.body, request.timeout, lcNet());
    const HttpOutcome outcome = co_await exchange;
    if (!self || !outcome.reached)
        throw APIClientError::offline();
    if (outcome.status == 401) {
        if (!retry)
            throw APIClientError::signedOut();
        QCoro::Task<bool> renewal = renewRejectedSession(m_refresher, m_tokens, token);
        const bool resend = co_await renewal;
        if (!self || !resend)
            throw APIClientError::signedOut();
        QCoro::Task<QByteArray> resent = send(std::move(request), false);
        co_return co_await resent;
    }
    if (outcome.ok())
        co_return outcome.body;
    const QString message = errorMessageFromBody(outcome.body)
                                .value_or(QStringLiteral("Something went wrong (%1). Try again.").arg(outcome.status));
    throw APIClientError::server(outcome.status, message);
}
