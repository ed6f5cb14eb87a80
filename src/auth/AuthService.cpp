#include "auth/AuthService.h"

#include "net/TokenStorage.h"
#include "net/ErrorBody.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "platform/Detached.h"
#include "platform/LastWork.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

constexpr std::chrono::seconds kTimeout{60};

// The bodies of the sign-in calls; keys travel exactly as the field names.
struct LoginBody {
    QString email;
    QString password;
    BOARDLYN_JSON_FIELDS(LoginBody, email, password)
};
struct RegisterBody {
    QString name;
    QString email;
    QString password;
    bool saAddendumAccepted = false;
    BOARDLYN_JSON_FIELDS(RegisterBody, name, email, password, saAddendumAccepted)
};
struct GoogleBody {
    QString idToken;
    QString provider;
    BOARDLYN_JSON_FIELDS(GoogleBody, idToken, provider)
};
struct CodeBody {
    QString email;
    QString code;
    BOARDLYN_JSON_FIELDS(CodeBody, email, code)
};
struct EmailBody {
    QString email;
    BOARDLYN_JSON_FIELDS(EmailBody, email)
};
struct ResetBody {
    QString email;
    QString code;
    QString newPassword;
    BOARDLYN_JSON_FIELDS(ResetBody, email, code, newPassword)
};
struct RefreshBody {
    QString refreshToken;
    BOARDLYN_JSON_FIELDS(RefreshBody, refreshToken)
};

QString decodeFailureText(const std::exception& error)
{
    return QStringLiteral("The service's reply could not be read (%1).").arg(QString::fromUtf8(error.what()));
}

} // namespace

AuthService::AuthService(TokenStorage& storage, QNetworkAccessManager* network, const QUrl& apiBase, QObject* parent)
    : QObject(parent), m_storage(storage), m_network(network), m_apiBase(apiBase)
{
    // Loading until the token storage's first read answers; a keyring prompt may keep it waiting.
    if (m_storage.isLoaded())
        settle();
    else
        connect(&m_storage, &TokenStorage::loaded, this, &AuthService::settle, Qt::SingleShotConnection);
}

void AuthService::settle()
{
    // A sign-in that finished first has decided already.
    if (isSettled())
        return;
    const std::optional<TokenStorage::User> stored = m_storage.storedUser();
    if (!stored) {
        // Tokens without a user belong to nobody; they must not be renewed into a later account's session.
        if (m_storage.token() || m_storage.refreshToken())
            m_storage.removeTokens();
        setState(AuthState::unauthenticated());
        return;
    }
    setState(AuthState::forUser(AuthUser::fromStored(*stored)));
    detached(this, refreshSession(), "session renewal at start-up");
}

AuthService::~AuthService() = default;

QString AuthService::unreachableText()
{
    return kServiceUnreachablePlain;
}

void AuthService::setState(const AuthState& state)
{
    if (!setIfChanged(m_state, state))
        return;
    Q_EMIT stateChanged(m_state);
}

bool AuthService::renameUser(const QString& uid, const QString& name)
{
    if (!m_state.isSignedIn() || !m_state.user() || m_state.user()->uid != uid)
        return false;
    AuthUser user = *m_state.user();
    user.displayName = name;
    m_storage.setDisplayName(name);
    setState(m_state.kind() == AuthState::Kind::Authenticated ? AuthState::authenticated(user)
                                                              : AuthState::pendingVerification(user));
    return true;
}

void AuthService::saveSession(const AuthResponse& reply, SaveKind kind)
{
    QCoro::Task<bool> written;
    if (kind == SaveKind::Renewal) {
        written = m_storage.setTokens(reply.token, reply.refreshToken);
        m_storage.setUser(reply.user.toStored());
        // The registration reply waiting for its code is the same session: it carries the renewed tokens from now
        // on, so the code check never writes the older ones back.
        if (m_pending) {
            m_pending->token = reply.token;
            if (reply.refreshToken && !reply.refreshToken->isEmpty())
                m_pending->refreshToken = reply.refreshToken;
        }
    } else {
        // A new session replaces the old one whole: no refresh token or user field of an earlier account survives.
        if (!reply.refreshToken || reply.refreshToken->isEmpty())
            m_storage.removeTokens();
        written = m_storage.setTokens(reply.token, reply.refreshToken);
        m_storage.clear();
        m_storage.setUser(reply.user.toStored());
        m_ended.reset();
        beginNewSession();
    }
    // The keyring answers later; by then the session may have ended, and its notice with it.
    const Generation::Ticket session = sessionGeneration();
    QCoro::connect(std::move(written), this, [this, session](bool remembered) {
        if (!remembered && isCurrentSession(session))
            Q_EMIT sessionNotRemembered();
    });
}

bool AuthService::sessionRemembered() const
{
    return m_storage.isPersistent();
}

QCoro::Task<bool> AuthService::renew()
{
    const std::optional<QString> refreshToken = m_storage.refreshToken();
    if (!refreshToken || refreshToken->isEmpty())
        co_return false;

    const Generation::Ticket session = sessionGeneration();
    const QPointer<AuthService> self(this);
    bool renewed = false;
    bool rejected = false;
    try {
        const QByteArray body = json::encodeBytes(RefreshBody{*refreshToken});
        const QString path = QStringLiteral("/refresh");
        // Every request that met the expired token waits for this one, and the host's few connections may be taken
        // by more of them still queued: it goes first.
        const AuthResponse reply = co_await post(path, body, QNetworkRequest::HighPriority);
        if (self && isCurrentSession(session)) {
            saveSession(reply, SaveKind::Renewal);
            renewed = true;
        }
    } catch (const AuthError& error) {
        rejected = error.kind() == AuthError::Kind::Rejected;
        qCInfo(lcAuth) << "session renewal failed" << (rejected ? "(rejected)" : "");
    } catch (const std::exception&) {
        qCInfo(lcAuth) << "session renewal reply could not be read";
    }
    if (!self)
        co_return false;
    const bool current = isCurrentSession(session);
    if (rejected && current) {
        const std::optional<AuthUser>& user = m_state.user();
        endSession(EndedSession{user ? user->email : std::nullopt, sessionEndedText()});
    } else if (!current) {
        qCInfo(lcAuth) << "dropped a renewal that outlived its session";
    }
    co_return renewed;
}

QString AuthService::sessionEndedText()
{
    return QStringLiteral("Your session has ended. Log in again to continue.");
}

void AuthService::signOut(bool finishWork)
{
    if (!finishWork || !m_lastWork || !m_lastWork->pending()) {
        endSession(std::nullopt);
        return;
    }
    if (!m_signingOut)
        detached(this, signOutAfterLastWork(), "sign-out after the last work");
}

QCoro::Task<void> AuthService::signOutAfterLastWork()
{
    QPointer<AuthService> self(this);
    const Generation::Ticket session = sessionGeneration();
    m_signingOut = true;
    // The token is still stored while the edits are saved and the lock given back: cleared first, both would fail.
    QCoro::Task<void> finishing = m_lastWork->run();
    co_await finishing;
    if (!self)
        co_return;
    m_signingOut = false;
    // Ended meanwhile (the service refused the session): nothing more to end.
    if (isCurrentSession(session))
        endSession(std::nullopt);
}

void AuthService::endSession(std::optional<EndedSession> ended)
{
    // Set before the state changes, so the sign-in screen it brings back can say why.
    m_ended = std::move(ended);
    m_pending.reset();
    beginNewSession();
    m_storage.removeTokens();
    m_storage.clear();
    setState(AuthState::unauthenticated());
}

QCoro::Task<QByteArray> AuthService::send(QString path, QByteArray body, QNetworkRequest::Priority priority)
{
    // "/otp/verify" goes below the base's own path, whatever path the base already has.
    QNetworkRequest request(ServiceAddresses::appendingPathComponent(m_apiBase, path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setPriority(priority);
    const QByteArray method("POST");
    auto exchange = httpExchange(*m_network, request, method, std::move(body), kTimeout, lcAuth());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw AuthError(AuthError::Kind::Message, unreachableText());
    if (outcome.ok())
        co_return outcome.body;

    const QString text = errorMessageFromBody(outcome.body).value_or(
        QStringLiteral("Something went wrong (%1). Try again.").arg(outcome.status));
    const bool rejected = outcome.status == 401 || outcome.status == 403;
    throw AuthError(rejected ? AuthError::Kind::Rejected : AuthError::Kind::Message, text);
}

QCoro::Task<AuthResponse> AuthService::post(QString path, QByteArray body, QNetworkRequest::Priority priority)
{
    const QByteArray bytes = co_await send(path, std::move(body), priority);
    try {
        co_return json::decodeBytes<AuthResponse>(bytes);
    } catch (const json::DecodeError& error) {
        qCWarning(lcAuth) << "POST" << path << "reply did not decode at" << error.path();
        throw;
    }
}

QCoro::Task<void> AuthService::postNoReply(QString path, QByteArray body)
{
    co_await send(std::move(path), std::move(body));
}

QCoro::Task<AuthUser> AuthService::signIn(QString path, QByteArray body, bool alwaysPending)
{
    const QPointer<AuthService> self(this);
    const Generation::Ticket session = sessionGeneration();
    AuthResponse reply;
    try {
        QCoro::Task<AuthResponse> posting = post(path, std::move(body));
        reply = co_await posting;
    } catch (const AuthError&) {
        throw;
    } catch (const std::exception& error) {
        throw AuthError(AuthError::Kind::Message, decodeFailureText(error));
    }
    if (!self)
        co_return reply.user;
    if (!isCurrentSession(session)) {
        // Signed out, or another sign-in settled, while this one was under way: the later session stays.
        qCInfo(lcAuth) << "dropped a sign-in that outlived its session";
        throw AuthError(AuthError::Kind::Message, QString());
    }
    saveSession(reply, SaveKind::SignIn);
    if (alwaysPending) {
        m_pending = reply;
        setState(AuthState::pendingVerification(reply.user));
    } else {
        setState(AuthState::forUser(reply.user));
    }
    co_return reply.user;
}

QCoro::Task<AuthUser> AuthService::login(QString email, QString password)
{
    return signIn(QStringLiteral("/login"), json::encodeBytes(LoginBody{email, password}), false);
}

QCoro::Task<AuthUser> AuthService::registerAccount(QString name, QString email, QString password,
                                                   bool saAddendumAccepted)
{
    return signIn(QStringLiteral("/register"),
                  json::encodeBytes(RegisterBody{name, email, password, saAddendumAccepted}), true);
}

QCoro::Task<AuthUser> AuthService::signInWithGoogle(QString idToken, QString provider)
{
    return signIn(QStringLiteral("/auth/firebase"), json::encodeBytes(GoogleBody{idToken, provider}), false);
}

QCoro::Task<void> AuthService::callNoReply(QString path, QByteArray body)
{
    try {
        QCoro::Task<void> posting = postNoReply(std::move(path), std::move(body));
        co_await posting;
    } catch (const AuthError&) {
        throw;
    } catch (const std::exception& error) {
        throw AuthError(AuthError::Kind::Message, QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> AuthService::verifyCode(QString email, QString code)
{
    const QPointer<AuthService> self(this);
    const Generation::Ticket session = sessionGeneration();
    const QByteArray body = json::encodeBytes(CodeBody{email, code});
    const QString path = QStringLiteral("/otp/verify");
    QCoro::Task<void> checking = callNoReply(path, body);
    co_await checking;
    if (!self)
        co_return;
    if (!isCurrentSession(session)) {
        // Signed out (or signed in as somebody else) while the code was checked: nothing here is ours to mark.
        qCInfo(lcAuth) << "dropped a code check that outlived its session";
        co_return;
    }
    std::optional<AuthUser> user;
    if (m_pending)
        user = m_pending->user;
    else if (m_state.isSignedIn())
        user = m_state.user();
    // The same session goes on: the pending reply holds the newest tokens (a renewal meanwhile updated it), and a
    // renewal still running for this session may store newer ones after this.
    if (m_pending)
        saveSession(*m_pending, SaveKind::Renewal);
    m_pending.reset();
    m_storage.markEmailVerified();
    if (user) {
        user->emailVerified = true;
        setState(AuthState::authenticated(*user));
    }
}

QCoro::Task<void> AuthService::requestCode(QString email)
{
    return postCodeRequest(QStringLiteral("/otp/request"), std::move(email));
}

QCoro::Task<void> AuthService::resetPassword(QString email, QString code, QString newPassword)
{
    return postPasswordReset(QStringLiteral("/password-reset"), std::move(email), std::move(code),
                             std::move(newPassword));
}

QCoro::Task<void> AuthService::postCodeRequest(QString path, QString email)
{
    return callNoReply(std::move(path), json::encodeBytes(EmailBody{email}));
}

QCoro::Task<void> AuthService::postPasswordReset(QString path, QString email, QString code, QString newPassword)
{
    return callNoReply(std::move(path), json::encodeBytes(ResetBody{email, code, newPassword}));
}
