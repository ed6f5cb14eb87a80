#pragma once
#include "platform/UserError.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class UrlOpener;

// Why a Google sign-in ended without a token. text() is what the user is shown; detail() is for the log, and what()
// holds both.
class GoogleAuthError : public UserError {
public:
    enum class Kind { NotConfigured, Cancelled, Failed };
    explicit GoogleAuthError(Kind kind, QString detail = {});
    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};

// The Google client settings, read from a JSON file with the keys "CLIENT_ID" and "API_KEY" (texts), and optionally
// "REVERSED_CLIENT_ID", "CLIENT_SECRET" (desktop clients send it with the code) and the identity hosts
// "AUTH_URI", "TOKEN_URI", "IDENTITY_TOOLKIT_URI" (https, or plain http on a loopback host).
struct GoogleClientSettings {
    QString clientId;
    QString apiKey;
    std::optional<QString> clientSecret;
    QUrl authUri = QUrl(QStringLiteral("https://accounts.google.com"));
    QUrl tokenUri = QUrl(QStringLiteral("https://oauth2.googleapis.com"));
    QUrl identityToolkitUri = QUrl(QStringLiteral("https://identitytoolkit.googleapis.com"));

    // None when the file is missing, unreadable or a required key is missing or not a text. Reads the file: call it
    // off the main thread.
    static std::optional<GoogleClientSettings> load(const QString& path);
    // $BOARDLYN_GOOGLE_SETTINGS, else ~/.config/Boardlyn/GoogleService-Info.json, else the installed copy.
    static QString defaultPath();
};

class LoopbackRedirect;

// Signs in with a Google account in the system browser: authorization code with PKCE (S256) and a redirect to a
// one-shot listener on 127.0.0.1, then the code is redeemed for Google's ID token and that is traded at the identity
// toolkit for the token the service accepts. Main thread only.
class GoogleAuth : public QObject {
    Q_OBJECT
public:
    GoogleAuth(QString settingsPath, UrlOpener& opener, QNetworkAccessManager* network, QObject* parent = nullptr);
    ~GoogleAuth() override;

    // The identity toolkit's ID token. Throws GoogleAuthError.
    QCoro::Task<QString> signIn();
    // Ends a running sign-in as cancelled (a browser cannot tell us it was closed).
    void cancel();
    // How long the browser may take before the sign-in counts as abandoned.
    void setRedirectTimeout(int ms) { m_redirectTimeoutMs = ms; }
    bool isRunning() const { return !m_redirect.isNull(); }

    // The pieces of the flow, public for tests.
    static QString base64Url(const QByteArray& bytes);
    static QString challengeFor(const QString& verifier);
    static QUrl authorizationUrl(const GoogleClientSettings& settings, const QString& redirectUri,
                                 const QString& challenge, const QString& state);
    // Form/query encoding of name=value pairs, with everything but unreserved characters percent-encoded
    // (a space is %20, "+" is %2B).
    static QByteArray formEncode(const QList<std::pair<QString, QString>>& fields);

Q_SIGNALS:
    // The authorization page was handed to the browser.
    void browserOpened();

private:
    QCoro::Task<QString> exchangeCode(const GoogleClientSettings& settings, QString code, QString redirectUri,
                                      QString verifier);
    QCoro::Task<QString> signInWithIdp(const GoogleClientSettings& settings, QString googleIdToken);

    QString m_settingsPath;
    UrlOpener& m_opener;
    QNetworkAccessManager* m_network;
    QPointer<LoopbackRedirect> m_redirect;
    int m_redirectTimeoutMs = 5 * 60 * 1000;
};
