#pragma once
#include "net/HttpExchange.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <optional>
#include "net/OpenReplies.h"

class Clock;
class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// The error of APIClient::send.
class APIClientError : public UserError {
public:
    enum class Kind { Server, SignedOut, Offline };
    static APIClientError server(int status, QString message) { return {Kind::Server, status, std::move(message)}; }
    static APIClientError signedOut() { return {Kind::SignedOut, 0, QStringLiteral("Please sign in again.")}; }
    static APIClientError offline()
    {
        return {Kind::Offline, 0, kServiceUnreachablePlain};
    }
    Kind kind() const { return m_kind; }
    int status() const { return m_status; } // Server only; 0 when no HTTP reply came

private:
    APIClientError(Kind kind, int status, QString text) : UserError(std::move(text)), m_kind(kind), m_status(status) {}
    Kind m_kind;
    int m_status;
};

// The general client of meeting capture and the assistant: the caller completes a bare request (body, content type,
// longer time-out, extra headers), and send() adds the bearer token, renewing an expired session once.
class APIClient : public QObject {
    Q_OBJECT
public:
    struct Request {
        QNetworkRequest request; // address (empty when it does not resolve) and "X-Time-Zone" set by request()
        QByteArray method;
        HttpBody body; // bytes, or streamed from disk while it is sent
        std::chrono::milliseconds timeout{std::chrono::seconds(60)};

        void setBody(QByteArray bytes, const QByteArray& contentType);
        void setHeader(const QByteArray& name, const QByteArray& value) { request.setRawHeader(name, value); }
    };

    APIClient(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, Clock& clock,
              SessionRefresher& refresher, QObject* parent = nullptr);

    // A request for `path` (beginning with "/") with the method, a 60-second time-out and "X-Time-Zone".
    Request request(const QString& path, const QByteArray& method) const;
    // The 2xx body; throws APIClientError. A 401 renews the session and resends once.
    QCoro::Task<QByteArray> send(Request request, bool retry = true);

private:
    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    Clock& m_clock;
    SessionRefresher& m_refresher;    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};
