/*
 * Talks to the calendar endpoints of the service: reads the connection status and upcoming events,
 * switches capture for an event and disconnects a provider. Each public call builds its address
 * with endpoint() and awaits perform(), which does the authenticated exchange and returns the body
 * of a successful reply. The two reads then decode that body, while the two changes ignore it.
 * Failures leave as exceptions: CalendarConnectError for session, transport and server trouble,
 * DataFormatError for a reply that cannot be decoded.
 */
#include "capture/CalendarConnectService.h"

#include "net/ApiPath.h"
#include "net/HttpExchange.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QNetworkAccessManager>
#include <QStringDecoder>

namespace {
constexpr auto kCalendarConnectServiceTimeout = std::chrono::seconds(30);

// Turns the JSON library's error into DataFormatError, so callers need not know the parser; where
// and why decoding failed goes only to the log.
template<class T>
T decodeCalendar(const QByteArray& body)
{
    try {
        return json::decodeBytes<T>(body, json::snakeCaseReplies);
    } catch (const json::Error& error) {
        qCWarning(lcCapture) << "calendar reply not readable:" << error.path() << error.message();
        throw DataFormatError(DataFormatError::Direction::Reading);
    }
}
} // namespace

// One existing Google connection is enough to rule out another; connections to other providers do
// not matter.
bool CalendarStatus::canConnectGoogle() const
{
    if (!googleConfigured)
        return false;
    for (const CalendarConnection& c : connections)
        if (c.provider == QLatin1String("google"))
            return false;
    return true;
}

CalendarConnectError CalendarConnectError::server(int status, const std::optional<QString>& detail)
{
    // A missing or empty detail gives the short form without the colon. The detail is filled in
    // last, so a "%1" inside it stays as text. Status 502 with "try later" reads "Server error
    // 502: try later".
    if (detail && !detail->isEmpty())
        return {Kind::Server, QStringLiteral("Server error %1: %2").arg(status).arg(*detail)};
    return {Kind::Server, QStringLiteral("Server error %1.").arg(status)};
}

CalendarConnectError CalendarConnectError::unauthenticated()
{
    return {Kind::Unauthenticated, QStringLiteral("You are signed out. Sign in again to connect a calendar.")};
}

CalendarConnectError CalendarConnectError::badResponse()
{
    return {Kind::BadResponse, QStringLiteral("Unexpected response from the server.")};
}

CalendarConnectError CalendarConnectError::transport(bool timedOut)
{
    return {Kind::Transport, timedOut ? kRequestTimedOut : kServiceUnreachablePlain};
}

CalendarConnectService::CalendarConnectService(QNetworkAccessManager& network, QUrl baseUrl, TokenStorage& tokens,
                                               SessionRefresher& refresher, QObject* parent)
    : QObject(parent), m_network(network), m_base(std::move(baseUrl)), m_tokens(tokens), m_refresher(refresher)
{
}

// `path` must come without a leading slash and already percent-encoded. The base path is read
// fully encoded and set back in strict mode, so existing escapes are kept as escapes. Base paths
// "/api" and "/api/" both lead to "/api/meetings/...".
QUrl CalendarConnectService::endpoint(const QString& path, const QList<QPair<QString, QString>>& query) const
{
    QUrl url = m_base;
    QString basePath = url.path(QUrl::FullyEncoded);
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path, QUrl::StrictMode);
    // setQuery() expects the query without its question mark, so the first character is dropped.
    if (!query.isEmpty())
        url.setQuery(ApiPath::query(query).mid(1), QUrl::StrictMode);
    return url;
}

QCoro::Task<CalendarStatus> CalendarConnectService::status()
{
    const QUrl url = endpoint(QStringLiteral("meetings/calendar/status"));
    const QByteArray method = "GET";
    const QByteArray body = co_await perform(method, url);
    co_return decodeCalendar<CalendarStatus>(body);
}

QCoro::Task<CalendarUpcoming> CalendarConnectService::upcoming()
{
    const QUrl url = endpoint(QStringLiteral("meetings/calendar/upcoming"));
    const QByteArray method = "GET";
    const QByteArray body = co_await perform(method, url);
    co_return decodeCalendar<CalendarUpcoming>(body);
}

QCoro::Task<void> CalendarConnectService::setCapture(QString eventId, bool on)
{
    // The id becomes a single path segment, so it has to be escaped before it is joined with the
    // rest; endpoint() does not do that.
    const QString path = QStringLiteral("meetings/calendar/") + ApiPath::segment(eventId) +
                         (on ? QStringLiteral("/capture") : QStringLiteral("/capture/off"));
    const QUrl url = endpoint(path);
    const QByteArray method = "POST";
    co_await perform(method, url);
}

QCoro::Task<void> CalendarConnectService::disconnect(QString provider)
{
    const QUrl url = endpoint(QStringLiteral("meetings/calendar/disconnect"), {{QStringLiteral("provider"), provider}});
    const QByteArray method = "POST";
    co_await perform(method, url);
}

// Returns only the body of a successful reply and throws in every other case, so callers need no
// status check. The method and address are taken by value and so stay valid while the exchange is
// awaited.
QCoro::Task<QByteArray> CalendarConnectService::perform(QByteArray method, QUrl url)
{
    const std::optional<QString> token = m_tokens.token();
    // A blank token counts as signed out, and no request is sent for it.
    if (!token || token->trimmed().isEmpty())
        throw CalendarConnectError::unauthenticated();
    QNetworkRequest request(url);
    // Skips any cached reply, so a status read after connecting or disconnecting comes from the
    // service.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/json");
    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({m_network, m_tokens, m_refresher, &m_open}, this, request, method, HttpBody(),
                        kCalendarConnectServiceTimeout, lcCapture(), /*mayRenew=*/false);
    const SessionOutcome session = co_await exchange;
    if (session.end == SessionOutcome::End::SignedOut)
        throw CalendarConnectError::unauthenticated();
    const HttpOutcome& outcome = session.http;
    // Checked before the status, which means something only when a reply arrived.
    if (!outcome.reached)
        throw CalendarConnectError::transport(outcome.timedOut);
    if (outcome.ok())
        co_return outcome.body;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on this conversion to QString, so hasError() must be asked after it.
    // Stateless makes a sequence cut off at the end count as an error too. A body that is not
    // valid UTF-8 gives no detail, and the message then shows the status alone.
    const QString text = utf8.decode(outcome.body);
    std::optional<QString> detail;
    if (!utf8.hasError())
        detail = text;
    throw CalendarConnectError::server(outcome.status, detail);
}
