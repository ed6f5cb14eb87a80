#include "auth/GoogleAuth.h"

#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "json/Json.h"
#include "platform/LogCategories.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace {

constexpr std::chrono::seconds kTimeout{60};
constexpr qsizetype kMaxRequestHead = 16 * 1024;
const QString kRedirectPath = QStringLiteral("/oauth2redirect");

// The replies read here and the identity toolkit's body; keys as written.
struct TokenReply {
    std::optional<QString> idToken; // "id_token"
    BOARDLYN_JSON_FIELDS(TokenReply, idToken)
};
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
    try {
        return json::decodeBytes<R>(bytes, options);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

// An identity host carries the code verifier and tokens: https, or plain http only to this machine (tests).
std::optional<QUrl> hostSetting(const QJsonObject& object, const QString& key, const QUrl& fallback)
{
    if (!object.contains(key))
        return fallback;
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const bool loopbackHttp = scheme == QLatin1String("http") && ServiceAddresses::isLoopbackHost(url.host());
    if (scheme == QLatin1String("https") || loopbackHttp)
        return url;
    return std::nullopt;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / int(sizeof(quint32)));
    return bytes;
}

} // namespace

// A one-shot HTTP listener on 127.0.0.1 that waits for the browser to come back to /oauth2redirect.
class LoopbackRedirect : public QObject {
    Q_OBJECT
public:
    explicit LoopbackRedirect(QObject* parent) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackRedirect::onConnection);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { finish({}, true); });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString redirectUri() const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(kRedirectPath);
    }
    void startTimer(int ms) { m_timer.start(ms); }
    void cancel() { finish({}, true); }

    bool isDone() const { return m_done; }
    const QUrl& url() const { return m_url; }
    bool cancelled() const { return m_cancelled; }

Q_SIGNALS:
    void done();

private:
    void onConnection()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        }
    }

    void onReadyRead(QTcpSocket* socket)
    {
        QByteArray& head = m_heads[socket];
        head += socket->readAll();
        if (head.size() > kMaxRequestHead) {
            m_heads.remove(socket);
            socket->abort();
            return;
        }
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        m_heads.remove(socket);
        const QList<QByteArray> parts = requestLine.split(' ');
        QUrl target;
        if (parts.size() == 3 && parts.at(0) == "GET")
            target = QUrl::fromEncoded(parts.at(1));
        if (m_done || target.path() != kRedirectPath) {
            reply(socket, 404, QByteArrayLiteral("Not found."));
            return;
        }
        const bool succeeded = QUrlQuery(target).hasQueryItem(QStringLiteral("code"));
        reply(socket, 200,
              succeeded ? QByteArrayLiteral("You are signed in. You can close this tab and return to Boardlyn.")
                        : QByteArrayLiteral("Sign-in did not complete. You can close this tab and return to Boardlyn."));
        finish(target, false);
    }

    static void reply(QTcpSocket* socket, int status, const QByteArray& message)
    {
        const QByteArray body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Boardlyn</title></head>"
                                "<body style=\"font-family:sans-serif;margin:48px\"><p>" +
                                message + "</p></body></html>";
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                              "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                              "Connection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    void finish(const QUrl& url, bool cancelled)
    {
        if (m_done)
            return;
        m_done = true;
        m_url = url;
        m_cancelled = cancelled;
        m_timer.stop();
        m_server.close();
        Q_EMIT done();
    }

    QTcpServer m_server;
    QTimer m_timer;
    QHash<QTcpSocket*, QByteArray> m_heads;
    bool m_done = false;
    bool m_cancelled = false;
    QUrl m_url;
};

GoogleAuthError::GoogleAuthError(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_what((text() + QLatin1Char(' ') + m_detail).trimmed().toUtf8())
{
}

QString GoogleAuthError::text() const
{
    switch (m_kind) {
    case Kind::NotConfigured:
        return QStringLiteral("Google sign-in is not available. Please use email sign-in instead.");
    case Kind::Cancelled:
        return QStringLiteral("Sign-in was cancelled. Please try again.");
    case Kind::Failed:
        break;
    }
    return QStringLiteral("Could not sign in with Google. Please try again or use email sign-in.");
}

std::optional<GoogleClientSettings> GoogleClientSettings::load(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue clientId = object.value(QLatin1String("CLIENT_ID"));
    const QJsonValue apiKey = object.value(QLatin1String("API_KEY"));
    const QJsonValue reversed = object.value(QLatin1String("REVERSED_CLIENT_ID"));
    const QJsonValue secret = object.value(QLatin1String("CLIENT_SECRET"));
    if (!clientId.isString() || !apiKey.isString() || (!reversed.isUndefined() && !reversed.isString()) ||
        (!secret.isUndefined() && !secret.isString()))
        return std::nullopt;

    GoogleClientSettings settings;
    settings.clientId = clientId.toString();
    settings.apiKey = apiKey.toString();
    if (secret.isString())
        settings.clientSecret = secret.toString();
    const auto auth = hostSetting(object, QStringLiteral("AUTH_URI"), settings.authUri);
    const auto token = hostSetting(object, QStringLiteral("TOKEN_URI"), settings.tokenUri);
    const auto toolkit = hostSetting(object, QStringLiteral("IDENTITY_TOOLKIT_URI"), settings.identityToolkitUri);
    if (!auth || !token || !toolkit)
        return std::nullopt;
    settings.authUri = *auth;
    settings.tokenUri = *token;
    settings.identityToolkitUri = *toolkit;
    return settings;
}

QString GoogleClientSettings::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("BOARDLYN_GOOGLE_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString name = QStringLiteral("GoogleService-Info.json");
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Boardlyn/") + name;
    if (QFile::exists(user))
        return user;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/boardlyn/") + name;
}

GoogleAuth::GoogleAuth(QString settingsPath, UrlOpener& opener, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_settingsPath(std::move(settingsPath)), m_opener(opener), m_network(network)
{
}

GoogleAuth::~GoogleAuth() = default;

QString GoogleAuth::base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString GoogleAuth::challengeFor(const QString& verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QByteArray GoogleAuth::formEncode(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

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
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void GoogleAuth::cancel()
{
    if (m_redirect)
        m_redirect->cancel();
}

QCoro::Task<QString> GoogleAuth::signIn()
{
    const QPointer<GoogleAuth> self(this);
    QFuture<std::optional<GoogleClientSettings>> reading =
        QtConcurrent::run([path = m_settingsPath] { return GoogleClientSettings::load(path); });
    const std::optional<GoogleClientSettings> settings = co_await reading;
    if (!self)
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
    if (!settings)
        throw GoogleAuthError(GoogleAuthError::Kind::NotConfigured);

    const QString verifier = base64Url(randomBytes(48));
    const QString state = base64Url(randomBytes(16));
    const QString challenge = challengeFor(verifier);

    // A sign-in started while another waits ends the older one.
    cancel();
    const QPointer<LoopbackRedirect> redirect = new LoopbackRedirect(this);
    const std::unique_ptr<LoopbackRedirect, DeleteLater> owner(redirect.data());
    if (!redirect->listen())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("no loopback port for the redirect"));
    m_redirect = redirect;
    const QString redirectUri = redirect->redirectUri();

    redirect->startTimer(m_redirectTimeoutMs);
    if (!m_opener.open(authorizationUrl(*settings, redirectUri, challenge, state)))
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the browser could not be opened"));
    Q_EMIT browserOpened();

    if (!redirect->isDone())
        co_await qCoro(redirect.data(), &LoopbackRedirect::done);
    if (!self || !redirect)
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
    if (m_redirect == redirect)
        m_redirect = nullptr;
    if (redirect->cancelled())
        throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);

    const QUrlQuery query(redirect->url());
    if (query.hasQueryItem(QStringLiteral("error"))) {
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error == QLatin1String("access_denied"))
            throw GoogleAuthError(GoogleAuthError::Kind::Cancelled);
        const QString description = query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        throw GoogleAuthError(GoogleAuthError::Kind::Failed,
                              description.isEmpty() ? error : error + QStringLiteral(": ") + description);
    }
    const QString returnedState = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (!query.hasQueryItem(QStringLiteral("state")) || returnedState != state)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the redirect's state does not match"));
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the redirect carries no code"));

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
    if (settings.clientSecret)
        fields.append({QStringLiteral("client_secret"), *settings.clientSecret});
    QNetworkRequest request(ServiceAddresses::appendingPathComponent(settings.tokenUri, u"/token"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray method("POST");
    auto exchange = httpExchange(*m_network, request, method, formEncode(fields), kTimeout, lcAuth());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("token endpoint unreachable"));
    // Read whatever the status: an error reply simply has no id_token.
    const std::optional<TokenReply> reply = readReply<TokenReply>(outcome.body, json::snakeCaseReplies);
    if (!reply || !reply->idToken)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the token endpoint gave no id_token"));
    co_return *reply->idToken;
}

QCoro::Task<QString> GoogleAuth::signInWithIdp(const GoogleClientSettings& settings, QString googleIdToken)
{
    QUrl url = ServiceAddresses::appendingPathComponent(settings.identityToolkitUri, u"/v1/accounts:signInWithIdp");
    url.setQuery(QString::fromLatin1(formEncode({{QStringLiteral("key"), settings.apiKey}})), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const IdpBody body{QString::fromLatin1(formEncode({{QStringLiteral("id_token"), googleIdToken},
                                                       {QStringLiteral("providerId"), QStringLiteral("google.com")}})),
                       QStringLiteral("http://localhost")};
    const QByteArray method("POST");
    auto exchange = httpExchange(*m_network, request, method, json::encodeBytes(body), kTimeout, lcAuth());
    const HttpOutcome outcome = co_await exchange;
    if (!outcome.reached)
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("identity toolkit unreachable"));
    const std::optional<IdpReply> reply = readReply<IdpReply>(outcome.body);
    if (!reply || !reply->idToken || reply->idToken->isEmpty())
        throw GoogleAuthError(GoogleAuthError::Kind::Failed, QStringLiteral("the identity toolkit gave no idToken"));
    co_return *reply->idToken;
}

#include "GoogleAuth.moc"
