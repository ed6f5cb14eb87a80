#include "onedrive/OneDrive.h"

#include "onedrive/OneDriveShared.h"

#include "auth/LoopbackListener.h"
#include "net/HttpExchange.h"
#include "net/ServiceAddresses.h"
#include "onedrive/LoopbackSignIn.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/FileWorkQueue.h"
#include "platform/OnWorker.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcOneDrive, "boardlyn.onedrive")

using namespace onedrive_detail;

namespace {

const QString kKeptName = QStringLiteral("onedrive.json");
// Seconds between the Unix epoch and 1 January 2001 UTC, the kept file's time origin.
constexpr double kReferenceEpoch = 978307200.0;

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
    const std::optional<QJsonObject> read = ServiceAddresses::settingsObject(path);
    if (!read)
        return std::nullopt;
    const QJsonObject& object = *read;
    const QJsonValue clientId = object.value(QLatin1String("CLIENT_ID"));
    if (!clientId.isString())
        return std::nullopt;
    OneDriveConfig config;
    config.clientId = clientId.toString().trimmed();
    const auto authority = ServiceAddresses::hostSetting(object, QStringLiteral("AUTHORITY"), config.authority);
    const auto graph = ServiceAddresses::hostSetting(object, QStringLiteral("GRAPH"), config.graph);
    if (!authority || !graph)
        return std::nullopt;
    config.authority = *authority;
    config.graph = *graph;
    return config;
}

QString OneDriveConfig::defaultPath()
{
    return ServiceAddresses::settingsFile("BOARDLYN_ONEDRIVE_SETTINGS", QStringLiteral("OneDrive.json"));
}

OneDrive::OneDrive(Parts parts, Timings timings, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_timings(timings)
{
    m_config.clientId.clear();
    detached(this, restore(), "OneDrive restore");
}

OneDrive::~OneDrive()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_inFlight)) {
        if (reply)
            reply->abort();
    }
    m_parts.fileWork.waitForDone();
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
    QCoro::Task<std::optional<Config>> settings =
        onWorker([path = m_parts.settingsPath] { return OneDriveConfig::load(path); });
    const std::optional<Config> config = co_await settings;
    if (!self)
        co_return;
    m_config = config.value_or(Config{});
    m_config.clientId = config ? config->clientId : QString();

    QCoro::Task<std::optional<QByteArray>> reading = onWorker([path = m_parts.folder + u'/' + kKeptName] {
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
    m_parts.fileWork.post("OneDrive kept file write", [folder, bytes] {
        QDir().mkpath(folder);
        QSaveFile file(folder + u'/' + kKeptName);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    });
}

bool OneDrive::waitForFileWork(int timeoutMs)
{
    return m_parts.fileWork.waitForDone(timeoutMs);
}

// ---- Connection ----

void OneDrive::disconnect()
{
    // A refresh or upload still on its way belongs to the ended connection: it must never land in the next one.
    dropConnection();
}

void OneDrive::dropConnection()
{
    if (m_waiting)
        m_waiting->finish({});
    m_restoreTurn.invalidate();
    m_epoch.invalidate();
    m_running.clear();
    const auto replies = std::exchange(m_inFlight, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply)
            reply->abort();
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
    m_parts.fileWork.post("OneDrive folder removal", [folder] { return QDir(folder).removeRecursively(); });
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
    dropConnection();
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
