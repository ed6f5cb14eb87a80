/*
 * An HTTP/1.1 server that answers from handlers installed at run time and keeps a record of what
 * it received. Bytes go from onReadyRead(), which parses whole requests out of a per-connection
 * buffer, to handle(), which runs the matching handler at once, then to replyReady(), which holds
 * a finished reply until the earlier ones on that connection are out, and last to respond(), which
 * writes it. An upgrade leaves this path before its bytes are read and goes to the
 * QWebSocketServer. Delayed work can outlive the socket, which is therefore held in a QPointer.
 */
#include "StandIn.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <optional>

namespace standin {

namespace {

// Codes without an entry go out with the word "Status"; clients act on the number, so a route may
// answer a code not listed here.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

constexpr qsizetype maxHeaderBytes = 64 * 1024;
constexpr char kPingPath[] = "/_standin/ping";

} // namespace

// ---- Request ----

QByteArray Request::path() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QUrlQuery Request::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(q + 1)));
}

QByteArray Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool Request::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// With the brackets added, "5" parses as [5] and gives 5, an empty body gives an empty array and
// "1,2" an array of two; the size test turns both of those into Undefined.
QJsonValue Request::json() const
{
    QJsonParseError error{};
    // Wrap so top-level scalars parse too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

QList<QByteArray> Request::pathSegments() const
{
    QList<QByteArray> parts = path().split('/');
    if (!parts.isEmpty() && parts.constFirst().isEmpty())
        parts.removeFirst();
    return parts;
}

// ---- Reply ----

Reply Reply::json(const QJsonValue& value, int status)
{
    Reply r;
    r.status = status;
    r.headers.append(Header("Content-Type", "application/json"));
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // QJsonDocument holds an object or an array, so a scalar is written inside an array and
        // the brackets are cut off: true becomes [true], 6 bytes, and the middle 4 are the body.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

Reply Reply::text(const QByteArray& body, int status, const QByteArray& contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.headers.append(Header("Content-Type", contentType));
    return r;
}

Reply Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::detail(int status, const QString& detail)
{
    return json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

Reply& Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append(Header(name, value));
    return *this;
}

Reply& Reply::after(int ms)
{
    delayMs = ms;
    return *this;
}

Reply& Reply::framed(Framing how)
{
    framing = how;
    return *this;
}

// ---- StandIn ----

struct StandIn::Connection {
    struct Pending {
        quint64 sequence = 0;
        Request request;
        bool keepAlive = true;
        std::optional<Reply> reply; // set once the route's delay has passed
    };
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    QList<Pending> pending; // requests still to answer, in the order they arrived
    quint64 nextSequence = 0;
    bool ended = false; // a reply closed the connection: later requests on it get no answer
};

// Both servers are children of this object. The HTTP server does the listening; the WebSocket
// server is never told to listen and gets its sockets from tryUpgrade(). The metatypes are
// registered so that the signals' arguments can pass through queued connections and signal spies.
StandIn::StandIn(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)),
      m_wsServer(new QWebSocketServer(QStringLiteral("boardlyn-standin"), QWebSocketServer::NonSecureMode, this))
{
    qRegisterMetaType<QWebSocket*>();
    qRegisterMetaType<standin::Request>();
    connect(m_server, &QTcpServer::newConnection, this, &StandIn::onNewConnection);
    connect(m_wsServer, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* ws = m_wsServer->nextPendingConnection()) {
            ws->setParent(this);
            m_sockets.append(ws);
            // The handshake was recorded when the upgrade arrived; hand it over with the socket.
            Request handshake;
            // Searched from the newest back, so after a second upgrade on the same path the later
            // handshake is found and not the earlier one. With no match, as after clearRequests(),
            // an empty Request is handed over.
            for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
                if (it->header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
                    it->path() == ws->requestUrl().path(QUrl::FullyEncoded).toUtf8()) {
                    handshake = *it;
                    break;
                }
            }
            Q_EMIT webSocketConnected(ws, handshake);
            Q_EMIT replySent(handshake, 101);
        }
    });
    installBuiltInRoutes();
}

// Defined here because QElapsedTimer is only forward-declared in the header, and the unique_ptr to
// it needs the full type to delete it.
StandIn::~StandIn() = default;

// False when listening fails, for example on a port in use. With port 0 the system picks a free
// one, so port() and baseUrl() tell the real address only after this call.
bool StandIn::start(quint16 port, const QHostAddress& address)
{
    return m_server->listen(address, port);
}

quint16 StandIn::port() const
{
    return m_server->serverPort();
}

QUrl StandIn::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_server->serverAddress().toString());
    url.setPort(port());
    return url;
}

void StandIn::route(const QByteArray& method, const QString& pattern, Handler handler)
{
    // Newer routes win over older ones for the same request, so a test can override a seeded route.
    m_routes.prepend({method.toUpper(), pattern, std::move(handler), -1});
}

void StandIn::script(const QByteArray& method, const QString& pattern, Reply reply, int times)
{
    script(method, pattern, [reply](const Request&) { return reply; }, times);
}

// Appended, so scripts for the same request are used in the order they were added. `times` is
// counted down in findHandler(); a value of 0 or less is not counted down and lasts until
// clearScripts().
void StandIn::script(const QByteArray& method, const QString& pattern, Handler handler, int times)
{
    m_scripts.append({method.toUpper(), pattern, std::move(handler), times});
}

void StandIn::clearScripts()
{
    m_scripts.clear();
}

// Goes in as a script so that it comes before the routes and is used up after `times` requests.
// The route is looked up when the request comes, so one installed after this call still counts,
// and its own delay is replaced by `ms`.
void StandIn::answerLate(const QByteArray& method, const QString& pattern, int ms, int times)
{
    script(
        method, pattern,
        [this, ms](const Request& request) {
            for (const Route& r : std::as_const(m_routes))
                if (r.method == request.method && matches(r.pattern, request.path()))
                    return r.handler(request).after(ms);
            return Reply::detail(404, QStringLiteral("Not Found")).after(ms);
        },
        times);
}

QList<Request> StandIn::requests(const QByteArray& method, const QString& pattern) const
{
    QList<Request> out;
    for (const auto& r : m_requests)
        if ((method.isEmpty() || r.method == method.toUpper()) && matches(pattern, r.path()))
            out.append(r);
    return out;
}

QUrl StandIn::presignedPutUrl(const QString& key) const
{
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/_presigned/") + key);
    url.setQuery(QStringLiteral("X-Signature=standin"));
    return url;
}

// Starts again from an empty budget. Connections accepted while the rate was 0 keep their
// unlimited read buffer, so set the rate before clients connect if they are to feel the
// back-pressure.
void StandIn::setReadRate(qint64 bytesPerSecond)
{
    m_readRate = qMax<qint64>(0, bytesPerSecond);
    m_clock = std::make_unique<QElapsedTimer>();
    m_clock->start();
    m_budgetAt = 0;
    m_readBudget = 0;
}

// Needs m_clock, which setReadRate() creates. The budget grows with the time since the last call
// and is divided by the connections waiting, this one included. At 100,000 bytes per second the
// cap is 500 bytes; 2 ms after an empty budget it holds 200, so with two connections sharing, this
// one gets at most 100.
qint64 StandIn::takeReadBudget(const Connection* connection, qint64 wanted)
{
    const qint64 now = m_clock->elapsed();
    // At most a few milliseconds' worth saved up (a byte at the least), so a pause is not made up for by a burst.
    const double cap = qMax(1.0, double(m_readRate) / 200.0);
    m_readBudget = qMin(cap, m_readBudget + double(now - m_budgetAt) * double(m_readRate) / 1000.0);
    m_budgetAt = now;
    const qsizetype sharing = m_waitingForBudget.size() + (m_waitingForBudget.contains(connection) ? 0 : 1);
    // A share below one byte would be none for ever once enough connections wait: each asking takes a byte while
    // the budget holds one.
    const qint64 share = qint64(m_readBudget / double(sharing));
    const qint64 granted = qMin<qint64>(wanted, m_readBudget >= 1.0 ? qMax<qint64>(1, share) : 0);
    m_readBudget -= double(granted);
    return granted;
}

void StandIn::setWebSocketSubprotocols(const QStringList& protocols)
{
    m_wsServer->setSupportedSubprotocols(protocols);
}

bool StandIn::matches(const QString& pattern, const QByteArray& path)
{
    const QList<QByteArray> want = pattern.toUtf8().split('/');
    const QList<QByteArray> have = path.split('/');
    qsizetype i = 0;
    for (; i < want.size(); ++i) {
        if (want.at(i) == "**")
            return i == want.size() - 1;
        if (i >= have.size())
            return false;
        if (want.at(i) == "*") {
            if (have.at(i).isEmpty())
                return false;
            continue;
        }
        if (want.at(i) != have.at(i))
            return false;
    }
    return i == have.size();
}

void StandIn::installBuiltInRoutes()
{
    // The key is the rest of the path as it was sent, so one that needed percent-encoding is
    // stored, and asked for with uploaded(), in its encoded form: "a b" becomes "a%20b". A second
    // PUT to the same key replaces the first. The ETag is the body's MD5 in hex, inside the double
    // quotes an entity tag has.
    route("PUT", QStringLiteral("/_presigned/**"), [this](const Request& request) {
        const QString key = QString::fromUtf8(request.path().mid(int(qstrlen("/_presigned/"))));
        m_uploads.insert(key, request.body);
        const QByteArray etag = '"' + QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex() + '"';
        return Reply::empty(200).withHeader("ETag", etag);
    });
}

// Scripts come before routes, and the lookup itself lowers the count of the script it picks, so
// call it once per request. An empty handler means no match, which handle() answers with 404.
Handler StandIn::findHandler(const Request& request)
{
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        Route& s = m_scripts[i];
        if (s.method == request.method && matches(s.pattern, request.path())) {
            // Copied before the script may be removed: `s` refers into the list and is no longer
            // valid after removeAt().
            Handler h = s.handler;
            if (s.remaining > 0 && --s.remaining == 0)
                m_scripts.removeAt(i);
            return h;
        }
    }
    for (const Route& r : std::as_const(m_routes))
        if (r.method == request.method && matches(r.pattern, request.path()))
            return r.handler;
    return {};
}

void StandIn::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // The read slot owns the Connection and the socket holds the slot; the Connection points
        // back through a QPointer, so no cycle keeps either alive.
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        // The buffer must stay larger than maxHeaderBytes + 4, the amount onReadyRead() peeks at,
        // or a long head could not be seen whole.
        if (m_readRate > 0)
            socket->setReadBufferSize(256 * 1024); // what is not read stays in the kernel and slows the sender
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Works on peeked bytes and reads none of them, because QWebSocketServer has to read the handshake
// from the socket itself. False means an ordinary request, left for onReadyRead() to parse. The
// header is looked for in lower case and with one space after the colon.
bool StandIn::tryUpgrade(Connection* connection, const QByteArray& head)
{
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray lower = head.left(end).toLower();
    if (!lower.contains("\r\nupgrade: websocket"))
        return false;
    Request handshake;
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> first = lines.constFirst().trimmed().split(' ');
    handshake.method = first.value(0);
    handshake.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            handshake.headers.append(Header(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    m_requests.append(handshake);
    Q_EMIT requestReceived(handshake);
    QTcpSocket* socket = connection->socket;
    // Drops the read slot, so that the bytes that follow are left for the WebSocket. The socket
    // pointer was copied before, since that slot holds a share of the Connection.
    socket->disconnect(this);
    // The WebSocket owns the connection from here: it must not be deleted under it when the peer goes away.
    QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_wsServer->handleConnection(socket);
    return true;
}

// Runs on readyRead and again from the budget timer. What has been read is collected in the
// buffer, and a request is parsed from its start each time until it is whole; an incomplete one
// leaves the buffer as it was.
void StandIn::onReadyRead(const std::shared_ptr<Connection>& connection)
{
    QTcpSocket* socket = connection->socket;
    if (!socket || connection->ended) {
        m_waitingForBudget.remove(connection.get());
        return;
    }
    if (connection->buffer.isEmpty()) {
        // A head still arriving stays unread in the socket, so that an upgrade reaches QWebSocketServer whole.
        const QByteArray head = socket->peek(maxHeaderBytes + 4);
        if (!head.contains("\r\n\r\n")) {
            if (head.size() > maxHeaderBytes)
                socket->abort();
            return;
        }
        if (tryUpgrade(connection.get(), head))
            return;
    }
    if (m_readRate > 0) {
        const qint64 available = socket->bytesAvailable();
        const qint64 granted = takeReadBudget(connection.get(), available);
        connection->buffer += socket->read(granted);
        if (granted < available) {
            m_waitingForBudget.insert(connection.get());
            // The rest is read when the budget has grown again.
            const std::weak_ptr<Connection> later = connection;
            // A key for the set, never dereferenced: it removes the entry when the Connection is
            // gone by the time the timer fires.
            const Connection* waiting = connection.get();
            QTimer::singleShot(1, this, [this, later, waiting] {
                if (const std::shared_ptr<Connection> again = later.lock())
                    onReadyRead(again);
                else
                    m_waitingForBudget.remove(waiting);
            });
        } else {
            m_waitingForBudget.remove(connection.get());
        }
    } else {
        connection->buffer += socket->readAll();
    }
    for (;;) {
        QByteArray& buf = connection->buffer;
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buf.size() > maxHeaderBytes)
                socket->abort();
            return;
        }
        Request request;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        const QList<QByteArray> first = lines.constFirst().trimmed().split(' ');
        request.method = first.value(0).toUpper();
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines.at(i);
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append(Header(line.left(colon), line.mid(colon + 1).trimmed()));
        }
        qsizetype consumed = end + 4;
        if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
            qsizetype pos = consumed;
            bool complete = false;
            QByteArray body;
            for (;;) {
                const qsizetype lineEnd = buf.indexOf("\r\n", pos);
                if (lineEnd < 0)
                    break;
                bool ok = false;
                // The size is hexadecimal and what follows a ";" is an extension to skip: "1a;x=y"
                // means 26 bytes.
                const qsizetype size = buf.mid(pos, lineEnd - pos).split(';').constFirst().trimmed().toLongLong(&ok, 16);
                if (!ok) {
                    socket->abort();
                    return;
                }
                // The size line, the data and both line ends must be there: for a chunk "hello" of
                // size 5 the first line ends at 1, so 1 + 2 + 5 + 2 = 10 bytes are needed.
                if (buf.size() < lineEnd + 2 + size + 2)
                    break;
                if (size == 0) {
                    pos = lineEnd + 4;
                    complete = true;
                    break;
                }
                body += buf.mid(lineEnd + 2, size);
                pos = lineEnd + 2 + size + 2;
            }
            if (!complete)
                return;
            request.body = body;
            consumed = pos;
        } else {
            // A missing header reads as 0, so a request without one has an empty body and ends at
            // its blank line.
            const qsizetype length = request.header("Content-Length").toLongLong();
            if (buf.size() < consumed + length)
                return;
            request.body = buf.mid(consumed, length);
            consumed += length;
        }
        // Taken out before the handler runs, so that the loop, or a read set off from inside a
        // slot, starts at the next request.
        buf.remove(0, consumed);
        handle(connection, std::move(request));
        if (connection->ended || !connection->socket ||
            connection->socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// Runs the route now even when the reply is to go out late, so effects on shared data follow the
// order of arrival and only the sending is delayed. The signal comes before the lookup, so a
// directly connected slot can still add a script for this request.
void StandIn::handle(const std::shared_ptr<Connection>& connection, Request request)
{
    // A test's ping proves that earlier replies were handled; it is neither recorded nor signalled.
    const bool ping = request.path() == kPingPath;
    if (!ping) {
        m_requests.append(request);
        Q_EMIT requestReceived(request);
    }
    const Handler handler = ping ? Handler() : findHandler(request);
    const Reply reply = ping ? Reply::empty(204)
        : handler           ? handler(request)
                            : Reply::detail(404, QStringLiteral("Not Found"));
    const quint64 sequence = connection->nextSequence++;
    const bool keepAlive = request.header("Connection").toLower() != "close";
    connection->pending.append({sequence, std::move(request), keepAlive, std::nullopt});
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this,
                           [this, connection, sequence, reply] { replyReady(connection, sequence, reply); });
    else
        replyReady(connection, sequence, reply);
}

// With request 0 delayed by 200 ms and request 1 ready at once, the first call stores reply 1 and
// sends nothing, as 0 is at the front; the second sends both. A reply that comes after the
// connection has ended finds no entry and is dropped.
void StandIn::replyReady(const std::shared_ptr<Connection>& connection, quint64 sequence, const Reply& reply)
{
    for (auto& pending : connection->pending) {
        if (pending.sequence == sequence) {
            pending.reply = reply;
            break;
        }
    }
    // Pipelined requests are answered in the order they came: a ready reply waits for every earlier one.
    while (!connection->ended && !connection->pending.isEmpty() && connection->pending.constFirst().reply) {
        const Connection::Pending next = connection->pending.takeFirst();
        if (!respond(connection->socket, next.request, *next.reply, next.keepAlive)) {
            connection->ended = true;
            connection->pending.clear();
        }
    }
}

// Returns whether the connection can carry another reply; false makes replyReady() end it. A
// streamed reply returns false while its later chunks may still be waiting for their timers, so no
// other reply can be mixed into the stream.
bool StandIn::respond(QPointer<QTcpSocket> socket, const Request& request, const Reply& reply, bool keepAlive)
{
    if (!socket)
        return false;
    const bool ping = request.path() == kPingPath;
    if (reply.drop) {
        socket->abort();
        Q_EMIT replySent(request, 0);
        return false;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (reply.stream.isEmpty()) {
        QByteArray body = reply.body;
        switch (reply.framing) {
        case Reply::Framing::Length:
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            break;
        case Reply::Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            // A body "hello" goes out as one chunk of size 5 and then the closing 0. An empty body
            // must skip the first part, since a chunk of size 0 is itself the end.
            body = (body.isEmpty() ? QByteArray() : QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n")
                + "0\r\n\r\n";
            break;
        case Reply::Framing::None:
            body.clear();
            break;
        }
        if (!keepAlive)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n" + body);
        if (!keepAlive)
            socket->disconnectFromHost();
        if (!ping)
            Q_EMIT replySent(request, reply.status);
        return keepAlive;
    }
    // A stream that is to break off declares a length it never delivers (a cut chunked body is not always reported
    // by the client); a whole stream goes out as HTTP chunks.
    const bool chunked = !reply.closeMidStream;
    if (chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        // The extra 1024 bytes are what the client waits for in vain: chunks of 10 bytes in total
        // are announced as 1034.
        qsizetype total = 0;
        for (const auto& c : reply.stream)
            total += c.bytes.size();
        head += "Content-Length: " + QByteArray::number(total + 1024) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->flush();
    // Each chunk goes out after its own pause, one HTTP chunk per test chunk.
    auto chunks = std::make_shared<QList<Reply::Chunk>>(reply.stream);
    const bool closeMid = reply.closeMidStream;
    const int status = reply.status;
    // The step holds itself only weakly; a pending chunk's timer holds it strongly, so a client that went away
    // ends the chain without a reference cycle.
    auto next = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> step = next;
    *next = [this, socket, chunks, closeMid, chunked, step, request, status]() {
        if (!socket)
            return;
        if (chunks->isEmpty()) {
            if (closeMid) {
                // A close (not a reset) lets every byte already written arrive first.
                socket->disconnectFromHost();
            }
            else {
                socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
            }
            Q_EMIT replySent(request, status);
            return;
        }
        // Locked before the chunk is scheduled: once respond() has returned, the copy held by
        // `send` is what keeps the step alive.
        const std::shared_ptr<std::function<void()>> again = step.lock();
        const Reply::Chunk chunk = chunks->takeFirst();
        auto send = [socket, chunk, chunked, again] {
            if (!socket)
                return;
            // An empty chunk is a pause alone. Written as an HTTP chunk, its size line would read
            // 0 and end the body early.
            if (!chunked)
                socket->write(chunk.bytes);
            else if (!chunk.bytes.isEmpty())
                socket->write(QByteArray::number(chunk.bytes.size(), 16) + "\r\n" + chunk.bytes + "\r\n");
            socket->flush();
            if (again && *again)
                (*again)();
        };
        if (chunk.delayMs > 0)
            QTimer::singleShot(chunk.delayMs, this, send);
        else
            send();
    };
    (*next)();
    return false;
}

} // namespace standin
