#pragma once
#include "auth/AuthTypes.h"
#include "net/SessionRefresher.h"
#include "platform/UserError.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <exception>

class LastWork;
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

// The one object that knows whether somebody is signed in. It is loading until the token storage's first read
// answers, then settles signed in or signed out (stateChanged() tells), renews the session one request at a time,
// runs the sign-in calls and signs out. Main thread only.
class AuthService : public QObject, public SessionRefresher {
    Q_OBJECT
public:
    // apiBase: the address the sign-in paths are appended to (the service's API base in production).
    AuthService(TokenStorage& storage, QNetworkAccessManager* network, const QUrl& apiBase, QObject* parent = nullptr);
    ~AuthService() override;

    // Every real change is told once, by stateChanged(), after state() holds it.
    const AuthState& state() const { return m_state; }
    // False while the stored session is still being read.
    bool isSettled() const { return m_state.kind() != AuthState::Kind::Loading; }
    void setState(const AuthState& state);

    // A sign-in replaces the whole stored session; a renewal keeps the stored refresh token when the reply has none.
    enum class SaveKind { SignIn, Renewal };
    void saveSession(const AuthResponse& reply, SaveKind kind);

    // Signs out once the last work (an open editor's edits and its lock) has reached the service with the session
    // still working, bounded by its limit; at once when there is none or `finishWork` is false (an account gone).
    void signOut(bool finishWork = true);
    void setLastWork(LastWork* work) { m_lastWork = work; }
    // The signed-in user's display name as the service now keeps it, stored and told at once. Only while `uid` is
    // still signed in: a save that finishes after a sign-out or a change of user changes nothing.
    bool renameUser(const QString& uid, const QString& name);
    // The program is ending: the session ends without signing out (what is stored stays for the next run), so no
    // renewal, resend or keyring notice of it acts any more.
    void endSessionAtExit() { beginNewSession(); }

    // A session the service no longer accepts, ended here because of it: whose it was and the words the sign-in
    // screen shows. Cleared by the next sign-in or a sign-out the user asks for.
    struct EndedSession {
        std::optional<QString> email;
        QString text;
        bool operator==(const EndedSession&) const = default;
    };
    const std::optional<EndedSession>& endedSession() const { return m_ended; }
    static QString sessionEndedText();

    // False when the last session could not be written to the Secret Service: it then lasts for this run only.
    bool sessionRemembered() const;

    // The sign-in calls. A failure throws an AuthError with the words the user sees (none for a sign-in dropped
    // because another session began meanwhile: the screen says its own).
    QCoro::Task<AuthUser> login(QString email, QString password);
    QCoro::Task<AuthUser> registerAccount(QString name, QString email, QString password, bool saAddendumAccepted);
    QCoro::Task<AuthUser> signInWithGoogle(QString idToken, QString provider);
    QCoro::Task<void> verifyCode(QString email, QString code);
    QCoro::Task<void> requestCode(QString email);
    QCoro::Task<void> resetPassword(QString email, QString code, QString newPassword);
    // The same two calls with their path given, as the profile page asks for them.
    QCoro::Task<void> postCodeRequest(QString path, QString email);
    QCoro::Task<void> postPasswordReset(QString path, QString email, QString code, QString newPassword);

    // The request helper: POST a JSON body to a path below the API base, with no session token.
    // post() decodes the session reply (throws AuthError or json::DecodeError); postNoReply() never reads the body.
    // `priority`: a renewal goes ahead of the requests queued for the service's connections.
    QCoro::Task<AuthResponse> post(QString path, QByteArray body,
                                   QNetworkRequest::Priority priority = QNetworkRequest::NormalPriority);
    QCoro::Task<void> postNoReply(QString path, QByteArray body);

    static QString unreachableText();

Q_SIGNALS:
    void stateChanged(const AuthState& state);
    // A new session could not be written to the Secret Service: it works, but is not remembered after quitting.
    void sessionNotRemembered();

protected:
    QCoro::Task<bool> renew() override;

private:
    QCoro::Task<QByteArray> send(QString path, QByteArray body,
                                 QNetworkRequest::Priority priority = QNetworkRequest::NormalPriority);
    void settle();
    void endSession(std::optional<EndedSession> ended);
    QCoro::Task<void> signOutAfterLastWork();
    QCoro::Task<AuthUser> signIn(QString path, QByteArray body, bool alwaysPending);
    QCoro::Task<void> callNoReply(QString path, QByteArray body);

    TokenStorage& m_storage;
    QNetworkAccessManager* m_network;
    QUrl m_apiBase;
    AuthState m_state = AuthState::loading();
    std::optional<AuthResponse> m_pending;
    std::optional<EndedSession> m_ended;
    LastWork* m_lastWork = nullptr;
    bool m_signingOut = false;
};
