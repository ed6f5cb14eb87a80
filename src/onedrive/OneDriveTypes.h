#pragma once
#include "json/Json.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

// The connected Microsoft account.
struct OneDriveAccount {
    QString email; // empty when the sign-in did not reveal one
    QString name;
    bool personal = false;
    bool operator==(const OneDriveAccount&) const = default;
    BOARDLYN_JSON_FIELDS(OneDriveAccount, email, name, personal)
};

// The OneDrive copy of one document.
struct OneDriveItem {
    QString id;
    QString name;
    QString webUrl;
    QDateTime updatedAt; // when this application last uploaded it
    bool operator==(const OneDriveItem&) const = default;
};

enum class OneDriveProblem { signIn, failed };

// The latest upload of one document.
struct OneDriveFileState {
    bool uploading = false;
    std::optional<QString> error;
    std::optional<OneDriveProblem> problem;
    bool operator==(const OneDriveFileState&) const = default;
};

// A document handed over for upload: its key, the name it is known by, and its bytes.
struct OneDriveDocument {
    QString key;
    QString name;
    QByteArray bytes;
};

// The connection settings, read like the Google settings: a JSON file with "CLIENT_ID" (text; without one OneDrive
// is not configured) and optionally "AUTHORITY" and "GRAPH" (https, or plain http on a loopback host for tests).
// Stored without a trailing slash; paths are appended directly.
struct OneDriveConfig {
    QString clientId;
    QUrl authority = QUrl(QStringLiteral("https://login.microsoftonline.com/common"));
    QUrl graph = QUrl(QStringLiteral("https://graph.microsoft.com/v1.0"));

    bool isConfigured() const { return !clientId.isEmpty(); }
    // None when the file is missing, unreadable or malformed. Reads the file: call it off the main thread.
    static std::optional<OneDriveConfig> load(const QString& path);
    // $BOARDLYN_ONEDRIVE_SETTINGS, else ~/.config/Boardlyn/OneDrive.json, else the installed copy.
    static QString defaultPath();
};

// A refusal from Microsoft or OneDrive. text() is the message; `code` is the OAuth error code when the identity
// platform gave one; `status` the HTTP status, 0 when there was none.
class OneDriveFailure : public UserError {
public:
    OneDriveFailure(QString message, QString code = {}, int status = 0)
        : UserError(std::move(message)), m_code(std::move(code)), m_status(status)
    {
    }
    const QString& code() const { return m_code; }
    int status() const { return m_status; }

private:
    QString m_code;
    int m_status;
};

// The stored sign-in is gone or was refused.
class OneDriveSignInNeeded : public UserError {
public:
    OneDriveSignInNeeded() : UserError(QStringLiteral("Sign in to OneDrive again.")) {}
};

// Microsoft or OneDrive could not be reached (no HTTP answer).
class OneDriveUnreachable : public UserError {
public:
    explicit OneDriveUnreachable(bool timedOut)
        : UserError(timedOut ? kRequestTimedOut
                             : QStringLiteral("The Internet connection appears to be offline."))
    {
    }
};
