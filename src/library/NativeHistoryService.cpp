#include "library/NativeHistoryService.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "platform/LogCategories.h"

#include <QNetworkRequest>
#include <QUrlQuery>

namespace {
const QString kListFallback = QStringLiteral("Unable to load history");
const QString kUnreachable = QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");
const QString kInvalid = QStringLiteral("Invalid history response");
constexpr std::chrono::seconds kTimeout{60};

// The list as the history service sends it; entries are checked one by one below.
struct ListReply {
    QList<QJsonObject> items;
    std::optional<QJsonValue> hasMore;
    BOARDLYN_JSON_FIELDS(ListReply, items, hasMore)
};

// The history service's lenient form of a row: what is not of its type counts as absent, so the strict record
// decoder reads it. None when one of the three identifying texts is missing.
std::optional<QJsonObject> lenientRow(QJsonObject entry)
{
    for (const char* key : {"id", "title", "fileName"}) {
        if (!entry.value(QLatin1String(key)).isString())
            return std::nullopt;
    }
    for (auto it = entry.begin(); it != entry.end();) {
        const bool isFlag = it.key() == QLatin1String("hasMinutes");
        it = (isFlag ? it.value().isBool() : it.value().isString()) ? it + 1 : entry.erase(it);
    }
    if (!entry.contains(QLatin1String("createdAt")))
        entry.insert(QLatin1String("createdAt"), QString());
    if (!entry.contains(QLatin1String("hasMinutes")))
        entry.insert(QLatin1String("hasMinutes"), false);
    return entry;
}
} // namespace

NativeHistoryService::NativeHistoryService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens)
    : m_network(network), m_base(std::move(apiBase)), m_tokens(tokens)
{
}

QCoro::Task<NativeHistoryService::Page> NativeHistoryService::list(int limit, int offset)
{
    // The history calls never renew a session: a 401 is reported as it came.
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
    QCoro::Task<HttpOutcome> exchange = httpExchange(m_network, request, method, std::nullopt, kTimeout, lcNet());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw NativeHistoryError(0, kUnreachable);
    if (!outcome.ok())
        throw NativeHistoryError(outcome.status, errorMessageFromBody(outcome.body).value_or(kListFallback));
    co_return parseList(outcome.body);
}

NativeHistoryService::Page NativeHistoryService::parseList(const QByteArray& body)
{
    ListReply reply;
    try {
        reply = json::decodeBytes<ListReply>(body);
    } catch (const json::DecodeError& error) {
        qCWarning(lcNet).noquote() << "history reply did not decode at" << error.path() << ":" << error.message();
        throw NativeHistoryError(0, kInvalid);
    }
    Page page;
    for (const QJsonObject& entry : std::as_const(reply.items)) {
        const std::optional<QJsonObject> row = lenientRow(entry);
        if (row)
            page.items.append(json::decode<HistoryRow>(*row, json::snakeCaseReplies));
    }
    const QJsonValue more = reply.hasMore.value_or(QJsonValue());
    page.hasMore = more.isBool() ? more.toBool() : (more.isDouble() && more.toDouble() == 1);
    return page;
}
