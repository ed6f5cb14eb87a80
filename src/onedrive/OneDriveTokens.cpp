/*
 * Obtains, renews and forgets the tokens of the connection. request() posts a form and returns a
 * reply with an access token or throws; accessToken() uses it to renew, then hands the reply to
 * store(), which sets the members and writes a new refresh token to the secret store in the
 * background. The account and the connection's generation live in the shared OneDriveState, so a
 * renewal checks both again after its wait before it keeps anything.
 */
#include "onedrive/OneDriveTokens.h"

#include "net/HttpExchange.h"
#include "onedrive/OneDrive.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/SecretStore.h"

#include <QPointer>

using namespace onedrive_detail;

namespace {

// A keyring that refuses the token leaves the connection working for this run of the app only: worth a line in the
// log, never the token itself.
QCoro::Task<void> oneDriveLoggedSecretWork(QCoro::Task<SecretStore::Status> work, const char* what)
{
    const SecretStore::Status status = co_await work;
    // Only Unavailable is logged; other statuses pass silently.
    if (status == SecretStore::Status::Unavailable)
        qCWarning(lcOneDrive, "%s failed: the secret store is unavailable", what);
}

} // namespace

QCoro::Task<TokenReply> OneDriveTokens::request(QList<std::pair<QString, QString>> fields)
{
    const OneDriveConfig& config = m_parts.state.config;
    // Both grants need these two fields, so callers pass only what is particular to theirs.
    fields.append({QStringLiteral("client_id"), config.clientId});
    fields.append({QStringLiteral("scope"), OneDrive::kScope});
    QByteArray body;
    for (const auto& [name, value] : std::as_const(fields)) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest request(joined(config.authority, QStringLiteral("/oauth2/v2.0/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    const QByteArray method("POST");
    auto exchange = httpExchange(m_parts.network, request, method, body, kTimeout, lcOneDrive());
    const HttpOutcome outcome = co_await exchange;
    // Thrown as its own type, which the OneDriveFailure handler in accessToken() doesn't catch, so
    // a lost network never asks for a new sign-in.
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    TokenReply reply = tokenReplyOf(outcome.body);
    if (outcome.ok() && reply.accessToken)
        co_return reply;
    const QString message = reply.errorDescription ? firstLine(*reply.errorDescription)
                                                   : QStringLiteral("Microsoft said no (%1).").arg(outcome.status);
    // The OAuth code travels with the message because accessToken() decides by it whether the user
    // has to sign in.
    throw OneDriveFailure(message, reply.error.value_or(QString()), outcome.status);
}

void OneDriveTokens::store(const TokenReply& reply)
{
    // Used when expiresIn is absent or is text that doesn't parse; both a number 3599 and the text
    // "3599" replace it.
    double lifetime = 3600;
    const QJsonValue expires = reply.expiresIn.value_or(QJsonValue());
    if (expires.isDouble()) {
        lifetime = expires.toDouble();
    } else if (expires.isString()) {
        bool ok = false;
        const double parsed = expires.toString().trimmed().toDouble(&ok);
        if (ok)
            lifetime = parsed;
    }
    m_access = std::pair{reply.accessToken.value_or(QString()), m_parts.clock.now().addMSecs(qint64(lifetime * 1000.0))};
    // Without a new refresh token the current one is kept, in memory and in the secret store.
    if (reply.refreshToken) {
        m_refreshToken = reply.refreshToken;
        const QString service = OneDrive::kSecretService;
        const QString account = OneDrive::kSecretAccount;
        detached(&m_parts.context,
                 oneDriveLoggedSecretWork(m_parts.secrets.write(service, account, *m_refreshToken), "OneDrive token write"),
                 "OneDrive token write");
    }
}

// Clears memory at once and the secret store in the background. A renewal under way isn't stopped
// here: it still stores its reply unless state.epoch has moved on or state.account is gone. The
// client isn't told either.
void OneDriveTokens::forget()
{
    m_refreshToken.reset();
    m_access.reset();
    m_needsSignIn = false;
    const QString service = OneDrive::kSecretService;
    const QString account = OneDrive::kSecretAccount;
    detached(&m_parts.context,
             oneDriveLoggedSecretWork(m_parts.secrets.remove(service, account), "OneDrive token removal"),
             "OneDrive token removal");
}

QCoro::Task<QString> OneDriveTokens::accessToken(bool force)
{
    OneDriveState& state = m_parts.state;
    if (!state.account || !m_refreshToken)
        throw OneDriveSignInNeeded();
    // Strictly more than 60 seconds must remain: with 61 left the token is reused, with 60 it is
    // renewed.
    if (!force && m_access && m_access->second > m_parts.clock.now().addSecs(60)) {
        QString reused = m_access->first;
        co_return reused;
    }
    const QPointer<QObject> self(&m_parts.context);
    // Taken before the wait, so a connection that ends and is replaced meanwhile is noticed even
    // though an account is present again.
    const Generation::Ticket epoch = state.epoch.current();
    TokenReply reply;
    try {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("refresh_token"), *m_refreshToken}};
        auto refreshing = request(std::move(fields));
        reply = co_await refreshing;
    } catch (const OneDriveFailure& failure) {
        static const QStringList signInCodes{QStringLiteral("invalid_grant"), QStringLiteral("interaction_required"),
                                             QStringLiteral("consent_required"), QStringLiteral("login_required")};
        if (self && state.epoch.isCurrent(epoch) && signInCodes.contains(failure.code())) {
            // The access token goes and the flag is set before changed(), so the client's handler
            // reads the new state. The refresh token stays for a later try.
            m_access.reset();
            m_needsSignIn = true;
            state.changed();
            throw OneDriveSignInNeeded();
        }
        // Other refusals, and those of an outdated connection, reach the caller unchanged and
        // don't set the flag.
        throw;
    }
    // Tokens of a connection that was dropped meanwhile are never kept.
    if (!self || !state.epoch.isCurrent(epoch) || !state.account)
        throw OneDriveSignInNeeded();
    store(reply);
    if (m_needsSignIn) {
        m_needsSignIn = false;
        state.changed();
    }
    QString renewed = m_access->first;
    co_return renewed;
}
