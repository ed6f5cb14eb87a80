// Connecting an account in the browser, and the tokens that keep it usable.
#include "onedrive/OneDrive.h"

#include "auth/LoopbackListener.h"
#include "net/HttpExchange.h"
#include "onedrive/LoopbackSignIn.h"
#include "onedrive/OneDriveShared.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"

#include <QNetworkReply>
#include <QUrlQuery>

using namespace onedrive_detail;

// ---- Sign-in ----

quint16 OneDrive::signInPort() const
{
    return m_waiting ? m_waiting->port() : 0;
}

// Finishing the listener with an empty value wakes a signIn() that waits for its code; that call
// then cleans up through finishSignIn(), so nothing is cleared here.
void OneDrive::cancelSignIn()
{
    if (m_waiting)
        m_waiting->finish({});
}

void OneDrive::finishSignIn()
{
    if (m_waiting) {
        m_waiting->cancel();
        // deleteLater() puts the destruction off until control is back in the event loop, so
        // listener code still on the stack can return first.
        m_waiting->deleteLater();
    }
    // Cleared before the signals, so that slots connected directly already see the sign-in as
    // over.
    m_waiting = nullptr;
    m_connecting = false;
    Q_EMIT changed();
    Q_EMIT activateRequested();
}

QCoro::Task<void> OneDrive::signIn(std::optional<Document> pending)
{
    // A second call during a wait returns without an error and leaves the first sign-in, with its
    // own `pending`, as it is.
    if (m_waiting)
        co_return;
    // Checked before any member changes, so this throw needs no finishSignIn().
    if (!m_config.isConfigured())
        throw Failure(QStringLiteral("OneDrive isn\u2019t set up in this copy of Boardlyn."));
    const QPointer<OneDrive> self(this);
    const Generation::Ticket epoch = m_epoch.current();

    const QString verifier = loopback::base64Url(loopback::randomBytes(48));
    const QString challenge = loopback::challengeFor(verifier);
    const QString state = QString::fromLatin1(loopback::randomBytes(16).toHex());
    auto* waiting = new LoopbackSignIn(state, this);
    m_waiting = waiting;
    m_connecting = true;
    // A first connection is tied to the present user before the browser opens. An existing one
    // keeps its user until the new sign-in has succeeded.
    if (!m_connectionUser && !m_account)
        m_connectionUser = m_appUser;
    Q_EMIT changed();

    quint16 port = 0;
    try {
        port = waiting->start();
    } catch (const Failure&) {
        // Without this, m_waiting would stay set and later calls would return at the first check.
        finishSignIn();
        throw;
    }
    // The port is known only after start(). The same string goes into the authorisation page and
    // the token request, because OAuth compares the two.
    const QString redirect = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QUrl authorize = joined(m_config.authority, QStringLiteral("/oauth2/v2.0/authorize"));
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("client_id"), m_config.clientId},
                         {QStringLiteral("response_type"), QStringLiteral("code")},
                         {QStringLiteral("redirect_uri"), redirect},
                         {QStringLiteral("response_mode"), QStringLiteral("query")},
                         {QStringLiteral("scope"), kScope},
                         {QStringLiteral("code_challenge"), challenge},
                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                         {QStringLiteral("state"), state},
                         {QStringLiteral("prompt"), QStringLiteral("select_account")}});
    authorize.setQuery(QString::fromLatin1(loopback::formEncode(query.queryItems(QUrl::FullyDecoded))),
                       QUrl::StrictMode);
    if (!m_parts.opener.open(authorize)) {
        finishSignIn();
        throw Failure(QStringLiteral("The browser couldn\u2019t be opened."));
    }

    std::optional<QString> code;
    try {
        auto waitingCode = waiting->code(m_timings.signInLimit);
        code = co_await waitingCode;
    } catch (const Failure&) {
        // `self` is null when this object was destroyed during the wait; finishSignIn() would then
        // touch dead members.
        if (self)
            finishSignIn();
        throw;
    }
    if (!self)
        co_return;
    // No code means the wait was cancelled; an outdated ticket means the connection changed while
    // the browser was open. Either way the sign-in ends without an error.
    if (!code || !m_epoch.isCurrent(epoch)) {
        finishSignIn();
        co_return;
    }

    TokenReply reply;
    try {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                  {QStringLiteral("code"), *code},
                                                  {QStringLiteral("redirect_uri"), redirect},
                                                  {QStringLiteral("code_verifier"), verifier}};
        auto exchange = tokenRequest(std::move(fields));
        reply = co_await exchange;
    } catch (const UserError&) {
        if (self)
            finishSignIn();
        throw;
    }
    if (!self)
        co_return;
    // Cancelled or taken over by another Boardlyn user while the code was exchanged.
    if (!m_epoch.isCurrent(epoch) || m_waiting != waiting) {
        finishSignIn();
        co_return;
    }
    // accessToken() can't work without a refresh token. Checking before anything is stored leaves
    // an earlier account and its tokens untouched.
    if (!reply.refreshToken) {
        finishSignIn();
        throw Failure(QStringLiteral("Microsoft didn\u2019t let Boardlyn stay signed in. Try again."));
    }
    m_restoreTurn.invalidate();
    storeTokens(reply);
    m_account = accountFromIDToken(reply.idToken);
    m_needsSignIn = false;
    m_connectionUser = m_appUser ? m_appUser : m_connectionUser;
    // Comes after the account and its user are set, so that keep() finds the new values.
    keep();
    // Waits until the account and tokens are in place, since accessToken() refuses without them.
    if (pending)
        save(pending->key, pending->name, pending->bytes);
    // m_waiting stays set up to here, so a signIn() made from a slot during the steps above
    // returns at once.
    finishSignIn();
}

// ---- Tokens ----

QCoro::Task<TokenReply> OneDrive::tokenRequest(QList<std::pair<QString, QString>> fields)
{
    fields.append({QStringLiteral("client_id"), m_config.clientId});
    fields.append({QStringLiteral("scope"), kScope});
    QByteArray body;
    // Joins the pairs with "&" between them and none in front. Values are percent-encoded, so a
    // redirect's "://" becomes "%3A%2F%2F"; the names are plain ASCII literals and need no
    // encoding.
    for (const auto& [name, value] : std::as_const(fields)) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest request(joined(m_config.authority, QStringLiteral("/oauth2/v2.0/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    const QByteArray method("POST");
    auto exchange = httpExchange(m_parts.network, request, method, body, kTimeout, lcOneDrive());
    const HttpOutcome outcome = co_await exchange;
    // No HTTP answer is kept apart from a refusal: accessToken() catches only Failure, so being
    // offline never marks the account for sign-in.
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    TokenReply reply = tokenReplyOf(outcome.body);
    // Success needs both a good status and an access token. A 200 without a token or description
    // ends as "Microsoft said no (200)."
    if (outcome.ok() && reply.accessToken)
        co_return reply;
    // Only the text before the first CRLF is shown: "Expired.\r\nTrace ID: 1" gives "Expired."
    const QString message = reply.errorDescription ? firstLine(*reply.errorDescription)
                                                   : QStringLiteral("Microsoft said no (%1).").arg(outcome.status);
    throw Failure(message, reply.error.value_or(QString()), outcome.status);
}

void OneDrive::storeTokens(const TokenReply& reply)
{
    // One hour stands when the reply has no lifetime or a text that isn't a number. The text "
    // 3599 " is trimmed and gives 3599 seconds, stored as now plus 3,599,000 ms.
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
    // A reply may leave out the refresh token; the present one then stays in use. A new one is set
    // in memory first, so it works while the write is still running.
    if (reply.refreshToken) {
        m_refreshToken = reply.refreshToken;
        const QString service = kSecretService;
        const QString account = kSecretAccount;
        detached(this, m_parts.secrets.write(service, account, *m_refreshToken), "OneDrive token write");
    }
}

QCoro::Task<QString> OneDrive::accessToken(bool force)
{
    if (!m_account || !m_refreshToken)
        throw SignInNeeded();
    // The minute to spare keeps a token from expiring on its way. One that lasts 3600 seconds is
    // reused while more than 60 remain, so for just under 3540; `force` skips the reuse.
    if (!force && m_access && m_access->second > m_parts.clock.now().addSecs(60)) {
        QString reused = m_access->first;
        co_return reused;
    }
    const QPointer<OneDrive> self(this);
    const Generation::Ticket epoch = m_epoch.current();
    TokenReply reply;
    try {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("refresh_token"), *m_refreshToken}};
        auto refreshing = tokenRequest(std::move(fields));
        reply = co_await refreshing;
    } catch (const Failure& failure) {
        static const QStringList signInCodes{QStringLiteral("invalid_grant"), QStringLiteral("interaction_required"),
                                             QStringLiteral("consent_required"), QStringLiteral("login_required")};
        // `self` is tested first because m_epoch is a member. Only these four codes ask for the
        // user; other refusals are passed on and leave m_needsSignIn alone.
        if (self && m_epoch.isCurrent(epoch) && signInCodes.contains(failure.code())) {
            m_needsSignIn = true;
            // Makes later calls renew instead of reusing a token that still has time left.
            // m_refreshToken stays, so a later renewal can succeed and clear the flag.
            m_access.reset();
            Q_EMIT changed();
            throw SignInNeeded();
        }
        throw;
    }
    // Tokens of a connection that was dropped meanwhile are never kept.
    if (!self || !m_epoch.isCurrent(epoch) || !m_account)
        throw SignInNeeded();
    storeTokens(reply);
    // Signals only when the flag really flips, not on each renewal.
    if (m_needsSignIn) {
        m_needsSignIn = false;
        Q_EMIT changed();
    }
    QString renewed = m_access->first;
    co_return renewed;
}
