/*
 * Turns a method, a path and an optional body into one bearer-token exchange, and returns the raw
 * body of a 2xx reply. The JSON forms encode first and then go through perform, which builds the
 * address, sets the content type and turns each failed end of the exchange into a MinutesAPIError.
 * The typed calls in the header decode what comes back from here.
 */
#include "net/MinutesAPI.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"
#include "platform/UserError.h"

#include <QNetworkAccessManager>

namespace {
const QString kSignIn = QStringLiteral("Sign in again to continue.");
} // namespace

// The base needs its closing slash because a relative path replaces whatever follows the last one:
// "me" against "/v1" gives "/me", against "/v1/" it gives "/v1/me".
MinutesAPI::MinutesAPI(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher,
                       QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_base(ServiceAddresses::appendingPathComponent(std::move(apiBase), {})) // paths resolve below the base's path
    , m_tokens(tokens)
    , m_refresher(refresher)
{
}

QByteArray MinutesAPI::jsonBody(const JsonBody& body)
{
    try {
        return json::encodeBytes(body);
    } catch (const json::Error&) {
        throw DataFormatError(DataFormatError::Direction::Writing);
    }
}

QCoro::Task<QByteArray> MinutesAPI::getData(QString path)
{
    const QByteArray method("GET");
    co_return co_await perform(method, std::move(path));
}

QCoro::Task<QByteArray> MinutesAPI::performJson(QByteArray method, QString path, std::optional<JsonBody> body)
{
    // Not a coroutine: the map is encoded during the call, so a DataFormatError leaves the call
    // itself and not the returned task. The optional bytes then select the other overload.
    std::optional<QByteArray> bytes;
    if (body)
        bytes = jsonBody(*body);
    return performJson(std::move(method), std::move(path), std::move(bytes));
}

QCoro::Task<QByteArray> MinutesAPI::performJson(QByteArray method, QString path, std::optional<QByteArray> body)
{
    HttpBody bytes;
    QByteArray contentType;
    if (body) {
        // An empty but given array still counts as a present body and gets the JSON content type.
        bytes = std::move(*body);
        contentType = "application/json";
    }
    QCoro::Task<QByteArray> sending = perform(std::move(method), std::move(path), std::move(bytes), contentType);
    co_return co_await sending;
}

QCoro::Task<void> MinutesAPI::sendWithoutReply(QByteArray method, QString path, std::optional<JsonBody> body)
{
    QCoro::Task<QByteArray> sending = performJson(std::move(method), std::move(path), std::move(body));
    co_await sending;
}

QCoro::Task<QByteArray> MinutesAPI::perform(QByteArray method, QString path, HttpBody body, QByteArray contentType)
{
    QNetworkRequest request(resolveServicePath(m_base, path));
    if (body.isPresent())
        request.setRawHeader("Content-Type", contentType);

    // Passing `this` as owner ends the exchange as not reached if the client is destroyed while
    // waiting. Code after the wait therefore must not touch members.
    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request, method, body, timeout, lcNet());
    // Must stay a named local, since `http` below refers into it.
    const SessionOutcome outcome = co_await exchange;
    const HttpOutcome& http = reachedReply(
        outcome, [] { throw MinutesAPIError(kSignIn, MinutesAPIError::Kind::signedOut); },
        [] { throw MinutesAPIError(QStringLiteral("Bad address"), MinutesAPIError::Kind::unreachable); },
        [](const HttpOutcome&) { throw MinutesAPIError(kServiceUnreachable, MinutesAPIError::Kind::unreachable); });
    if (http.ok())
        co_return http.body;
    // A 401 here could not be renewed: the service's own word, if any, else ours.
    const QString fallback = http.status == 401 ? kSignIn : UserError::somethingWentWrong();
    // A 401 takes the same kind as a missing token, so callers handle both as one signed-out case.
    throw MinutesAPIError(ErrorBody::detailText(http.body).value_or(fallback),
                          http.status == 401 ? MinutesAPIError::Kind::signedOut : MinutesAPIError::Kind::refused);
}
