#pragma once
#include "platform/UserError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QLoggingCategory;
class QNetworkAccessManager;
class OpenReplies;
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
    QList<QPair<QByteArray, QByteArray>> headers; // of a reply that was reached

    bool ok() const { return reached && status >= 200 && status <= 299; }
    // A header's value, its name in any case; empty when absent.
    QByteArray header(QByteArrayView name) const;
};

// What a request sends: nothing, bytes in memory, or a body read from a device while it is sent (a file stays on
// disk). A streamed body is opened afresh for every send, so a resend after a renewal starts from its beginning.
class HttpBody {
public:
    using Opener = std::function<std::unique_ptr<QIODevice>()>; // may throw; the device is open for reading

    HttpBody() = default;
    HttpBody(std::nullopt_t) {}
    HttpBody(QByteArray bytes) : m_bytes(std::move(bytes)), m_present(true) {}
    HttpBody(std::optional<QByteArray> bytes) : m_bytes(bytes.value_or(QByteArray())), m_present(bytes.has_value()) {}
    static HttpBody streamed(Opener open);

    bool isPresent() const { return m_present; }
    bool isStreamed() const { return bool(m_open); }
    const QByteArray& bytes() const { return m_bytes; }
    std::unique_ptr<QIODevice> open() const { return m_open(); }

private:
    QByteArray m_bytes;
    Opener m_open;
    bool m_present = false;
};

// How long a request may take. `idle` is an inactivity limit: it starts again whenever bytes go out or come in, so
// a slow transfer that keeps moving is never cut off. `total`, where a call names one, bounds the whole transfer.
// `maxBody`, where a call names one, bounds the reply's body: a larger one (announced or arriving) ends the
// exchange as not reached.
struct HttpLimits {
    template<class Rep, class Period>
    HttpLimits(std::chrono::duration<Rep, Period> idle,
               std::optional<std::chrono::milliseconds> total = std::nullopt,
               std::optional<qint64> maxBody = std::nullopt)
        : idle(std::chrono::duration_cast<std::chrono::milliseconds>(idle)), total(total), maxBody(maxBody)
    {
    }
    std::chrono::milliseconds idle;
    std::optional<std::chrono::milliseconds> total;
    std::optional<qint64> maxBody;
};

class QNetworkReply;

// The network access of one thread (the application's, the upload thread's): every request on it goes through the
// exchange below.
std::unique_ptr<QNetworkAccessManager> makeNetworkAccess();

// Holds the requests made on `network` until `releaseRequests`, or at the latest `longest` from now. The program
// holds its requests while its first window is being built: the first request starts the TLS stack (loading the
// TLS library, reading the system's settings) on the thread that makes it, which would delay that frame. What
// waits goes out in the order it was made. Releasing requests that are not held does nothing.
void holdRequests(QNetworkAccessManager& network, std::chrono::milliseconds longest);
void releaseRequests(QNetworkAccessManager& network);

// Throws what a streamed body's opener throws (before anything is sent); otherwise never throws. `started`, when
// given, sees the reply as soon as it exists (to follow its upload progress or abort it); it must not delete it.
QCoro::Task<HttpOutcome> httpExchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray method,
                                      HttpBody body, HttpLimits limits, const QLoggingCategory& category,
                                      std::function<void(QNetworkReply*)> started = {});

// The streaming form: the body of an accepted reply goes to a sink block by block as it arrives, never gathered.
struct HttpStream {
    QByteArray type;                // the content type an accepted reply has, read without parameters, in any case
    qsizetype refusedBodyLimit = 0; // bytes kept of a refused reply's body, for its error text
    // A block of an accepted reply's body; false ends the transfer there (the stream said all it will).
    std::function<bool(QByteArrayView)> sink;
    // Sees each reply as it is sent (a renewal sends again); it must not delete it.
    std::function<void(QNetworkReply*)> started;
};

// How a stream ended. `reached`: a status arrived. `body`: a refused reply's body, cut at the limit.
struct HttpStreamOutcome : HttpOutcome {
    bool accepted = false; // a 2xx status of the stream's type: its body went to the sink
    bool stopped = false;  // the sink, or the refusal, ended the transfer
    QNetworkReply::NetworkError error = QNetworkReply::NoError; // how the transfer broke, where it did
    QString errorText;                                          // the platform's words for that
};

// The status and content type are checked before the first byte is read; a refused reply never reaches the sink.
// The limits are the exchange's own, the inactivity limit restarted by every byte moved.
QCoro::Task<HttpStreamOutcome> httpStreamExchange(QNetworkAccessManager& network, QNetworkRequest request,
                                                  QByteArray method, HttpBody body, HttpLimits limits,
                                                  HttpStream stream, const QLoggingCategory& category,
                                                  std::function<void(QNetworkReply*)> started = {});

// The address as logs may show it: scheme, host, port and path; no query, no user info, no fragment.
QString loggableUrl(const QUrl& url);

// `path` resolved against an API base; an empty (invalid) address when the result is not absolute.
QUrl resolveServicePath(const QUrl& base, const QString& path);

// Puts `token` on the request as "Authorization: Bearer". sessionExchange does it for the session's token; a client
// of another service with its own token (the drive's) does it here too, so a bearer is set in one place.
void setBearer(QNetworkRequest& request, const QString& token);

// What the round trip every service client makes needs besides the request.
struct SessionAccess {
    QNetworkAccessManager& network;
    TokenStorage& tokens;
    SessionRefresher& refresher;
    OpenReplies* open = nullptr; // the client's open replies, which it aborts when it goes
};

// How a bearer-token round trip ended; each client puts it in its own words.
struct SessionOutcome {
    enum class End {
        SignedOut,  // no token stored, or the session that sent the request ended meanwhile: nothing more was sent
        BadAddress, // the request's address is not absolute: nothing was sent
        Exchanged,  // `http` is the last exchange; a 401 there means the session was not renewed
    };
    End end = End::SignedOut;
    HttpOutcome http;
};

// The reply of an exchange that reached the service, each other end put in the client's own words: `signedOut()`
// (no session), `badAddress()` (nothing sent) and `unreached(http)` (no reply). Each of the three must throw.
template<typename SignedOut, typename BadAddress, typename Unreached>
const HttpOutcome& reachedReply(const SessionOutcome& outcome, SignedOut signedOut, BadAddress badAddress,
                                Unreached unreached)
{
    switch (outcome.end) {
    case SessionOutcome::End::SignedOut: signedOut(); break;
    case SessionOutcome::End::BadAddress: badAddress(); break;
    case SessionOutcome::End::Exchanged:
        if (!outcome.http.reached)
            unreached(outcome.http);
        return outcome.http;
    }
    throw std::logic_error("a session outcome's failure did not throw");
}

// The clients' shared pipeline from the token on: the token is read (none: nothing is sent, checked before the
// address) and sent as "Authorization: Bearer"; a 401 renews the session once, if `mayRenew`, and resends the same
// request with the token stored then, but only while the session that sent it is still the current one: a request
// of a session that ended (sign-out, another user) ends as signed out and is never resent with a later session's
// token. When `owner` is destroyed during a wait, the exchange ends as not reached.
QCoro::Task<SessionOutcome> sessionExchange(SessionAccess access, const QObject* owner, QNetworkRequest request,
                                            QByteArray method, HttpBody body, HttpLimits limits,
                                            const QLoggingCategory& category, bool mayRenew = true);

struct SessionStreamOutcome {
    SessionOutcome::End end = SessionOutcome::End::SignedOut;
    HttpStreamOutcome http;
};

// sessionExchange in its streaming form. A 401 is refused before any byte reaches the sink, so the one renewal and
// resend always come before anything was delivered.
QCoro::Task<SessionStreamOutcome> sessionStreamExchange(SessionAccess access, const QObject* owner,
                                                        QNetworkRequest request, QByteArray method, HttpBody body,
                                                        HttpLimits limits, HttpStream stream,
                                                        const QLoggingCategory& category, bool mayRenew = true);
