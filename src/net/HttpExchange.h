#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <chrono>
#include <optional>

class QLoggingCategory;
class QNetworkAccessManager;
class QObject;
class SessionRefresher;
class TokenStorage;

// One HTTP round trip shared by the service clients: the status is read first, redirects are followed only
// within the same scheme, host and port (so a bearer token never goes elsewhere), and the time-out is our own
// timer, so a time-out and a cancellation stay apart in the log.
struct HttpOutcome {
    bool reached = false; // an HTTP status arrived with the whole body
    bool timedOut = false;
    int status = 0;
    QByteArray body;

    bool ok() const { return reached && status >= 200 && status <= 299; }
};

QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      std::optional<QByteArray> body, std::chrono::milliseconds timeout,
                                      const QLoggingCategory& category);

// The address as logs may show it: scheme, host, port and path; no query, no user info, no fragment.
QString loggableUrl(const QUrl& url);

// `path` resolved against an API base; an empty (invalid) address when the result is not absolute.
QUrl resolveServicePath(const QUrl& base, const QString& path);

// What the round trip every service client makes needs besides the request.
struct SessionAccess {
    QNetworkAccessManager& network;
    TokenStorage& tokens;
    SessionRefresher& refresher;
};

// How a bearer-token round trip ended; each client puts it in its own words.
struct SessionOutcome {
    enum class End {
        SignedOut,  // no token stored (at the start or for the resend): nothing more was sent
        BadAddress, // the request's address is not absolute: nothing was sent
        Exchanged,  // `http` is the last exchange; a 401 there means the session was not renewed
    };
    End end = End::SignedOut;
    HttpOutcome http;
};

// The clients' shared pipeline from the token on: the token is read (none: nothing is sent, checked before the
// address) and sent as "Authorization: Bearer"; a 401 renews the session once, if `mayRenew`, and resends the same
// request with the token stored then. When `owner` is destroyed during a wait, the exchange ends as not reached.
QCoro::Task<SessionOutcome> sessionExchange(SessionAccess access, const QObject* owner, QNetworkRequest request,
                                            QByteArray method, std::optional<QByteArray> body,
                                            std::chrono::milliseconds timeout, const QLoggingCategory& category,
                                            bool mayRenew = true);
