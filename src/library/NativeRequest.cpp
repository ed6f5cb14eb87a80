#include "library/NativeRequest.h"

#include "net/HttpExchange.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {
constexpr std::chrono::seconds kNativeRequestTimeout{60};

// The error of the service the setup belongs to.
[[noreturn]] void fail(const QString& domain, int code, const QString& text)
{
    if (domain == QLatin1String("NativeExport"))
        throw NativeExportError(code, text);
    throw NativeHistoryError(code, text);
}
} // namespace

QString NativeRequest::messageFromBody(const QByteArray& body, const QString& fallback)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return fallback;
    // A gateway's whole HTML page is no message: show its start only.
    if (text.size() > kMessageLimit) {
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
    const std::optional<QString> token = setup.tokens.token();
    if (!token)
        fail(setup.domain, 401, QStringLiteral("Not authenticated"));

    QUrl base = setup.base;
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    const QUrl url = resolveServicePath(base, query.isEmpty() ? path : path + QLatin1Char('?') + query);
    if (!url.isValid())
        fail(setup.domain, 0, fallback);

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    std::optional<QByteArray> bytes;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    QCoro::Task<HttpOutcome> exchange = httpExchange(setup.network, request, method, HttpBody(bytes),
                                                     HttpLimits(kNativeRequestTimeout), lcNet());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        fail(setup.domain, 0, outcome.timedOut ? kRequestTimedOut : kServiceUnreachable);
    if (!outcome.ok()) {
        const QString text = fixedText ? fallback : NativeRequest::messageFromBody(outcome.body, fallback);
        fail(setup.domain, outcome.status, text);
    }
    co_return outcome.body;
}
