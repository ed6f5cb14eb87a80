#pragma once
#include "onedrive/OneDriveBrowserSignIn.h"
#include "onedrive/OneDriveState.h"
#include "onedrive/OneDriveTokens.h"
#include "onedrive/OneDriveTypes.h"
#include "onedrive/OneDriveUploads.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class Clock;
class FileWorkQueue;
class QNetworkAccessManager;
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
// A facade over its parts (the browser sign-in, the tokens, the uploads); the account, its kept file and the user it
// belongs to are its own. Main thread only.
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
    const std::optional<Account>& account() const { return m_state.account; }
    bool connecting() const { return m_signIn.connecting(); }
    bool needsSignIn() const { return m_tokens.needsSignIn(); }
    const QMap<QString, Item>& items() const { return m_state.items; }
    const QMap<QString, FileState>& files() const { return m_uploads.files(); }
    std::optional<Item> item(const QString& key) const;
    std::optional<FileState> fileState(const QString& key) const;
    // The settings, the kept file and the secret store have answered.
    bool restored() const { return m_restored; }
    // A client id is set; without one nothing is opened or sent.
    bool configured() const { return m_state.config.isConfigured(); }
    const Config& config() const { return m_state.config; }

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
    quint16 signInPort() const { return m_signIn.port(); }
    // Tests: waits for the kept file's pending writes and removals.
    bool waitForFileWork(int timeoutMs = 5000);

Q_SIGNALS:
    void changed();
    // The sign-in ended: the window may come to the front again after the browser.
    void activateRequested();

private:
    struct Kept;

    QCoro::Task<void> restore();
    void keep();
    void dropConnection();
    void checkConnectionUser();

    Parts m_parts;
    OneDriveState m_state;
    OneDriveTokens m_tokens;
    OneDriveBrowserSignIn m_signIn;
    OneDriveUploads m_uploads;
    bool m_restored = false;
    // Bumped by a sign-in or disconnect, so a late start-up read never overrides them.
    Generation m_restoreTurn;
    std::optional<QString> m_appUser;
    std::optional<QString> m_connectionUser; // the Boardlyn user whose connection this is
};
