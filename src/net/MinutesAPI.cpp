#include "net/MinutesAPI.h"

#include "auth/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "net/SessionRefresher.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace {
const QString kSignIn = QStringLiteral("Sign in again to continue.");
const QString kUnreachable = QStringLiteral("Couldn\u2019t reach Boardlyn. Check your connection and try again.");
const QString kGeneric = QStringLiteral("Something went wrong. Try again.");
} // namespace

MinutesAPI::MinutesAPI(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher,
                       QObject* parent)
    : QObject(parent), m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_refresher(refresher)
{
    QString basePath = m_base.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        m_base.setPath(basePath + QLatin1Char('/'));
}

MinutesAPI& MinutesAPI::shared()
{
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    static MinutesAPI* api = new MinutesAPI(*network, apiBaseURL(), TokenStorage::shared(), SessionRefresher::shared());
    return *api;
}

QUrl MinutesAPI::resolve(const QString& path) const
{
    const QUrl relative(path);
    if (!relative.isValid())
        return {};
    const QUrl url = m_base.resolved(relative);
    return url.isRelative() ? QUrl() : url;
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

QCoro::Task<void> MinutesAPI::sendWithoutReply(QByteArray method, QString path, std::optional<JsonBody> body)
{
    std::optional<QByteArray> bytes;
    QByteArray contentType;
    if (body) {
        bytes = jsonBody(*body);
        contentType = "application/json";
    }
    co_await perform(std::move(method), std::move(path), std::move(bytes), contentType);
}

QCoro::Task<QByteArray> MinutesAPI::perform(QByteArray method, QString path, std::optional<QByteArray> body,
                                            QByteArray contentType)
{
    const QPointer<MinutesAPI> self(this);
    bool renewed = false;
    for (;;) {
        const std::optional<QString> token = m_tokens.token();
        if (!token)
            throw MinutesAPIError(kSignIn);
        const QUrl url = resolve(path);
        if (!url.isValid())
            throw MinutesAPIError(QStringLiteral("Bad address"));

        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        if (body)
            request.setRawHeader("Content-Type", contentType);

        QCoro::Task<HttpOutcome> exchange = httpExchange(m_network, request, method, body, timeout, lcNet());
        const HttpOutcome outcome = co_await exchange;
        if (!self || !outcome.reached)
            throw MinutesAPIError(kUnreachable);
        if (outcome.ok())
            co_return outcome.body;
        if (outcome.status == 401) {
            if (!renewed) {
                QCoro::Task<bool> renewal = renewRejectedSession(m_refresher, m_tokens, token);
                const bool resend = co_await renewal;
                if (!self)
                    throw MinutesAPIError(kUnreachable);
                if (resend) {
                    renewed = true;
                    continue;
                }
            }
            // The session could not be renewed: the service's own word, if any, else ours.
            throw MinutesAPIError(ErrorBody::detailText(outcome.body).value_or(kSignIn));
        }
        throw MinutesAPIError(ErrorBody::detailText(outcome.body).value_or(kGeneric));
    }
}
