/*
 * Signs a user in with Google through the system browser and returns an identity toolkit token.
 * GoogleAuth::signIn() drives it all: it loads the client settings on a worker, opens the
 * authorization page, waits for a LoopbackRedirect to catch the browser's return, trades the code
 * for a Google ID token and trades that for the final token. The verifier, state and redirect
 * address made at the start must stay the same to the end, since later steps send or compare them
 * again. Each failure leaves signIn() as a GoogleAuthError, whose kind picks the words shown.
 */
#include "auth/GoogleAuth.h"

#include "auth/LoopbackListener.h"

#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "json/Json.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/SignalOrGone.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrlQuery>
#include <memory>

namespace {

// Bounds each of the two HTTP exchanges by itself. The wait for the browser has its own limit,
// m_redirectTimeoutMs.
constexpr std::chrono::seconds kGoogleAuthTimeout{60};
// Used both to build the redirect address and to recognise the browser's return, so the two cannot
// drift apart.
const QString kRedirectPath = QStringLiteral("/oauth2redirect");

// The replies read here and the identity toolkit's body; keys as written.
struct TokenReply {
    std::optional<QString> idToken; // "id_token"
    BOARDLYN_JSON_FIELDS(TokenReply, idToken)
};
// The settings file's own keys; the hosts are checked by hostSetting().
struct GoogleSettingsFile {
    QString clientId;
    QString apiKey;
    std::optional<QString> reversedClientId; // not used, but a file with a wrong one is a broken file
    std::optional<QString> clientSecret;
    std::optional<QString> authUri;
    std::optional<QString> tokenUri;
    std::optional<QString> identityToolkitUri;
    // Spelled out field by field because the file's keys differ from the member names.
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("CLIENT_ID", &GoogleSettingsFile::clientId).keyAsWritten(),
                          json::field("API_KEY", &GoogleSettingsFile::apiKey).keyAsWritten(),
                          json::field("REVERSED_CLIENT_ID", &GoogleSettingsFile::reversedClientId).keyAsWritten(),
                          json::field("CLIENT_SECRET", &GoogleSettingsFile::clientSecret).keyAsWritten(),
                          json::field("AUTH_URI", &GoogleSettingsFile::authUri).keyAsWritten(),
                          json::field("TOKEN_URI", &GoogleSettingsFile::tokenUri).keyAsWritten(),
                          json::field("IDENTITY_TOOLKIT_URI", &GoogleSettingsFile::identityToolkitUri).keyAsWritten()};
    }
};
// JSON on the outside, while postBody holds a form-encoded string that carries the Google token
// and the provider.
struct IdpBody {
    QString postBody;
    QString requestUri;
    bool returnSecureToken = true;
    bool returnIdpCredential = true;
    BOARDLYN_JSON_FIELDS(IdpBody, postBody, requestUri, returnSecureToken, returnIdpCredential)
};
struct IdpReply {
    std::optional<QString> idToken;
    BOARDLYN_JSON_FIELDS(IdpReply, idToken)
};

// The reply as R, or none when it is not one (an error reply of any shape).
template<class R>
std::optional<R> readReply(const QByteArray& bytes, const json::DecodeOptions& options = {})
{
    // Turning the exception into an empty result lets callers treat an undecodable reply and a
    // reply without a token in one test.
    try {
        return json::decodeBytes<R>(bytes, options);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

// Waits for the browser to come back to /oauth2redirect on the shared loopback listener.
class LoopbackRedirect : public QObject {
    Q_OBJECT
public:
    explicit LoopbackRedirect(QObject* parent)
        : QObject(parent), m_listener([this](const LoopbackListener::Request& request) { return answer(request); }, this)
    {
        // A timeout ends the wait exactly as cancel() does, so signIn() reports both as Cancelled.
        connect(&m_listener, &LoopbackListener::timedOut, this, [this] { finish({}, true); });
    }

    bool listen() { return m_listener.listen(); }
    QString redirectUri() const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_listener.port()).arg(kRedirectPath);
    }
    void startTimer(int ms) { m_listener.startTimer(std::chrono::milliseconds(ms)); }
    void cancel() { finish({}, true); }

    bool isDone() const { return m_done; }
    const QUrl& url() const { return m_url; }
    bool cancelled() const { return m_cancelled; }

Q_SIGNALS:
    void done();

private:
    LoopbackListener::Answer answer(const LoopbackListener::Request& request)
    {
        // Any method but GET is given an empty URL, whose path cannot match, so it falls into the
        // 404 branch below and the wait goes on.
        const QUrl target = request.method == "GET" ? request.target : QUrl();
        if (m_done || target.path() != kRedirectPath)
            return {QHttpServerResponder::StatusCode::NotFound, page(QByteArrayLiteral("Not found."))};
        // Chooses only the words on the page. signIn() judges the redirect itself afterwards,
        // including its state.
        const bool succeeded = QUrlQuery(target).hasQueryItem(QStringLiteral("code"));
        // Told after the answer is written: the waiting sign-in may drop this listener.
        QMetaObject::invokeMethod(this, [this, target] { finish(target, false); }, Qt::QueuedConnection);
        // Set here and not left to the queued finish(), so that a second redirect arriving in
        // between is already turned away.
        m_done = true;
        return {QHttpServerResponder::StatusCode::Ok,
                page(succeeded ? QByteArrayLiteral("You are signed in. You can close this tab and return to Boardlyn.")
                               : QByteArrayLiteral("Sign-in did not complete. You can close this tab and return to Boardlyn."))};
    }

    static QByteArray page(const QByteArray& message)
    {
        return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Boardlyn</title></head>"
               "<body style=\"font-family:sans-serif;margin:48px\"><p>" +
               message + "</p></body></html>";
    }

    void finish(const QUrl& url, bool cancelled)
    {
        // The first ending wins, whether redirect, timeout or cancel(). The test is on m_finished
        // because answer() has already set m_done when its queued call arrives here.
        if (m_finished)
            return;
        m_finished = true;
        m_done = true;
        m_url = url;
        m_cancelled = cancelled;
        m_listener.stopTimer();
        m_listener.close();
        // Comes last: the sign-in resumed by this signal reads url() and cancelled(), so both must
        // hold their final values.
        Q_EMIT done();
    }

    LoopbackListener m_listener;
    bool m_done = false;     // an answer decided the sign-in (or it ended): later redirects get 404
    bool m_finished = false; // the waiting sign-in was told
    bool m_cancelled = false;
    QUrl m_url;
};

namespace {
QString googleAuthText(GoogleAuthError::Kind kind)
{
    switch (kind) {
    case GoogleAuthError::Kind::NotConfigured:
        return QStringLiteral("Google sign-in is not available. Please use email sign-in instead.");
    case GoogleAuthError::Kind::Cancelled:
        return QStringLiteral("Sign-in was cancelled. Please try again.");
    case GoogleAuthError::Kind::Failed:
        break;
    }
    return QStringLiteral("Could not sign in with Google. Please try again or use email sign-in.");
}
} // namespace

// Builds m_what from text() and m_detail, so the base class and m_detail have to be initialised
// before it; `detail` itself has been moved from by then. With no detail, trimmed() drops the
// joining space.
GoogleAuthError::GoogleAuthError(Kind kind, QString detail)
    : UserError(googleAuthText(kind))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_what((text() + QLatin1Char(' ') + m_detail).trimmed().toUtf8())
{
}

// All or nothing: an unreadable file, one that does not decode or one with a refused host gives no
// settings, which signIn() reports as NotConfigured.
std::optional<GoogleClientSettings> GoogleClientSettings::load(const QString& path)
{
    const std::optional<QJsonObject> read = ServiceAddresses::settingsObject(path);
    if (!read)
        return std::nullopt;
    GoogleClientSettings settings;
    GoogleSettingsFile file;
    try {
        file = json::decode<GoogleSettingsFile>(QJsonValue(*read));
    } catch (const json::DecodeError& error) {
        qCWarning(lcAuth) << "Google settings:" << error.what();
        return std::nullopt;
    }
    settings.clientId = file.clientId;
    settings.apiKey = file.apiKey;
    settings.clientSecret = file.clientSecret;
    // The second argument is the default that `settings` starts with. The three results are
    // gathered before any is stored, so one refused host rejects the whole file.
    const auto auth = ServiceAddresses::hostSetting(file.authUri, settings.authUri);
    const auto token = ServiceAddresses::hostSetting(file.tokenUri, settings.tokenUri);
    const auto toolkit = ServiceAddresses::hostSetting(file.identityToolkitUri, settings.identityToolkitUri);
    if (!auth || !token || !toolkit)
        return std::nullopt;
    settings.authUri = *auth;
    settings.tokenUri = *token;
    settings.identityToolkitUri = *toolkit;
    return settings;
}

QString GoogleClientSettings::defaultPath()
{
    return ServiceAddresses::settingsFile("BOARDLYN_GOOGLE_SETTINGS", QStringLiteral("GoogleService-Info.json"));
}

GoogleAuth::GoogleAuth(QString settingsPath, UrlOpener& opener, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_settingsPath(std::move(settingsPath)), m_opener(opener), m_network(network)
{
}

GoogleAuth::~GoogleAuth() = default;

QString GoogleAuth::base64Url(const QByteArray& bytes)
{
    return loopback::base64Url(bytes);
}

QString GoogleAuth::challengeFor(const QString& verifier)
{
    return loopback::challengeFor(verifier);
}

QByteArray GoogleAuth::formEncode(const QList<std::pair<QString, QString>>& fields)
{
    return loopback::formEncode(fields);
}

// Carries only the challenge. The verifier stays in the program until exchangeCode() sends it, so
// a code alone is not enough to obtain a token.
QUrl GoogleAuth::authorizationUrl(const GoogleClientSettings& settings, const QString& redirectUri,
                                  const QString& challenge, const QString& state)
{
    QUrl url = ServiceAddresses::appendingPathComponent(settings.authUri, u"/o/oauth2/v2/auth");
    const QByteArray query = formEncode({
        {QStringLiteral("client_id"), settings.clientId},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QStringLiteral("openid email profile")},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
        {QStringLiteral("prompt"), QStringLiteral("select_account")},
    });
    // The query is already percent-encoded by formEncode(), so it is set in strict mode and not
    // reinterpreted.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// Does nothing when no sign-in is waiting for the browser. Otherwise the waiting signIn() resumes
// and throws Cancelled.
void GoogleAuth::cancel()
{
    if (m_redirect)
        m_redirect->cancel();
}

QCoro::Task<QString> GoogleAuth::signIn()
{
    // This object may be destroyed while the coroutine is suspended, so `self` is tested after a
    // wait before members are used again.
    const QPointer<GoogleAuth> self(this);
    // The worker gets its own copy of the path and never touches this object, which may go away
    // while the file is being read.
    QCoro::Task<std::optional<GoogleClientSettings>> reading =
        onWorker([path = m_settingsPath] { return GoogleClientSettings::load(path); });
    const std::optional<GoogleClientSettings> settings = co_await reading;
    if (!self)
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
    if (!settings)
        throw GoogleAuthError(GoogleAuthError::Kind::NotConfigured);

    // 48 random bytes become 64 base64url characters, within the 43 to 128 that PKCE allows for a
    // verifier. The state is a separate random value, compared when the browser returns.
    const QString verifier = base64Url(loopback::randomBytes(48));
    const QString state = base64Url(loopback::randomBytes(16));
    const QString challenge = challengeFor(verifier);

    // A sign-in started while another waits ends the older one.
    cancel();
    const QPointer<LoopbackRedirect> redirect = new LoopbackRedirect(this);
    // Gone already when this sign-in's client went while the browser was out.
    const auto owner = qScopeGuard([redirect] {
        if (redirect)
            redirect->deleteLater();
    });
    // Must come before redirectUri(), which needs the port, and before the browser opens, so that
    // something is already listening when it returns.
    if (!redirect->listen())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("no loopback port for the redirect"));
    // From here cancel() and a newer signIn() can reach this wait.
    m_redirect = redirect;
    const QString redirectUri = redirect->redirectUri();

    redirect->startTimer(m_redirectTimeoutMs);
    if (!m_opener.open(authorizationUrl(*settings, redirectUri, challenge, state)))
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the browser could not be opened"));
    Q_EMIT browserOpened();

    // A slot of browserOpened() may already have called cancel(). done() has then been emitted,
    // and waiting for it now would miss it.
    if (!redirect->isDone()) {
        SignalOrGone<LoopbackRedirect> redirected(redirect.data(), &LoopbackRedirect::done);
        co_await redirected;
    }
    if (!self || !redirect)
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
    // A newer sign-in may have put its own redirect here, and clearing that would put it out of
    // reach of cancel().
    if (m_redirect == redirect)
        m_redirect = nullptr;
    if (redirect->cancelled())
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);

    const QUrlQuery query(redirect->url());
    if (query.hasQueryItem(QStringLiteral("error"))) {
        // access_denied means the user declined on Google's page, so it reads as a cancellation.
        // Other errors keep their details: server_error with the description "Try later" becomes
        // "server_error: Try later".
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error == QLatin1String("access_denied"))
            throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
        const QString description = query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        throw GoogleAuthError(GoogleAuthError::Kind::Failed,
                              description.isEmpty() ? error : error + QStringLiteral(": ") + description);
    }
    const QString returnedState = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // The state ties the redirect to the browser page opened by this call; a missing or different
    // one ends the sign-in before the code is used.
    if (!query.hasQueryItem(QStringLiteral("state")) || returnedState != state)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the redirect's state does not match"));
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the redirect carries no code"));

    // The redirect address goes along again because the token endpoint compares it with the one
    // used for authorization. The settings are passed by reference and live in this coroutine's
    // frame until the call completes.
    const QString googleIdToken = co_await exchangeCode(*settings, code, redirectUri, verifier);
    if (!self)
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
    co_return co_await signInWithIdp(*settings, googleIdToken);
}

QCoro::Task<QString> GoogleAuth::exchangeCode(const GoogleClientSettings& settings, QString code, QString redirectUri,
                                              QString verifier)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), settings.clientId},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("code_verifier"), verifier},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
    };
    // Sent only when the settings file has one; otherwise the verifier alone accompanies the code.
    if (settings.clientSecret)
        fields.append({QStringLiteral("client_secret"), *settings.clientSecret});
    QNetworkRequest request(ServiceAddresses::appendingPathComponent(settings.tokenUri, u"/token"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray method("POST");
    auto exchange = httpExchange(*m_network, request, method, formEncode(fields), kGoogleAuthTimeout, lcAuth());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("token endpoint unreachable"));
    // Read whatever the status: an error reply simply has no id_token.
    const std::optional<TokenReply> reply = readReply<TokenReply>(outcome.body, json::snakeCaseReplies);
    if (!reply || !reply->idToken)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the token endpoint gave no id_token"));
    co_return *reply->idToken;
}

// Exchanges Google's ID token for one issued by the identity toolkit, which is what signIn() hands
// back.
QCoro::Task<QString> GoogleAuth::signInWithIdp(const GoogleClientSettings& settings, QString googleIdToken)
{
    QUrl url = ServiceAddresses::appendingPathComponent(settings.identityToolkitUri, u"/v1/accounts:signInWithIdp");
    url.setQuery(QString::fromLatin1(formEncode({{QStringLiteral("key"), settings.apiKey}})), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The token is form-encoded first and the result then placed as one string in the JSON body,
    // so the two encodings nest in this order.
    const IdpBody body{QString::fromLatin1(formEncode({{QStringLiteral("id_token"), googleIdToken},
                                                       {QStringLiteral("providerId"), QStringLiteral("google.com")}})),
                       QStringLiteral("http://localhost")};
    const QByteArray method("POST");
    auto exchange = httpExchange(*m_network, request, method, json::encodeBytes(body), kGoogleAuthTimeout, lcAuth());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("identity toolkit unreachable"));
    // Uses the default decode options, unlike the token endpoint's reply, since the key here is
    // "idToken" as the field is named.
    const std::optional<IdpReply> reply = readReply<IdpReply>(outcome.body);
    // An undecodable reply, a missing token and an empty one end alike, so the caller never
    // receives an empty string as a token.
    if (!reply || !reply->idToken || reply->idToken->isEmpty())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the identity toolkit gave no idToken"));
    co_return *reply->idToken;
}

#include "GoogleAuth.moc"
