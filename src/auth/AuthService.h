#pragma once
#include "auth/AuthTypes.h"
#include "net/SessionRefresher.h"
#include "net/UserError.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <functional>

class QNetworkAccessManager;
class TokenStorage;

// The failure of a sign-in call: the service refused the credentials (401 or 403) or any other failure.
class AuthError : public UserError {
public:
    enum class Kind { Rejected, Message };
    AuthError(Kind kind, QString text) : UserError(std::move(text)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

namespace detail {
// One session renewal in flight; everybody who asks meanwhile waits for its finished().
class RefreshFlight : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int waiters = 0;
Q_SIGNALS:
    void finished(bool renewed);
};
} // namespace detail

// The one object that knows whether somebody is signed in. It is loading until the token storage's first read
// answers, then settles signed in or signed out (stateChanged() tells), renews the session one request at a time, runs the sign-in calls and signs out. Main thread only.
class AuthService : public QObject, public SessionRefresher {
    Q_OBJECT
public:
    // apiBase: the address the sign-in paths are appended to (the service's API base in production).
    AuthService(TokenStorage& storage, QNetworkAccessManager* network, const QUrl& apiBase, QObject* parent = nullptr);
    ~AuthService() override;

    static AuthService& shared();

    const AuthState& state() const { return m_state; }
    // False while the stored session is still being read.
    bool isSettled() const { return m_state.kind() != AuthState::Kind::Loading; }
    // Told every real change of state, after state() holds it. The signal stateChanged() says the same.
    void setOnChange(std::function<void(const AuthState&)> onChange) { m_onChange = std::move(onChange); }
    void setState(const AuthState& state);

    // A sign-in replaces the whole stored session; a renewal keeps the stored refresh token when the reply has none.
    enum class SaveKind { SignIn, Renewal };
    void saveSession(const AuthResponse& reply, SaveKind kind);

    // True when the session was renewed. Never throws; concurrent callers share one request.
    QCoro::Task<bool> refreshSession() override;
    void signOut();

    // False when the last session could not be written to the Secret Service: it then lasts for this run only.
    bool sessionRemembered() const;
    // Changes with every sign-out and every new session: a flow that began under another value is stale.
    quint64 sessionGeneration() const { return m_sessionGeneration; }

    // The sign-in calls. None throws: a failure ends with the text the user sees.
    QCoro::Task<SignInOutcome> login(QString email, QString password);
    QCoro::Task<SignInOutcome> registerAccount(QString name, QString email, QString password, bool saAddendumAccepted);
    QCoro::Task<SignInOutcome> signInWithGoogle(QString idToken, QString provider);
    QCoro::Task<CallOutcome> verifyCode(QString email, QString code);
    QCoro::Task<CallOutcome> requestCode(QString email);
    QCoro::Task<CallOutcome> resetPassword(QString email, QString code, QString newPassword);
    // The same two calls with their path given, as the profile page asks for them.
    QCoro::Task<CallOutcome> postCodeRequest(QString path, QString email);
    QCoro::Task<CallOutcome> postPasswordReset(QString path, QString email, QString code, QString newPassword);

    // The request helper: POST a JSON body to a path below the API base, with no session token.
    // post() decodes the session reply (throws AuthError or json::DecodeError); postNoReply() never reads the body.
    QCoro::Task<AuthResponse> post(QString path, QJsonObject body);
    QCoro::Task<void> postNoReply(QString path, QJsonObject body);

    static QString unreachableText();

Q_SIGNALS:
    void stateChanged(const AuthState& state);
    // A new session could not be written to the Secret Service: it works, but is not remembered after quitting.
    void sessionNotRemembered();

private:
    QCoro::Task<QByteArray> send(QString path, QJsonObject body);
    QCoro::Task<SignInOutcome> signIn(QString path, QJsonObject body, bool alwaysPending);
    QCoro::Task<CallOutcome> callNoReply(QString path, QJsonObject body);
    void dropRenewal();
    void settle();

    TokenStorage& m_storage;
    QNetworkAccessManager* m_network;
    QUrl m_apiBase;
    AuthState m_state = AuthState::loading();
    std::function<void(const AuthState&)> m_onChange;
    std::optional<AuthResponse> m_pending;
    QPointer<detail::RefreshFlight> m_refreshing;
    // Bumped by every sign-out and every new sign-in: a renewal that started under another session drops its reply.
    quint64 m_sessionGeneration = 0;
};
