#pragma once
#include "onedrive/OneDriveTypes.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace onedrive_detail {
struct TokenReply;
}

class Clock;
class FileWorkQueue;
class LoopbackSignIn;
class QNetworkAccessManager;
class QNetworkReply;
class SecretStore;
class UrlOpener;

// How long the browser may take to come back from the Microsoft sign-in.
struct OneDriveTimings {
    std::chrono::milliseconds signInLimit{std::chrono::minutes(5)};
};

// The one OneDrive client: the connected Microsoft account, the sign-in flags, and per document key the OneDrive copy
// and the state of its latest upload. Keeps a copy of each saved minutes document in the user's OneDrive folder
// "Boardlyn". Remembers the account and the items in "onedrive.json" and the refresh token in the secret store only.
// The connection belongs to the Boardlyn user who made it: when another user signs in to Boardlyn it is dropped.
// Main thread only.
class OneDrive : public QObject {
    Q_OBJECT
public:
    using Account = OneDriveAccount;
    using Item = OneDriveItem;
    using FileState = OneDriveFileState;
    using Problem = OneDriveProblem;
    using Config = OneDriveConfig;
    using Document = OneDriveDocument;
    using Failure = OneDriveFailure;
    using SignInNeeded = OneDriveSignInNeeded;

    static constexpr qsizetype kSmallLimit = 4'194'304;
    static constexpr qsizetype kChunk = 3'276'800;
    static inline const QString kScope = QStringLiteral("openid profile offline_access User.Read Files.ReadWrite");
    static inline const QString kSecretService = QStringLiteral("Boardlyn OneDrive");
    static inline const QString kSecretAccount = QStringLiteral("refresh-token");

    struct Parts {
        QNetworkAccessManager& network;
        SecretStore& secrets;
        UrlOpener& opener;
        const Clock& clock;
        QString folder;       // the "OneDrive" folder of the application data
        QString settingsPath; // the connection settings (OneDriveConfig::load)
        FileWorkQueue& fileWork; // the kept file's writes and removals, in order
    };
    using Timings = OneDriveTimings;

    // Starts reading the settings, the kept file and the refresh token; the account shows once they answered.
    explicit OneDrive(Parts parts, Timings timings = {}, QObject* parent = nullptr);
    ~OneDrive() override;

    // Published state; changed() follows every change.
    const std::optional<Account>& account() const { return m_account; }
    bool connecting() const { return m_connecting; }
    bool needsSignIn() const { return m_needsSignIn; }
    const QMap<QString, Item>& items() const { return m_items; }
    const QMap<QString, FileState>& files() const { return m_files; }
    std::optional<Item> item(const QString& key) const;
    std::optional<FileState> fileState(const QString& key) const;
    // The settings, the kept file and the secret store have answered.
    bool restored() const { return m_restored; }
    // A client id is set; without one nothing is opened or sent.
    bool configured() const { return m_config.isConfigured(); }
    const Config& config() const { return m_config; }

    // Connects an account in the system browser, then uploads `pending` when given. Returns normally when it
    // succeeded, was cancelled, or another sign-in is already waiting; throws a UserError with the user's words.
    QCoro::Task<void> signIn(std::optional<Document> pending = std::nullopt);
    // Ends a waiting sign-in quietly.
    void cancelSignIn();
    // Queues the newest bytes of a document and uploads them; the outcome shows in files() and items().
    void save(const QString& key, const QString& name, const QByteArray& bytes);
    // Forgets the account, the tokens and all items (the card's stop action); a refresh or upload in flight is
    // stopped and its answer dropped.
    void disconnect();
    // Opens the document's OneDrive copy in the browser when its link is a OneDrive address.
    void openItem(const QString& key);
    // The Boardlyn user now signed in (none when signed out). A connection made by another user is dropped: its
    // tokens removed, its uploads stopped and nothing of theirs written again.
    void setAppUser(const std::optional<QString>& uid);

    static bool isDriveLink(const QUrl& url);
    static QString fileName(const QString& name);
    static Account accountFromIDToken(const std::optional<QString>& idToken);

    // The pieces of the flow, public for tests.
    QCoro::Task<onedrive_detail::TokenReply> tokenRequest(QList<std::pair<QString, QString>> fields);
    void storeTokens(const onedrive_detail::TokenReply& reply);
    QCoro::Task<QString> accessToken(bool force);
    // The port of the waiting sign-in's listener, 0 when none.
    quint16 signInPort() const;
    // Tests: waits for the kept file's pending writes and removals.
    bool waitForFileWork(int timeoutMs = 5000);

Q_SIGNALS:
    void changed();
    // The sign-in ended: the window may come to the front again after the browser.
    void activateRequested();

private:
    struct GraphReply {
        QByteArray body;
        int status = 0;
    };
    struct Kept;

    QCoro::Task<void> restore();
    void applyKept(const std::optional<QByteArray>& bytes, std::optional<QString>* keptUser, bool* hadAccount);
    void keep();
    void finishSignIn();
    void dropConnection();
    void checkConnectionUser();
    void setFile(const QString& key, FileState state);

    QCoro::Task<void> run(QString key);
    QCoro::Task<QJsonObject> uploadSmall(QString key, QString name, QByteArray bytes, Generation::Ticket epoch);
    QCoro::Task<QJsonObject> uploadLarge(QString key, QString name, QByteArray bytes, Generation::Ticket epoch);
    QCoro::Task<GraphReply> createSession(QString path, QString behaviour);
    QCoro::Task<GraphReply> graphRequest(QByteArray method, QString path, QByteArray body, QByteArray contentType);
    QCoro::Task<GraphReply> send(QNetworkRequest request, QByteArray method, QByteArray body);
    static QJsonObject checkReply(const GraphReply& reply);
    static QString pathEscape(const QString& text);

    Parts m_parts;
    Timings m_timings;
    Config m_config;
    std::optional<Account> m_account;
    bool m_connecting = false;
    bool m_needsSignIn = false;
    bool m_restored = false;
    QMap<QString, Item> m_items;
    QMap<QString, FileState> m_files;
    std::optional<QString> m_refreshToken;
    std::optional<std::pair<QString, QDateTime>> m_access;
    QPointer<LoopbackSignIn> m_waiting;
    QHash<QString, std::pair<QString, QByteArray>> m_queue;
    QHash<QString, Generation::Ticket> m_running; // key -> the connection its loop works for
    // Bumped when a connection ends (disconnected, or another Boardlyn user takes over): replies of the earlier
    // connection are dropped.
    Generation m_epoch;
    // Bumped by a sign-in or disconnect, so a late start-up read never overrides them.
    Generation m_restoreTurn;
    std::optional<QString> m_appUser;
    std::optional<QString> m_connectionUser; // the Boardlyn user whose connection this is
    QList<QPointer<QNetworkReply>> m_inFlight;
};
