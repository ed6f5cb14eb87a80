/*
 * Sends the company-book requests and turns each outcome into either the reply's bytes or a
 * PelmarAPIError. The public calls all end in one pipeline, which builds the request with its
 * headers, hands it to the session exchange for the token and sending, and then sorts the result.
 * Failures without a usable reply are raised first, then HTTP statuses. The typed templates decode
 * the bytes only after that, so a decoding error always concerns a 2xx body.
 */
#include "net/PelmarAPI.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/BookHeaderSource.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"

#include <QNetworkAccessManager>

namespace {
const QString& kPelmarAPIUnreachable = kServiceUnreachablePlain;
const QString kUnreadable = QStringLiteral("Something went wrong reading the reply. Try again.");
} // namespace

PelmarAPI::PelmarAPI(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, Clock& clock, BookHeaderSource& book,
                     SessionRefresher& refresher, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_base(std::move(apiBase))
    , m_tokens(tokens)
    , m_clock(clock)
    , m_book(book)
    , m_refresher(refresher)
{
}

// The alerts exception wins over the wider prefix: "/pelmar/alerts/1" goes without the header,
// "/pelmar/notes" and "/practice/notes" with it.
bool PelmarAPI::takesBookHeader(const QString& path)
{
    return (path.startsWith(QLatin1String("/pelmar/")) || path.startsWith(QLatin1String("/practice/")))
        && !path.startsWith(QLatin1String("/pelmar/alerts/"));
}

// The place and cause go to the log alone; the user sees a fixed sentence. It must always throw,
// as decodeReply has no value to return after calling it.
void PelmarAPI::throwUnreadable(const json::Error& error)
{
    qCWarning(lcNet).noquote() << "reply did not decode at" << (error.path().isEmpty() ? QStringLiteral("top level") : error.path())
                               << ":" << error.message();
    throw PelmarAPIError::message(kUnreadable);
}

QCoro::Task<QByteArray> PelmarAPI::getData(QString path)
{
    const QByteArray method("GET");
    co_return co_await perform(method, std::move(path));
}

QCoro::Task<QByteArray> PelmarAPI::sendEncoded(QByteArray method, QString path, std::optional<QByteArray> body,
                                               std::exception_ptr encodingFailure)
{
    if (encodingFailure)
        std::rethrow_exception(encodingFailure);
    HttpBody payload(std::move(body));
    const QByteArray contentType("application/json");
    co_return co_await perform(std::move(method), std::move(path), std::move(payload), contentType);
}

QCoro::Task<QByteArray> PelmarAPI::sendData(QString path, Body body)
{
    // Encoding runs inside this coroutine, so a failure reaches whoever awaits the task without
    // the exception_ptr that sendEncoded needs.
    HttpBody encoded(encodeBody(body));
    const QByteArray method("POST");
    const QByteArray contentType("application/json");
    co_return co_await perform(method, std::move(path), std::move(encoded), contentType);
}

QCoro::Task<QByteArray> PelmarAPI::perform(QByteArray method, QString path, HttpBody body, QByteArray contentType)
{
    QNetworkRequest request(resolveServicePath(m_base, path));
    request.setRawHeader("X-Time-Zone", m_clock.timeZone().id());
    if (takesBookHeader(path)) {
        if (const std::optional<QString> owner = m_book.ownerId())
            request.setRawHeader("X-Book", owner->toUtf8());
    }
    if (body.isPresent())
        request.setRawHeader("Content-Type", contentType);

    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request, method, body, timeout, lcNet());
    const SessionOutcome outcome = co_await exchange;
    // Each handler throws, so past this point there is an HTTP reply with a status to judge.
    const HttpOutcome& http = reachedReply(
        outcome, [] { throw PelmarAPIError::unauthenticated(); },
        [] { throw PelmarAPIError::message(QStringLiteral("Bad address")); },
        [](const HttpOutcome&) { throw PelmarAPIError::message(kPelmarAPIUnreachable); });
    if (http.ok())
        co_return http.body;
    // Tested before the error body is read, so callers get the Unauthenticated kind even when the
    // server sent its own text.
    if (http.status == 401)
        throw PelmarAPIError::unauthenticated();
    if (const std::optional<QString> detail = ErrorBody::detailText(http.body))
        throw PelmarAPIError::message(*detail);
    throw PelmarAPIError::message(QStringLiteral("Something went wrong (%1). Try again.").arg(http.status));
}
