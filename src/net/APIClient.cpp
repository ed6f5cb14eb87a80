/*
 * Builds requests against the API's base address and sends them through sessionExchange(), giving
 * back the reply's body or throwing an APIClientError. Callers start with request(), may add a
 * body with setBody(), then await send().
 */
#include "net/APIClient.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"

#include <QNetworkAccessManager>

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

APIClient::Request APIClient::request(const QString& path, const QByteArray& method) const
{
    Request r;
    r.request.setUrl(resolveServicePath(m_base, path));
    r.method = method;
    // Read from the clock for each request, not stored at construction.
    r.request.setRawHeader("X-Time-Zone", m_clock.timeZone().id());
    return r;
}

// The request is taken by value, so it lives in the coroutine while the exchange is awaited.
QCoro::Task<QByteArray> APIClient::send(Request request, bool retry)
{
    QCoro::Task<SessionOutcome> exchange = sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request.request,
                                                           request.method, request.body, request.timeout, lcNet(), retry);
    const SessionOutcome outcome = co_await exchange;
    // Each of the three handlers throws, so the code below runs only with a real reply. Status 0
    // marks a bad address.
    const HttpOutcome& http = reachedReply(
        outcome, [] { throw APIClientError::signedOut(); },
        [] { throw APIClientError::server(0, QStringLiteral("Bad address")); },
        [](const HttpOutcome&) { throw APIClientError::offline(); });
    if (http.status == 401)
        throw APIClientError::signedOut();
    if (http.ok())
        co_return http.body;
    // Without a message in the body, a 503 reads "Something went wrong (503). Try again."
    const QString message = errorMessageFromBody(http.body)
                                .value_or(QStringLiteral("Something went wrong (%1). Try again.").arg(http.status));
    throw APIClientError::server(http.status, message);
}
