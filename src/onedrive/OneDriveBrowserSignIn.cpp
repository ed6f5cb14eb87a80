/*
 * Signs the user in through the browser and trades the returned code for tokens. run() starts a
 * listener on the loopback host, opens the authorisation page with a redirect to its port, waits
 * for the code and passes it to m_parts.tokens. A failed or dropped sign-in closes the wait
 * through end(), except when the context itself is gone; a successful reply leaves m_waiting and
 * m_connecting set until the caller calls end(). run() doesn't check for a wait already open, so
 * callers look at waiting() first.
 */
#include "onedrive/OneDriveBrowserSignIn.h"

#include "auth/LoopbackListener.h"
#include "onedrive/LoopbackSignIn.h"
#include "onedrive/OneDrive.h"
#include "onedrive/OneDriveTokens.h"
#include "platform/UrlOpener.h"

#include <QUrlQuery>

using namespace onedrive_detail;

quint16 OneDriveBrowserSignIn::port() const
{
    return m_waiting ? m_waiting->port() : 0;
}

void OneDriveBrowserSignIn::cancel()
{
    if (m_waiting)
        m_waiting->finish({});
}

void OneDriveBrowserSignIn::end()
{
    if (m_waiting) {
        m_waiting->cancel();
        m_waiting->deleteLater();
    }
    // Both fields are cleared before the callbacks run, so a handler that reads waiting() or
    // connecting() sees the sign-in as ended.
    m_waiting = nullptr;
    m_connecting = false;
    m_parts.state.changed();
    m_parts.ended();
}

QCoro::Task<std::optional<TokenReply>> OneDriveBrowserSignIn::run()
{
    const QPointer<QObject> self(&m_parts.context);
    OneDriveState& state = m_parts.state;
    const Generation::Ticket epoch = state.epoch.current();

    // 48 random bytes become 64 base64url characters, within the 43 to 128 that PKCE allows. The
    // browser only gets the challenge; the verifier follows in the token request.
    const QString verifier = loopback::base64Url(loopback::randomBytes(48));
    const QString challenge = loopback::challengeFor(verifier);
    const QString expected = QString::fromLatin1(loopback::randomBytes(16).toHex());
    auto* waiting = new LoopbackSignIn(expected, &m_parts.context);
    m_waiting = waiting;
    m_connecting = true;
    state.changed();

    quint16 port = 0;
    try {
        port = waiting->start();
    } catch (const OneDriveFailure&) {
        end();
        throw;
    }
    // The token request must repeat this exact redirect, so the string is built once, after
    // start() has given the port.
    const QString redirect = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QUrl authorize = joined(state.config.authority, QStringLiteral("/oauth2/v2.0/authorize"));
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("client_id"), state.config.clientId},
                         {QStringLiteral("response_type"), QStringLiteral("code")},
                         {QStringLiteral("redirect_uri"), redirect},
                         {QStringLiteral("response_mode"), QStringLiteral("query")},
                         {QStringLiteral("scope"), OneDrive::kScope},
                         {QStringLiteral("code_challenge"), challenge},
                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                         {QStringLiteral("state"), expected},
                         {QStringLiteral("prompt"), QStringLiteral("select_account")}});
    authorize.setQuery(QString::fromLatin1(loopback::formEncode(query.queryItems(QUrl::FullyDecoded))),
                       QUrl::StrictMode);
    if (!m_parts.opener.open(authorize)) {
        end();
        throw OneDriveFailure(QStringLiteral("The browser couldn\u2019t be opened."));
    }

    std::optional<QString> code;
    try {
        auto waitingCode = waiting->code(m_parts.limit);
        code = co_await waitingCode;
    } catch (const OneDriveFailure&) {
        // The context may be destroyed while run() is suspended. `self` is then null, and neither
        // end() nor `state` may be touched.
        if (self)
            end();
        throw;
    }
    if (!self)
        co_return std::nullopt;
    if (!code || !state.epoch.isCurrent(epoch)) {
        end();
        co_return std::nullopt;
    }

    TokenReply reply;
    try {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                  {QStringLiteral("code"), *code},
                                                  {QStringLiteral("redirect_uri"), redirect},
                                                  {QStringLiteral("code_verifier"), verifier}};
        auto exchange = m_parts.tokens.request(std::move(fields));
        reply = co_await exchange;
    } catch (const UserError&) {
        if (self)
            end();
        throw;
    }
    if (!self)
        co_return std::nullopt;
    // Cancelled or taken over by another Boardlyn user while the code was exchanged.
    if (!state.epoch.isCurrent(epoch) || m_waiting != waiting) {
        end();
        co_return std::nullopt;
    }
    co_return reply;
}
