#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QElapsedTimer;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace standin {

using Header = QPair<QByteArray, QByteArray>;

// One request as it reached the stand-in, byte for byte.
struct Request {
    QByteArray method;
    QByteArray target; // path with query, exactly as sent (percent-encoding kept)
    QList<Header> headers;
    QByteArray body;

    QByteArray path() const;  // target without the query
    QUrlQuery query() const;
    QByteArray header(const QByteArray& name) const; // first match, case-insensitive
    bool hasHeader(const QByteArray& name) const;
    QJsonValue json() const; // the body as JSON (Undefined when it is not JSON)
    QList<QByteArray> pathSegments() const; // path split at "/", still encoded
};

// What a route answers. Besides status, headers and body, a reply can wait before answering, drop the connection
// after the route has applied its effect, or stream its body in timed chunks (chunked transfer encoding) and close
// mid-stream.
struct Reply {
    struct Chunk {
        QByteArray bytes;
        int delayMs = 0; // pause before this chunk
    };
    int status = 200;
    QList<Header> headers;
    QByteArray body;
    int delayMs = 0;
    bool drop = false;
    QList<Chunk> stream;          // non-empty: a streamed reply; body is ignored
    bool closeMidStream = false;  // break the stream off: the connection closes before the body is complete
    // How a whole reply's body is framed on a connection that stays open: its length (the default), HTTP chunks, or
    // nothing at all (valid only where no body may follow, as after a 204).
    enum class Framing { Length, Chunked, None };
    Framing framing = Framing::Length;

    static Reply json(const QJsonValue& value, int status = 200);
    static Reply text(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain");
    static Reply empty(int status = 204);
    static Reply detail(int status, const QString& detail); // {"detail": detail}
    Reply& withHeader(const QByteArray& name, const QByteArray& value);
    Reply& after(int ms);
    Reply& framed(Framing how);
};

using Handler = std::function<Reply(const Request&)>;

// The local stand-in of the Boardlyn service. Tests start one in-process on 127.0.0.1, port 0; `boardlyn-standin`
// runs one with the demo data. Routes match a method and a path pattern of "/"-separated segments where "*" is any
// one segment and a trailing "**" any rest. Scripted replies (script()) are used before routes, first in first out.
// Requests pipelined on one connection are answered in the order they came. GET /_standin/ping answers 204 and is
// neither recorded nor signalled: a test sends it to know that every earlier reply has been handled.
class StandIn : public QObject {
    Q_OBJECT
public:
    explicit StandIn(QObject* parent = nullptr);
    ~StandIn() override;

    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:<port>

    void route(const QByteArray& method, const QString& pattern, Handler handler);
    void script(const QByteArray& method, const QString& pattern, Reply reply, int times = 1);
    void script(const QByteArray& method, const QString& pattern, Handler handler, int times = 1);
    void clearScripts();
    // The next `times` requests the route answers (not a script) get its own reply, read and applied on arrival as
    // a server does, sent `ms` later: a reply that comes back after later requests' replies.
    void answerLate(const QByteArray& method, const QString& pattern, int ms, int times = 1);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QByteArray& method, const QString& pattern) const;
    int count(const QByteArray& method, const QString& pattern) const { return requests(method, pattern).size(); }
    const Request& last() const { return m_requests.constLast(); }
    void clearRequests() { m_requests.clear(); }

    // An address the client can PUT bytes to, like a pre-signed storage URL; each PUT answers with an ETag.
    QUrl presignedPutUrl(const QString& key) const;
    QByteArray uploaded(const QString& key) const { return m_uploads.value(key); }
    // Scripted faults for pre-signed PUTs go through script("PUT", "/_presigned/<key>", …).

    // WebSocket upgrades: the subprotocols the stand-in accepts (it answers with the first one offered that it knows).
    void setWebSocketSubprotocols(const QStringList& protocols);
    QList<QPointer<QWebSocket>> webSockets() const { return m_sockets; }

    static bool matches(const QString& pattern, const QByteArray& path);

    // Reads request bytes at no more than `bytesPerSecond` across all connections, as a real peer's disk or network
    // would; the clients feel it as TCP back-pressure. The connections waiting share it as they share a link: a large
    // body being read does not hold back a small request sent beside it. 0 (the default): as fast as they arrive.
    void setReadRate(qint64 bytesPerSecond);

    // Shared data the service routes read and write (accounts, companies, …), keyed by the route family.
    QHash<QString, QJsonValue>& data() { return m_data; }

Q_SIGNALS:
    // A whole request arrived and was recorded (before its route runs).
    void requestReceived(const standin::Request& request);
    // The reply to `request` went out in full: `status` is its status (101 for an accepted WebSocket upgrade), or 0
    // when the route dropped the connection instead. Replies on one connection go out in request order.
    void replySent(const standin::Request& request, int status);
    // A WebSocket upgrade was accepted; `handshake` holds its request, including Sec-WebSocket-Protocol.
    void webSocketConnected(QWebSocket* socket, const standin::Request& handshake);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
        int remaining = -1; // -1: always
    };
    struct Connection;

    void onNewConnection();
    void onReadyRead(const std::shared_ptr<Connection>& connection);
    bool tryUpgrade(Connection* connection, const QByteArray& head);
    void handle(const std::shared_ptr<Connection>& connection, Request request);
    void replyReady(const std::shared_ptr<Connection>& connection, quint64 sequence, const Reply& reply);
    bool respond(QPointer<QTcpSocket> socket, const Request& request, const Reply& reply, bool keepAlive);
    Handler findHandler(const Request& request);
    void installBuiltInRoutes();

    QTcpServer* m_server = nullptr;
    QWebSocketServer* m_wsServer = nullptr;
    QList<Route> m_scripts;
    QList<Route> m_routes;
    QList<Request> m_requests;
    QHash<QString, QByteArray> m_uploads;
    QHash<QString, QJsonValue> m_data;
    QHash<QTcpSocket*, Request> m_pendingHandshakes;
    QList<QPointer<QWebSocket>> m_sockets;
    qint64 m_readRate = 0;
    double m_readBudget = 0; // bytes that may be read now
    qint64 m_budgetAt = 0;   // when the budget was last topped up, in ms of m_clock
    std::unique_ptr<QElapsedTimer> m_clock;
    QSet<const Connection*> m_waitingForBudget; // connections with bytes left to read
    // What `connection` may read now of the `wanted` bytes: its share of the budget.
    qint64 takeReadBudget(const Connection* connection, qint64 wanted);
};

} // namespace standin

Q_DECLARE_METATYPE(standin::Request)
