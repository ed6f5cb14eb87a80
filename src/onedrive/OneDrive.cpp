#include "onedrive/OneDrive.h"

#include "auth/LoopbackListener.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "onedrive/LoopbackSignIn.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcOneDrive, "boardlyn.onedrive")

namespace {

constexpr std::chrono::seconds kTimeout{60};
const QString kFolder = QStringLiteral("Boardlyn");
const QString kKeptName = QStringLiteral("onedrive.json");
const QString kPersonalTenant = QStringLiteral("9188040d-6c67-4c5b-b112-36a304b66dad");
const QString kNotTaken = QStringLiteral("OneDrive didn\u2019t take the file.");
// Seconds between the Unix epoch and 1 January 2001 UTC, the kept file's time origin.
constexpr double kReferenceEpoch = 978307200.0;

// A setting's address: https, or plain http only to this machine (tests), without a trailing slash.
std::optional<QUrl> hostSetting(const QJsonObject& object, const QString& key, const QUrl& fallback)
{
    if (!object.contains(key))
        return fallback;
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const bool loopbackHttp = scheme == QLatin1String("http") && ServiceAddresses::isLoopbackHost(url.host());
    if (scheme == QLatin1String("https") || loopbackHttp)
        return url;
    return std::nullopt;
}

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QLatin1String("\r\n"));
    return end < 0 ? text : text.left(end);
}

QJsonObject objectOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

QString textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QUrl joined(const QUrl& base, const QString& path)
{
    return QUrl::fromEncoded(base.toEncoded() + path.toUtf8(), QUrl::StrictMode);
}

} // namespace

// The kept file as it is stored.
struct OneDrive::Kept {
    struct StoredItem {
        QString id;
        QString name;
        QString webUrl;
        double updatedAt = 0; // seconds since 1 January 2001 UTC
        BOARDLYN_JSON_FIELDS(StoredItem, id, name, webUrl, updatedAt)
    };
    std::optional<Account> account;
    QMap<QString, StoredItem> items;
    std::optional<QString> user; // the Boardlyn user whose connection this is
    BOARDLYN_JSON_FIELDS(Kept, account, items, user)
};

std::optional<OneDriveConfig> OneDriveConfig::load(const QString& path)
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
    if (!clientId.isString())
        return std::nullopt;
    OneDriveConfig config;
    config.clientId = clientId.toString().trimmed();
    const auto authority = hostSetting(object, QStringLiteral("AUTHORITY"), config.authority);
    const auto graph = hostSetting(object, QStringLiteral("GRAPH"), config.graph);
    if (!authority || !graph)
        return std::nullopt;
    config.authority = *authority;
    config.graph = *graph;
    return config;
}

QString OneDriveConfig::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("BOARDLYN_ONEDRIVE_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString name = QStringLiteral("OneDrive.json");
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Boardlyn/") + name;
    if (QFile::exists(user))
        return user;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/boardlyn/") + name;
}

OneDrive::OneDrive(Parts parts, Timings timings, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_timings(timings)
{
    m_fileWork.setMaxThreadCount(1);
    m_config.clientId.clear();
    detached(this, restore(), "OneDrive restore");
}

OneDrive::~OneDrive()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_inFlight)) {
        if (reply)
            reply->abort();
    }
    m_fileWork.waitForDone();
}

std::optional<OneDrive::Item> OneDrive::item(const QString& key) const
{
    const auto found = m_items.constFind(key);
    return found == m_items.cend() ? std::nullopt : std::optional<Item>(*found);
}

std::optional<OneDrive::FileState> OneDrive::fileState(const QString& key) const
{
    const auto found = m_files.constFind(key);
    return found == m_files.cend() ? std::nullopt : std::optional<FileState>(*found);
}

// ---- The kept file ----

QCoro::Task<void> OneDrive::restore()
{
    const QPointer<OneDrive> self(this);
    const Generation::Ticket turn = m_restoreTurn.current();
    QFuture<std::optional<Config>> settings =
        QtConcurrent::run([path = m_parts.settingsPath] { return OneDriveConfig::load(path); });
    const std::optional<Config> config = co_await settings;
    if (!self)
        co_return;
    m_config = config.value_or(Config{});
    m_config.clientId = config ? config->clientId : QString();

    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path = m_parts.folder + u'/' + kKeptName] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::optional<QByteArray>();
        return std::optional<QByteArray>(file.readAll());
    });
    const std::optional<QByteArray> bytes = co_await reading;
    if (!self)
        co_return;

    std::optional<Kept> kept;
    if (bytes) {
        try {
            kept = json::decodeBytes<Kept>(*bytes);
        } catch (const json::DecodeError& error) {
            qCWarning(lcOneDrive) << "kept file not read:" << error.path();
        }
    }
    if (kept && m_restoreTurn.isCurrent(turn)) {
        for (auto it = kept->items.cbegin(); it != kept->items.cend(); ++it) {
            const qint64 ms = qint64((it->updatedAt + kReferenceEpoch) * 1000.0);
            m_items.insert(it.key(), Item{it->id, it->name, it->webUrl,
                                          QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())});
        }
        m_connectionUser = kept->user;
    }
    if (kept && kept->account) {
        // The account shows only once the secret store has answered with its token.
        const QString service = kSecretService;
        const QString account = kSecretAccount;
        auto reading = m_parts.secrets.read(service, account);
        const SecretStore::Read token = co_await reading;
        if (!self)
            co_return;
        if (token.ok() && !token.secret.isEmpty() && m_restoreTurn.isCurrent(turn) && !m_account) {
            m_refreshToken = token.secret;
            m_account = kept->account;
        }
    }
    m_restored = true;
    checkConnectionUser();
    Q_EMIT changed();
}

void OneDrive::keep()
{
    Kept kept;
    kept.account = m_account;
    kept.user = m_connectionUser ? m_connectionUser : m_appUser;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const double seconds = double(it->updatedAt.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
        kept.items.insert(it.key(), Kept::StoredItem{it->id, it->name, it->webUrl, seconds});
    }
    QByteArray bytes;
    try {
        bytes = json::encodeBytes(kept);
    } catch (const std::exception&) {
        return;
    }
    const QString folder = m_parts.folder;
    (void)QtConcurrent::run(&m_fileWork, [folder, bytes] {
        QDir().mkpath(folder);
        QSaveFile file(folder + u'/' + kKeptName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcOneDrive) << "kept file not written";
    });
}

bool OneDrive::waitForFileWork(int timeoutMs)
{
    return m_fileWork.waitForDone(timeoutMs);
}

// ---- Connection ----

void OneDrive::disconnect()
{
    dropConnection(false);
}

void OneDrive::dropConnection(bool stopUploads)
{
    if (m_waiting)
        m_waiting->finish({});
    m_restoreTurn.invalidate();
    if (stopUploads) {
        m_epoch.invalidate();
        m_running.clear();
        const auto replies = std::exchange(m_inFlight, {});
        for (const QPointer<QNetworkReply>& reply : replies) {
            if (reply)
                reply->abort();
        }
    }
    m_account.reset();
    m_refreshToken.reset();
    m_access.reset();
    m_needsSignIn = false;
    m_items.clear();
    m_files.clear();
    m_queue.clear();
    m_connectionUser.reset();
    const QString service = kSecretService;
    const QString account = kSecretAccount;
    detached(this, m_parts.secrets.remove(service, account), "OneDrive token removal");
    const QString folder = m_parts.folder;
    (void)QtConcurrent::run(&m_fileWork, [folder] { QDir(folder).removeRecursively(); });
    Q_EMIT changed();
}

void OneDrive::setAppUser(const std::optional<QString>& uid)
{
    if (uid)
        m_appUser = uid;
    checkConnectionUser();
}

void OneDrive::checkConnectionUser()
{
    // Signing out leaves the connection as it is; a different user must not upload into it.
    if (!m_restored || !m_appUser)
        return;
    const bool holdsSomething = m_account || !m_items.isEmpty() || m_refreshToken || m_waiting;
    if (holdsSomething && m_connectionUser && *m_connectionUser == *m_appUser)
        return;
    if (!holdsSomething) {
        m_connectionUser = m_appUser;
        return;
    }
    if (!m_connectionUser && m_waiting && !m_account && m_items.isEmpty()) {
        m_connectionUser = m_appUser; // a sign-in started before the user was known
        return;
    }
    qCInfo(lcOneDrive) << "another Boardlyn user signed in: the OneDrive connection is dropped";
    dropConnection(true);
    m_connectionUser = m_appUser;
}

bool OneDrive::isDriveLink(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("onedrive.live.com") || host == QLatin1String("1drv.ms") ||
           host.endsWith(QLatin1String(".sharepoint.com")) || host == QLatin1String("onedrive.com") ||
           host.endsWith(QLatin1String(".onedrive.com"));
}

void OneDrive::openItem(const QString& key)
{
    const auto found = m_items.constFind(key);
    if (found == m_items.cend())
        return;
    const QUrl url(found->webUrl, QUrl::StrictMode);
    if (found->webUrl.isEmpty() || !isDriveLink(url))
        return;
    m_parts.opener.open(url);
}

QString OneDrive::fileName(const QString& name)
{
    static const QRegularExpression extension(QStringLiteral("\\.docx$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|#%\\x{0}-\\x{1F}]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression ends(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    QString text = name;
    text.remove(extension);
    text.replace(forbidden, QStringLiteral("-"));
    text.replace(spaces, QStringLiteral(" "));
    text.remove(ends);
    if (text.isEmpty())
        text = QStringLiteral("Minutes");
    if (text.size() > 200) {
        text = text.left(200);
        while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
    }
    return text + QStringLiteral(".docx");
}

OneDrive::Account OneDrive::accountFromIDToken(const std::optional<QString>& idToken)
{
    Account account;
    const QStringList parts = idToken.value_or(QString()).split(u'.', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return account;
    QString claims = parts.at(1);
    claims.replace(u'-', u'+').replace(u'_', u'/');
    while (claims.size() % 4 != 0)
        claims.append(u'=');
    const auto decoded = QByteArray::fromBase64Encoding(claims.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QJsonObject object = decoded ? objectOf(*decoded) : QJsonObject();
    for (const char* name : {"preferred_username", "email", "upn"}) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            continue;
        account.email = value.isString() ? value.toString() : QString();
        break;
    }
    account.name = textOf(object, QStringLiteral("name"));
    account.personal = object.value(QLatin1String("tid")) == QJsonValue(kPersonalTenant);
    return account;
}

// ---- Sign-in ----

quint16 OneDrive::signInPort() const
{
    return m_waiting ? m_waiting->port() : 0;
}

void OneDrive::cancelSignIn()
{
    if (m_waiting)
        m_waiting->finish({});
}

void OneDrive::finishSignIn()
{
    if (m_waiting) {
        m_waiting->cancel();
        m_waiting->deleteLater();
    }
    m_waiting = nullptr;
    m_connecting = false;
    Q_EMIT changed();
    Q_EMIT activateRequested();
}

QCoro::Task<void> OneDrive::signIn(std::optional<Document> pending)
{
    if (m_waiting)
        co_return;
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
    if (!m_connectionUser && !m_account)
        m_connectionUser = m_appUser;
    Q_EMIT changed();

    quint16 port = 0;
    try {
        port = waiting->start();
    } catch (const Failure&) {
        finishSignIn();
        throw;
    }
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
        if (self)
            finishSignIn();
        throw;
    }
    if (!self)
        co_return;
    if (!code || !m_epoch.isCurrent(epoch)) {
        finishSignIn();
        co_return;
    }

    QJsonObject reply;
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
    if (!reply.value(QLatin1String("refresh_token")).isString()) {
        finishSignIn();
        throw Failure(QStringLiteral("Microsoft didn\u2019t let Boardlyn stay signed in. Try again."));
    }
    m_restoreTurn.invalidate();
    storeTokens(reply);
    const QJsonValue idToken = reply.value(QLatin1String("id_token"));
    m_account = accountFromIDToken(idToken.isString() ? std::optional<QString>(idToken.toString()) : std::nullopt);
    m_needsSignIn = false;
    m_connectionUser = m_appUser ? m_appUser : m_connectionUser;
    keep();
    if (pending)
        save(pending->key, pending->name, pending->bytes);
    finishSignIn();
}

// ---- Tokens ----

QCoro::Task<QJsonObject> OneDrive::tokenRequest(QList<std::pair<QString, QString>> fields)
{
    fields.append({QStringLiteral("client_id"), m_config.clientId});
    fields.append({QStringLiteral("scope"), kScope});
    QByteArray body;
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
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    const QJsonObject object = objectOf(outcome.body);
    if (outcome.ok() && object.value(QLatin1String("access_token")).isString())
        co_return object;
    const QJsonValue description = object.value(QLatin1String("error_description"));
    const QString message = description.isString()
                                ? firstLine(description.toString())
                                : QStringLiteral("Microsoft said no (%1).").arg(outcome.status);
    throw Failure(message, textOf(object, QStringLiteral("error")), outcome.status);
}

void OneDrive::storeTokens(const QJsonObject& reply)
{
    double lifetime = 3600;
    const QJsonValue expires = reply.value(QLatin1String("expires_in"));
    if (expires.isDouble()) {
        lifetime = expires.toDouble();
    } else if (expires.isString()) {
        bool ok = false;
        const double parsed = expires.toString().trimmed().toDouble(&ok);
        if (ok)
            lifetime = parsed;
    }
    m_access = std::pair{reply.value(QLatin1String("access_token")).toString(),
                         m_parts.clock.now().addMSecs(qint64(lifetime * 1000.0))};
    const QJsonValue refresh = reply.value(QLatin1String("refresh_token"));
    if (refresh.isString()) {
        m_refreshToken = refresh.toString();
        const QString service = kSecretService;
        const QString account = kSecretAccount;
        detached(this, m_parts.secrets.write(service, account, *m_refreshToken), "OneDrive token write");
    }
}

QCoro::Task<QString> OneDrive::accessToken(bool force)
{
    if (!m_account || !m_refreshToken)
        throw SignInNeeded();
    if (!force && m_access && m_access->second > m_parts.clock.now().addSecs(60)) {
        QString reused = m_access->first;
        co_return reused;
    }
    const QPointer<OneDrive> self(this);
    const Generation::Ticket epoch = m_epoch.current();
    QJsonObject reply;
    try {
        QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("refresh_token"), *m_refreshToken}};
        auto refreshing = tokenRequest(std::move(fields));
        reply = co_await refreshing;
    } catch (const Failure& failure) {
        static const QStringList signInCodes{QStringLiteral("invalid_grant"), QStringLiteral("interaction_required"),
                                             QStringLiteral("consent_required"), QStringLiteral("login_required")};
        if (self && m_epoch.isCurrent(epoch) && signInCodes.contains(failure.code())) {
            m_needsSignIn = true;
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
    if (m_needsSignIn) {
        m_needsSignIn = false;
        Q_EMIT changed();
    }
    QString renewed = m_access->first;
    co_return renewed;
}

// ---- Upload ----

void OneDrive::setFile(const QString& key, FileState state)
{
    if (m_files.value(key) == state && m_files.contains(key))
        return;
    m_files.insert(key, std::move(state));
    Q_EMIT changed();
}

void OneDrive::save(const QString& key, const QString& name, const QByteArray& bytes)
{
    if (!m_account || key.isEmpty() || bytes.isEmpty())
        return;
    m_queue.insert(key, {name, bytes});
    FileState state = m_files.value(key);
    state.uploading = true;
    setFile(key, state);
    QMetaObject::invokeMethod(this, [this, key] { detached(this, run(key), "OneDrive upload"); },
                              Qt::QueuedConnection);
}

QCoro::Task<void> OneDrive::run(QString key)
{
    if (m_running.contains(key))
        co_return;
    const QPointer<OneDrive> self(this);
    const Generation::Ticket epoch = m_epoch.current();
    m_running.insert(key, epoch);
    for (;;) {
        const auto next = m_queue.constFind(key);
        if (next == m_queue.cend()) {
            m_running.remove(key);
            co_return;
        }
        const auto [name, bytes] = *next;
        m_queue.remove(key);
        setFile(key, FileState{true, std::nullopt, std::nullopt});

        std::optional<QJsonObject> reply;
        std::optional<FileState> failed;
        try {
            if (bytes.size() <= kSmallLimit) {
                auto uploading = uploadSmall(key, name, bytes, epoch);
                reply = co_await uploading;
            } else {
                auto uploading = uploadLarge(key, name, bytes, epoch);
                reply = co_await uploading;
            }
        } catch (const SignInNeeded& error) {
            failed = FileState{false, error.text(), Problem::signIn};
        } catch (const UserError& error) {
            failed = FileState{false, error.text(), Problem::failed};
        }
        // Another Boardlyn user took over meanwhile: nothing of this upload is recorded.
        if (!self || !m_epoch.isCurrent(epoch)) {
            if (self && m_running.value(key) == epoch)
                m_running.remove(key);
            co_return;
        }
        if (failed) {
            setFile(key, *failed);
            continue;
        }
        const QJsonValue id = reply->value(QLatin1String("id"));
        if (!id.isString()) {
            setFile(key, FileState{false, kNotTaken, Problem::failed});
            continue;
        }
        const QJsonValue itemName = reply->value(QLatin1String("name"));
        const QJsonValue webUrl = reply->value(QLatin1String("webUrl"));
        m_items.insert(key, Item{id.toString(), itemName.isString() ? itemName.toString() : fileName(name),
                                 webUrl.isString() ? webUrl.toString() : QString(), m_parts.clock.now()});
        keep();
        setFile(key, FileState{false, std::nullopt, std::nullopt});
        Q_EMIT changed();
    }
}

QString OneDrive::pathEscape(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QJsonObject OneDrive::checkReply(const GraphReply& reply)
{
    const QJsonObject object = objectOf(reply.body);
    if (reply.status >= 200 && reply.status <= 299)
        return object;
    const QJsonValue error = object.value(QLatin1String("error"));
    const QJsonValue message = error.isObject() ? error.toObject().value(QLatin1String("message")) : QJsonValue();
    throw Failure(message.isString() ? message.toString() : QStringLiteral("OneDrive said no (%1).").arg(reply.status),
                  {}, reply.status);
}

QCoro::Task<QJsonObject> OneDrive::uploadSmall(QString key, QString name, QByteArray bytes, Generation::Ticket epoch)
{
    const QPointer<OneDrive> self(this);
    const QByteArray put("PUT");
    const QByteArray octets("application/octet-stream");
    if (const auto known = item(key)) {
        const QString path = QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/content");
        auto sending = graphRequest(put, path, bytes, octets);
        const GraphReply reply = co_await sending;
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        if (reply.status != 404)
            co_return checkReply(reply);
        m_items.remove(key); // gone from OneDrive: upload it as a new file
    }
    const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' + pathEscape(fileName(name)) +
                         QStringLiteral(":/content?@microsoft.graph.conflictBehavior=rename");
    auto sending = graphRequest(put, path, bytes, octets);
    const GraphReply reply = co_await sending;
    co_return checkReply(reply);
}

QCoro::Task<OneDrive::GraphReply> OneDrive::createSession(QString path, QString behaviour)
{
    const QJsonObject body{
        {QStringLiteral("item"), QJsonObject{{QStringLiteral("@microsoft.graph.conflictBehavior"), behaviour}}}};
    const QByteArray post("POST");
    const QByteArray json("application/json");
    auto sending = graphRequest(post, path, QJsonDocument(body).toJson(QJsonDocument::Compact), json);
    co_return co_await sending;
}

QCoro::Task<QJsonObject> OneDrive::uploadLarge(QString key, QString name, QByteArray bytes, Generation::Ticket epoch)
{
    const QPointer<OneDrive> self(this);
    std::optional<GraphReply> session;
    if (const auto known = item(key)) {
        const QString path =
            QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/createUploadSession");
        const QString behaviour = QStringLiteral("replace");
        auto creating = createSession(path, behaviour);
        GraphReply reply = co_await creating;
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        if (reply.status == 404)
            m_items.remove(key);
        else
            session = std::move(reply);
    }
    if (!session) {
        const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' +
                             pathEscape(fileName(name)) + QStringLiteral(":/createUploadSession");
        const QString behaviour = QStringLiteral("rename");
        auto creating = createSession(path, behaviour);
        session = co_await creating;
    }
    const QJsonObject created = checkReply(*session);
    const QJsonValue uploadUrl = created.value(QLatin1String("uploadUrl"));
    const QUrl address(uploadUrl.toString(), QUrl::StrictMode);
    if (!uploadUrl.isString() || !address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        throw Failure(kNotTaken);

    const qsizetype total = bytes.size();
    GraphReply last;
    for (qsizetype offset = 0; offset < total;) {
        const qsizetype end = std::min(offset + kChunk, total);
        QNetworkRequest request(address);
        request.setRawHeader("Content-Range", QByteArrayLiteral("bytes ") + QByteArray::number(offset) + '-' +
                                                  QByteArray::number(end - 1) + '/' + QByteArray::number(total));
        // A view into the document: no copy of it per chunk.
        const QByteArray chunk = QByteArray::fromRawData(bytes.constData() + offset, end - offset);
        const QByteArray put("PUT");
        auto sending = send(request, put, chunk);
        const GraphReply reply = co_await sending;
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        if (reply.status < 200 || reply.status > 299)
            checkReply(reply);
        last = reply;
        offset = end;
    }
    co_return checkReply(last);
}

QCoro::Task<OneDrive::GraphReply> OneDrive::send(QNetworkRequest request, QByteArray method, QByteArray body)
{
    const QPointer<OneDrive> self(this);
    auto started = [self](QNetworkReply* reply) {
        if (self)
            self->m_inFlight.append(reply);
    };
    auto exchange = httpExchange(m_parts.network, request, method, body, kTimeout, lcOneDrive(), started);
    const HttpOutcome outcome = co_await exchange;
    if (self)
        self->m_inFlight.removeAll(nullptr);
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    co_return GraphReply{outcome.body, outcome.status};
}

QCoro::Task<OneDrive::GraphReply> OneDrive::graphRequest(QByteArray method, QString path, QByteArray body,
                                                         QByteArray contentType)
{
    const QPointer<OneDrive> self(this);
    for (int attempt = 0;; ++attempt) {
        auto getting = accessToken(attempt > 0);
        const QString token = co_await getting;
        if (!self)
            throw SignInNeeded();
        QNetworkRequest request(joined(m_config.graph, path));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        auto sending = send(request, method, body);
        GraphReply reply = co_await sending;
        if (reply.status == 401 && attempt == 0)
            continue;
        co_return reply;
    }
}
