/*
 * Carries out one authenticated request and returns the body of a successful reply. nativeSend
 * builds the URL and JSON body, hands them to sessionExchange and maps each way of failing to a
 * code and text for the setup's fail function. Callers therefore see either bytes or their own
 * service's exception.
 */
#include "library/NativeRequest.h"

#include "net/HttpExchange.h"
#include "net/OpenReplies.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {
constexpr std::chrono::seconds kNativeRequestTimeout{60};

// The type of fail cannot promise that it never returns, so this wrapper does. Any function put
// there must throw: returning would reach Q_UNREACHABLE, which is undefined behaviour.
[[noreturn]] void failWith(const NativeRequest& setup, int code, const QString& text)
{
    setup.fail(code, text);
    Q_UNREACHABLE();
}

} // namespace

QString NativeRequest::messageFromBody(const QByteArray& body, const QString& fallback)
{
    // Stateless makes a character cut off at the end of the body count as an error and not as
    // input to be continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return fallback;
    // A gateway's whole HTML page is no message: show its start only.
    if (text.size() > kMessageLimit) {
        // If unit 299 is the first half of a surrogate pair, the cut moves from 300 to 299 so that
        // the pair is not split.
        int cut = kMessageLimit;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QStringLiteral("\u2026");
    }
    return text;
}

QCoro::Task<QByteArray> nativeSend(NativeRequest setup, QByteArray method, QString path, QString query,
                                   std::optional<QJsonObject> body, QString fallback, bool fixedText)
{
    QUrl base = setup.base;
    // Under relative URL resolution "history" against /api gives /history, but against /api/ it
    // gives /api/history.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    QNetworkRequest request(resolveServicePath(base, query.isEmpty() ? path : path + QLatin1Char('?') + query));
    std::optional<QByteArray> bytes;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({setup.network, setup.tokens, setup.refresher, setup.open}, setup.open, request, method,
                        HttpBody(bytes), HttpLimits(kNativeRequestTimeout), lcNet());
    const SessionOutcome outcome = co_await exchange;
    const HttpOutcome& http = reachedReply(
        outcome, [&] { failWith(setup, 401, QStringLiteral("Not authenticated")); },
        [&] { failWith(setup, 0, fallback); },
        [&](const HttpOutcome& none) { failWith(setup, 0, none.timedOut ? kRequestTimedOut : kServiceUnreachable); });
    if (!http.ok()) {
        const QString text = fixedText ? fallback : NativeRequest::messageFromBody(http.body, fallback);
        failWith(setup, http.status, text);
    }
    co_return http.body;
}
