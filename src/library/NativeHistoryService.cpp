#include "library/NativeHistoryService.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "platform/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {
const QString kListFallback = QStringLiteral("Unable to load history");
const QString kUnreachable = QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");
constexpr std::chrono::seconds kTimeout{60};
} // namespace

NativeHistoryService::NativeHistoryService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens)
    : m_network(network), m_base(std::move(apiBase)), m_tokens(tokens)
{
}

QCoro::Task<NativeHistoryService::Page> NativeHistoryService::list(int limit, int offset)
{
    const auto token = m_tokens.token();
    if (!token)
        throw NativeHistoryError(401, QStringLiteral("Not authenticated"));
    QUrl url = ServiceAddresses::appendingPathComponent(m_base, u"history");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray method("GET");
    const QLoggingCategory& category = lcNet();
    const HttpOutcome outcome = co_await httpExchange(m_network, request, method, std::nullopt, kTimeout, category);
    if (!outcome.reached)
        throw NativeHistoryError(0, kUnreachable);
    if (!outcome.ok())
        throw NativeHistoryError(outcome.status, errorMessageFromBody(outcome.body).value_or(kListFallback));
    co_return parseList(outcome.body);
}

NativeHistoryService::Page NativeHistoryService::parseList(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue items = document.isObject() ? document.object().value(QLatin1String("items")) : QJsonValue();
    if (!items.isArray())
        throw NativeHistoryError(0, QStringLiteral("Invalid history response"));
    Page page;
    for (const QJsonValue& entry : items.toArray()) {
        if (!entry.isObject())
            throw NativeHistoryError(0, QStringLiteral("Invalid history response"));
        if (auto item = NativeTranscriptHistoryItem::parse(entry.toObject()))
            page.items.append(std::move(*item));
    }
    const QJsonValue more = document.object().value(QLatin1String("hasMore"));
    page.hasMore = more.isBool() ? more.toBool() : (more.isDouble() && more.toDouble() == 1);
    return page;
}
