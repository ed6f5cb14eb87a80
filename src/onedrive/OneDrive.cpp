/*
 * Holds one OneDrive connection together: it restores it at start-up, writes it to the kept file,
 * ties it to a Boardlyn user and drops it when another user comes. Sign-in, token and upload calls
 * are passed on to the parts, which share m_state and reach back through its callbacks for the
 * change signal and keep(). restore() reads the settings, the kept file and the secret store in
 * turn, and user checks wait until it has ended. Coroutines here check that the object still
 * exists after each wait, and restore() also checks that no sign-in or disconnect has overtaken
 * it.
 */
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
    // By document key, as in m_state.items.
    QMap<QString, StoredItem> items;
    std::optional<QString> user; // the Boardlyn user whose connection this is
    BOARDLYN_JSON_FIELDS(Kept, account, items, user)
};

namespace {

// What the sign-in's ID token says about the account; anything missing or of another type says nothing.
struct IDTokenClaims {
    // The three name claims stay raw JSON values, so that accountFromIDToken() can tell a claim of
    // another type from a missing one.
    std::optional<QJsonValue> preferredUsername;
    std::optional<QJsonValue> email;
    std::optional<QJsonValue> upn;
    QString name;
    std::optional<QString> tid;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("preferred_username", &IDTokenClaims::preferredUsername).keyAsWritten(),
                          json::field("email", &IDTokenClaims::email),
                          json::field("upn", &IDTokenClaims::upn),
                          json::field("name", &IDTokenClaims::name),
                          json::field("tid", &IDTokenClaims::tid)};
    }
};

// The settings file's keys; the hosts are checked by hostSetting().
struct OneDriveSettingsFile {
    QString clientId;
    std::optional<QString> authority;
    std::optional<QString> graph;
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("CLIENT_ID", &OneDriveSettingsFile::clientId).keyAsWritten(),
                          json::field("AUTHORITY", &OneDriveSettingsFile::authority).keyAsWritten(),
                          json::field("GRAPH", &OneDriveSettingsFile::graph).keyAsWritten()};
    }
};

} // namespace

// All or nothing: an unreadable file, a failed decode or one refused host gives none, even when
// the client id is fine. restore() then leaves the client id empty.
std::optional<OneDriveConfig> OneDriveConfig::load(const QString& path)
{
    const std::optional<QJsonObject> read = ServiceAddresses::settingsObject(path);
    if (!read)
        return std::nullopt;
    OneDriveSettingsFile file;
    try {
        file = json::decode<OneDriveSettingsFile>(QJsonValue(*read));
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
    OneDriveConfig config;
    config.clientId = file.clientId.trimmed();
    const auto authority = ServiceAddresses::hostSetting(file.authority, config.authority);
    const auto graph = ServiceAddresses::hostSetting(file.graph, config.graph);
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

// The parts keep references to m_state and to each other, so the members must stay declared in
// this order: state, tokens, sign-in, uploads.
OneDrive::OneDrive(Parts parts, Timings timings, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_state{{}, std::nullopt, {}, {}, [this] { Q_EMIT changed(); }, [this] { keep(); }},
      m_tokens({*this, m_state, m_parts.network, m_parts.secrets, m_parts.clock}),
      m_signIn({*this, m_state, m_tokens, m_parts.opener, timings.signInLimit, [this] { Q_EMIT activateRequested(); }}),
      m_uploads({*this, m_state, m_tokens, m_parts.network, m_parts.clock})
{
    // Empty until restore() has read the settings, so nothing can be signed in to before then.
    m_state.config.clientId.clear();
    detached(this, restore(), "OneDrive restore");
}

OneDrive::~OneDrive()
{
    // Uploads are stopped first, then the queued file work is waited for. Its jobs hold copies of
    // the folder and bytes and never touch this object.
    m_uploads.abort();
    m_parts.fileWork.waitForDone();
}

std::optional<OneDrive::Item> OneDrive::item(const QString& key) const
{
    const auto found = m_state.items.constFind(key);
    return found == m_state.items.cend() ? std::nullopt : std::optional<Item>(*found);
}

std::optional<OneDrive::FileState> OneDrive::fileState(const QString& key) const
{
    const auto found = m_uploads.files().constFind(key);
    return found == m_uploads.files().cend() ? std::nullopt : std::optional<FileState>(*found);
}

// ---- The kept file ----

QCoro::Task<void> OneDrive::restore()
{
    const QPointer<OneDrive> self(this);
    // Taken before the first wait; a sign-in or disconnect during any of the reads below makes it
    // stale.
    const Generation::Ticket turn = m_restoreTurn.current();
    QCoro::Task<std::optional<Config>> settings =
        onWorker([path = m_parts.settingsPath] { return OneDriveConfig::load(path); });
    const std::optional<Config> config = co_await settings;
    if (!self)
        co_return;
    // Applied whatever the turn, because the settings do not belong to a connection. The client id
    // comes from the settings file alone, not from a default Config.
    m_state.config = config.value_or(Config{});
    m_state.config.clientId = config ? config->clientId : QString();

    QCoro::Task<std::optional<QByteArray>> reading = onWorker([path = m_parts.folder + u'/' + kKeptName] {
        QFile file(path);
        // A missing file is the normal first start: it gives none and so no warning, unlike a file
        // that does not decode.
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
            // An updatedAt of 0.5 becomes 978307200500 ms, half a second into 2001 UTC; keep()
            // does the reverse.
            const qint64 ms = qint64((it->updatedAt + kReferenceEpoch) * 1000.0);
            m_state.items.insert(it.key(), Item{it->id, it->name, it->webUrl,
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
        // The turn is asked again because the secret store read was another wait. Without a usable
        // token the items stay but no account is shown.
        if (token.ok() && !token.secret.isEmpty() && m_restoreTurn.isCurrent(turn) && !m_state.account) {
            m_tokens.adoptRefreshToken(token.secret);
            m_state.account = kept->account;
        }
    }
    // Set even when nothing could be read. checkConnectionUser() returns early until now, so a
    // user given to setAppUser() during start-up is first compared with the kept one here.
    m_restored = true;
    checkConnectionUser();
    Q_EMIT changed();
}

// Writes a snapshot of the account, items and user; the tokens are not part of it. m_state also
// calls this through its callback.
void OneDrive::keep()
{
    Kept kept;
    kept.account = m_state.account;
    // The app user stands in while the connection has no user of its own yet.
    kept.user = m_connectionUser ? m_connectionUser : m_appUser;
    for (auto it = m_state.items.cbegin(); it != m_state.items.cend(); ++it) {
        // 1500 ms into 2001 is stored as 1.5.
        const double seconds = double(it->updatedAt.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
        kept.items.insert(it.key(), Kept::StoredItem{it->id, it->name, it->webUrl, seconds});
    }
    QByteArray bytes;
    try {
        bytes = json::encodeBytes(kept);
    } catch (const std::exception&) {
        // Nothing is posted, so the file from the last write stays.
        return;
    }
    const QString folder = m_parts.folder;
    m_parts.fileWork.post("OneDrive kept file write", [folder, bytes] {
        QDir().mkpath(folder);
        // QSaveFile replaces the old file only on commit(), so a write that fails halfway leaves
        // the previous one whole.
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

// Running work is cut off before the data is cleared: the sign-in is cancelled and both
// generations are made stale, so a late answer finds its ticket out of date. changed() comes last,
// when the state is already empty. m_appUser is left alone.
void OneDrive::dropConnection()
{
    m_signIn.cancel();
    m_restoreTurn.invalidate();
    m_state.epoch.invalidate();
    m_uploads.clear();
    m_state.account.reset();
    m_tokens.forget();
    m_state.items.clear();
    m_connectionUser.reset();
    const QString folder = m_parts.folder;
    // Goes through the same queue as the writes of keep(), so one posted earlier runs first and is
    // then removed instead of bringing the file back.
    m_parts.fileWork.post("OneDrive folder removal", [folder] { return QDir(folder).removeRecursively(); });
    Q_EMIT changed();
}

void OneDrive::setAppUser(const std::optional<QString>& uid)
{
    // Signing out keeps the last user. When a signs out and b signs in, b is compared with a's
    // connection; when a returns, it is still there.
    if (uid)
        m_appUser = uid;
    checkConnectionUser();
}

void OneDrive::checkConnectionUser()
{
    // Signing out leaves the connection as it is; a different user must not upload into it.
    if (!m_restored || !m_appUser)
        return;
    // A waiting sign-in counts too, since its account would otherwise land with the next user.
    // Kept items count even when their token could not be read.
    const bool holdsSomething =
        m_state.account || !m_state.items.isEmpty() || m_tokens.hasRefreshToken() || m_signIn.waiting();
    if (holdsSomething && m_connectionUser && *m_connectionUser == *m_appUser)
        return;
    // Nothing to protect: the new user simply takes over the empty connection.
    if (!holdsSomething) {
        m_connectionUser = m_appUser;
        return;
    }
    if (!m_connectionUser && m_signIn.waiting() && !m_state.account && m_state.items.isEmpty()) {
        m_connectionUser = m_appUser; // a sign-in started before the user was known
        return;
    }
    qCInfo(lcOneDrive) << "another Boardlyn user signed in: the OneDrive connection is dropped";
    dropConnection();
    // Must follow dropConnection(), which resets the connection's user.
    m_connectionUser = m_appUser;
}

bool OneDrive::isDriveLink(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    // The leading dot asks for a whole label: a host ending in notsharepoint.com fails, and so
    // does sharepoint.com by itself.
    return host == QLatin1String("onedrive.live.com") || host == QLatin1String("1drv.ms") ||
           host.endsWith(QLatin1String(".sharepoint.com")) || host == QLatin1String("onedrive.com") ||
           host.endsWith(QLatin1String(".onedrive.com"));
}

void OneDrive::openItem(const QString& key)
{
    const auto found = m_state.items.constFind(key);
    if (found == m_state.items.cend())
        return;
    // The link may come from the kept file, so it is parsed strictly and checked before it reaches
    // the browser; malformed text gives an invalid URL, which isDriveLink() refuses.
    const QUrl url(found->webUrl, QUrl::StrictMode);
    if (found->webUrl.isEmpty() || !isDriveLink(url))
        return;
    m_parts.opener.open(url);
}

// Turns a document title into a file name by steps whose order matters. "Q1/Q2: plan .docx" loses
// its extension, becomes "Q1-Q2- plan " and then "Q1-Q2- plan", and ends as "Q1-Q2- plan.docx".
QString OneDrive::fileName(const QString& name)
{
    static const QRegularExpression extension(QStringLiteral("\\.docx$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|#%\\x{0}-\\x{1F}]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression ends(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    QString text = name;
    text.remove(extension);
    // Runs before the spaces step, so a tab or line break, being a control character, becomes a
    // dash and not a space.
    text.replace(forbidden, QStringLiteral("-"));
    text.replace(spaces, QStringLiteral(" "));
    text.remove(ends);
    // Reached by titles such as "..." or ".docx", of which nothing is left.
    if (text.isEmpty())
        text = QStringLiteral("Minutes");
    // Counted in UTF-16 units without the extension, so the result has at most 205. The cut can
    // fall just after a space, which is why the end is trimmed again.
    if (text.size() > 200) {
        text = text.left(200);
        while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
    }
    return text + QStringLiteral(".docx");
}

// Reads the middle part of a header.payload.signature token. A missing or malformed token gives an
// account without details and no exception, so the sign-in still goes through.
OneDrive::Account OneDrive::accountFromIDToken(const std::optional<QString>& idToken)
{
    Account account;
    const QStringList parts = idToken.value_or(QString()).split(u'.', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return account;
    QString payload = parts.at(1);
    // Base64url to plain Base64: the two differing characters are swapped back and the dropped
    // padding is restored, so 10 characters get two equals signs.
    payload.replace(u'-', u'+').replace(u'_', u'/');
    while (payload.size() % 4 != 0)
        payload.append(u'=');
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    IDTokenClaims claims;
    try {
        if (decoded)
            claims = json::decodeBytes<IDTokenClaims>(*decoded);
    } catch (const json::DecodeError&) {
        // Not an object: an account without details.
    }
    // The first of the three that is there names the account, even when it is not a text.
    for (const std::optional<QJsonValue>* claim : {&claims.preferredUsername, &claims.email, &claims.upn}) {
        if (!*claim)
            continue;
        account.email = (*claim)->isString() ? (*claim)->toString() : QString();
        break;
    }
    account.name = claims.name;
    // A token without a tid does not count as personal.
    account.personal = claims.tid == kPersonalTenant;
    return account;
}

// ---- Sign-in and uploads ----

QCoro::Task<void> OneDrive::signIn(std::optional<Document> pending)
{
    // The waiting sign-in goes on with its own document; the one given to this call is not queued.
    if (m_signIn.waiting())
        co_return;
    if (!m_state.config.isConfigured())
        throw Failure(QStringLiteral("OneDrive isn\u2019t set up in this copy of Boardlyn."));
    const QPointer<OneDrive> self(this);
    // Noted before the browser opens, so that checkConnectionUser() can tell whose sign-in is
    // waiting if another user arrives meanwhile.
    if (!m_connectionUser && !m_state.account)
        m_connectionUser = m_appUser;
    auto signingIn = m_signIn.run();
    const std::optional<onedrive_detail::TokenReply> reply = co_await signingIn;
    if (!self || !reply)
        co_return;
    if (!reply->refreshToken) {
        // run() leaves a successful sign-in for this method to end, so end() is due on this path
        // too, before the throw.
        m_signIn.end();
        throw Failure(QStringLiteral("Microsoft didn\u2019t let Boardlyn stay signed in. Try again."));
    }
    // From here on the new connection counts: a restore() still waiting must not add the old items
    // or token to it.
    m_restoreTurn.invalidate();
    m_tokens.store(*reply);
    m_state.account = accountFromIDToken(reply->idToken);
    m_tokens.clearNeedsSignIn();
    // Whoever is signed in to Boardlyn now owns the connection; the user noted at the start serves
    // when none is known.
    m_connectionUser = m_appUser ? m_appUser : m_connectionUser;
    // Comes after the account and user are set, because keep() copies them at once.
    keep();
    // Queued after the tokens are stored, as the upload needs them.
    if (pending)
        save(pending->key, pending->name, pending->bytes);
    m_signIn.end();
}

void OneDrive::cancelSignIn()
{
    m_signIn.cancel();
}

void OneDrive::save(const QString& key, const QString& name, const QByteArray& bytes)
{
    m_uploads.save(key, name, bytes);
}

// Not a coroutine itself: the task of m_tokens is handed straight on, so there is no wait here to
// guard.
QCoro::Task<onedrive_detail::TokenReply> OneDrive::tokenRequest(QList<std::pair<QString, QString>> fields)
{
    return m_tokens.request(std::move(fields));
}

void OneDrive::storeTokens(const onedrive_detail::TokenReply& reply)
{
    m_tokens.store(reply);
}

QCoro::Task<QString> OneDrive::accessToken(bool force)
{
    return m_tokens.accessToken(force);
}
