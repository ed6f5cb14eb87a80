/*
 * Checks the test server itself: how it records requests, picks replies, delays, streams or drops
 * them, upgrades to WebSocket and splits a connection's bytes into requests. A test sets up
 * replies with script or route, sends requests through Qt's network client, and then compares the
 * answer with what the server recorded or signalled. Where the placing of bytes on the wire
 * matters, a raw socket replaces that client, and completeReplies parses what it gathered. Client
 * and server run on the test's event loop, so the waits are also what lets the server work.
 */
#include "FormParts.h"
#include "StandIn.h"
#include "TestRegistry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>
#include <memory>

using namespace standin;

namespace {
// Waits for a reply to finish and hands it back owned.
std::unique_ptr<QNetworkReply> wait(QNetworkReply* reply, int timeoutMs = 5000)
{
    // Takes ownership before waiting, so the reply is freed however the caller's test ends. After
    // a timeout it is returned unfinished, and the caller sees that in its status or content. The
    // check for an already finished reply avoids waiting for a signal that will not come again.
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(timeoutMs);
    return owned;
}

// Gives 0 when no status line was received, which is how the test of a dropped connection
// recognises that no answer came.
int status(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// One reply parsed from raw bytes, with only the parts the tests compare.
struct RawReply {
    int status = 0;
    QByteArray body;
};

// The whole replies at the start of `bytes`, read as HTTP/1.1 with a Content-Length (the stand-in's plain replies).
QList<RawReply> completeReplies(const QByteArray& bytes)
{
    // Parses from the start on each call and keeps no state, so it can be polled while bytes are
    // still arriving. A reply whose head or body is incomplete is left out until a later call
    // finds the rest.
    QList<RawReply> out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", pos);
        if (end < 0)
            return out;
        const QList<QByteArray> lines = bytes.mid(pos, end - pos).split('\n');
        RawReply reply;
        // From "HTTP/1.1 201 Created" the second word is taken, giving 201.
        reply.status = lines.constFirst().split(' ').value(1).toInt();
        // Stays 0 for a reply without a Content-Length, so the next reply is then expected
        // directly after the blank line.
        qsizetype length = 0;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        // The four bytes are the blank line that ends the head. If the head ends at 60 and the
        // length is 5, the reply needs 60 + 4 + 5 = 69 bytes, and the next one begins at 69.
        if (bytes.size() < end + 4 + length)
            return out;
        reply.body = bytes.mid(end + 4, length);
        out.append(reply);
        pos = end + 4 + length;
    }
}

// A raw connection to the stand-in that gathers every byte it answers.
struct RawClient {
    QTcpSocket socket;
    QByteArray received;

    explicit RawClient(quint16 port)
    {
        // Connected before the connection is opened, so no bytes can arrive unnoticed. The lambda
        // writes into this object, which therefore has to stay where it was created.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // The operating system can complete the connection before the server has accepted it, so a
    // true result does not mean that the server already has a socket for it. Tests that need one
    // poll serverSide.
    bool connected() { return socket.state() == QAbstractSocket::ConnectedState || socket.waitForConnected(5000); }
};

// The stand-in's side of the one open connection.
QTcpSocket* serverSide(StandIn* server)
{
    // Relies on the server keeping accepted sockets among its child objects. With none yet, or
    // with more than one, the result is null, so it suits only tests with a single connection and
    // must be polled after connecting.
    const QList<QTcpSocket*> sockets = server->findChildren<QTcpSocket*>();
    return sockets.size() == 1 ? sockets.constFirst() : nullptr;
}
} // namespace

// Runs each test against its own server, created in init and removed in cleanup, so recorded
// requests, scripts and routes do not carry over.
class StandInTest : public QObject {
    Q_OBJECT
    StandIn* server = nullptr;
    QNetworkAccessManager* nam = nullptr;

    // Joined as text so that escapes such as %2F reach the server exactly as a test wrote them.
    QUrl url(const QString& pathAndQuery) const { return QUrl(server->baseUrl().toString() + pathAndQuery); }

private Q_SLOTS:
    void init()
    {
        server = new StandIn(this);
        QVERIFY(server->start());
        // The port has to be the one actually bound, since the raw clients connect to it and write
        // it into their Host headers.
        QVERIFY(server->port() != 0);
        nam = new QNetworkAccessManager(this);
    }
    void cleanup()
    {
        // The client is deleted first, which ends its replies and connections while the server is
        // still there.
        delete nam;
        delete server;
    }

    void formPartsReadEachPart_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName"); // empty: no file name
        // The two file rows differ only in the order of the parameters. Looking for name= without
        // regard to where a parameter begins could find it inside filename= when that comes first.
        QTest::newRow("name first") << QByteArray(R"(form-data; name="file"; filename="a.docx")") << "file"
                                    << "a.docx";
        QTest::newRow("file name first") << QByteArray(R"(form-data; filename="a.docx"; name="file")") << "file"
                                         << "a.docx";
        QTest::newRow("no file") << QByteArray(R"(form-data; name="is_default")") << "is_default" << QString();
    }
    void formPartsReadEachPart()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        Request request;
        request.headers.append(Header("Content-Type", "multipart/form-data; boundary=XyZ"));
        // The second part has a line break within its content. The break before a delimiter
        // belongs to the delimiter, while the one between the two lines is data, so the expected
        // bytes keep the inner break and lose the last.
        request.body = "--XyZ\r\nContent-Disposition: " + disposition
            + "\r\nContent-Type: text/plain\r\n\r\nfirst\r\n--XyZ\r\nContent-Disposition: form-data; "
              "name=\"second\"\r\n\r\nline 1\r\nline 2\r\n--XyZ--\r\n";
        const std::optional<QList<FormPart>> parts = formParts(request);
        QVERIFY(parts);
        QCOMPARE(parts->size(), 2);
        QCOMPARE(parts->at(0).name, name);
        QCOMPARE(parts->at(0).fileName.value_or(QString()), fileName);
        // Tells a part without a file name from one with an empty name, which value_or in the
        // check before would make look the same.
        QCOMPARE(parts->at(0).fileName.has_value(), !fileName.isEmpty());
        QCOMPARE(parts->at(0).type, QByteArray("text/plain"));
        QCOMPARE(parts->at(0).bytes, QByteArray("first"));
        QCOMPARE(parts->at(1).name, QStringLiteral("second"));
        QCOMPARE(parts->at(1).bytes, QByteArray("line 1\r\nline 2"));

        // A body cut before its closing delimiter has no parts.
        request.body.chop(QByteArray("\r\n--XyZ--\r\n").size());
        // The first part is still complete in the shortened body, but the result must be empty as
        // a whole rather than a list of the parts that could be read.
        QVERIFY(!formParts(request));
    }

    void recordsHeadersAndBodyExactly()
    {
        // The star stands for the company id, which is sent below as c%2F1. The script applies
        // only if the encoded slash does not split that id in two.
        server->script("POST", QStringLiteral("/pelmar/companies/*/people"), Reply::json(QJsonObject{{"id", "p1"}}, 201));
        QNetworkRequest request(url(QStringLiteral("/pelmar/companies/c%2F1/people?q=a%2Bb%26c&x=1")));
        request.setRawHeader("Authorization", "Bearer tok\xc3\xa9n");
        request.setRawHeader("X-Book", "owner-7");
        request.setRawHeader("Content-Type", "application/json");
        // The length is given because the zero byte in the middle would otherwise end the string.
        // It is 30 bytes of JSON, with the last letter of the name taking two, plus 2 for the line
        // break, 1 for the zero byte and 4 for tail: 37.
        const QByteArray body("{\"full_name\":\"Zo\xc3\xab\",\"n\":[1,2]}\r\n\x00tail", 37);
        auto reply = wait(nam->post(request, body));

        QCOMPARE(status(*reply), 201);
        QCOMPARE(reply->readAll(), QByteArray("{\"id\":\"p1\"}"));
        QCOMPARE(server->requests().size(), 1);
        const Request& seen = server->last();
        QCOMPARE(seen.method, QByteArray("POST"));
        // The target must be recorded undecoded. With %2B and %26 decoded, the query could no
        // longer be told apart from one with a real plus sign and an extra parameter.
        QCOMPARE(seen.target, QByteArray("/pelmar/companies/c%2F1/people?q=a%2Bb%26c&x=1"));
        QCOMPARE(seen.path(), QByteArray("/pelmar/companies/c%2F1/people"));
        // The segments are pelmar, companies, c%2F1 and people. Decoding before splitting would
        // give five.
        QCOMPARE(seen.pathSegments().size(), 4);
        // Asked for in lower case though it was sent capitalised, since header names do not depend
        // on case.
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer tok\xc3\xa9n"));
        QCOMPARE(seen.header("X-Book"), QByteArray("owner-7"));
        QCOMPARE(seen.body, body);
    }

    void routePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("matches");
        // The rows fix the pattern language: one star matches exactly one non-empty segment, two
        // stars match the rest of the path, and a pattern without stars must match completely.
        // Splitting happens on the encoded path, so %2F does not separate segments.
        QTest::newRow("exact") << "/login" << QByteArray("/login") << true;
        QTest::newRow("exact, longer path") << "/login" << QByteArray("/login/x") << false;
        QTest::newRow("one segment") << "/history/*" << QByteArray("/history/abc") << true;
        QTest::newRow("star is one segment only") << "/history/*" << QByteArray("/history/a/b") << false;
        QTest::newRow("star needs a segment") << "/history/*" << QByteArray("/history/") << false;
        QTest::newRow("encoded slash stays one segment") << "/people/*" << QByteArray("/people/..%2Fcompanies%2FX") << true;
        QTest::newRow("rest") << "/pelmar/**" << QByteArray("/pelmar/a/b/c") << true;
        QTest::newRow("rest, other root") << "/pelmar/**" << QByteArray("/practice/a") << false;
    }
    void routePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, path);
        QFETCH(bool, matches);
        QCOMPARE(StandIn::matches(pattern, path), matches);
    }

    void scriptedRepliesComeFirstThenRoutes()
    {
        // The route is registered before the script, so the script's precedence cannot come from
        // the order of the calls. The script is good for two replies; the third request falls
        // through to the route.
        server->route("GET", QStringLiteral("/me"), [](const Request&) { return Reply::json(QJsonObject{{"n", 1}}); });
        server->script("GET", QStringLiteral("/me"), Reply::detail(503, QStringLiteral("Down for maintenance")), 2);
        QCOMPARE(status(*wait(nam->get(QNetworkRequest(url(QStringLiteral("/me")))))), 503);
        auto second = wait(nam->get(QNetworkRequest(url(QStringLiteral("/me")))));
        QCOMPARE(status(*second), 503);
        QCOMPARE(second->readAll(), QByteArray("{\"detail\":\"Down for maintenance\"}"));
        QCOMPARE(status(*wait(nam->get(QNetworkRequest(url(QStringLiteral("/me")))))), 200);
        QCOMPARE(status(*wait(nam->get(QNetworkRequest(url(QStringLiteral("/unknown")))))), 404);
        // Scripted and routed answers count alike, two plus one, and the request for the other
        // path is left out.
        QCOMPARE(server->count("GET", QStringLiteral("/me")), 3);
    }

    void delayIsObserved()
    {
        server->script("GET", QStringLiteral("/slow"), Reply::json(QJsonObject{}).after(300));
        // Started before the request is sent, so the measured time includes connecting. That can
        // only lengthen it, which is why just a lower bound is checked; 280 instead of 300 leaves
        // room for a timer that fires slightly early.
        QElapsedTimer timer;
        timer.start();
        auto reply = wait(nam->get(QNetworkRequest(url(QStringLiteral("/slow")))));
        QCOMPARE(status(*reply), 200);
        QVERIFY2(timer.elapsed() >= 280, qPrintable(QString::number(timer.elapsed())));
    }

    void droppedConnectionAfterApplying()
    {
        int applied = 0;
        server->route("POST", QStringLiteral("/pelmar/companies"), [&](const Request&) {
            ++applied; // the effect happens, the answer never arrives
            Reply r;
            r.drop = true;
            return r;
        });
        QNetworkRequest request(url(QStringLiteral("/pelmar/companies")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        auto reply = wait(nam->post(request, QByteArray("{}")));
        // Qt itself re-sends a request whose connection closed before any answer byte (even a POST), so the
        // route may apply more than once; callers must not add retries of their own on top.
        QVERIFY(applied >= 1);
        // No answer byte was sent, so there is no status to read and the helper gives 0.
        QCOMPARE(status(*reply), 0);
        QVERIFY(reply->error() == QNetworkReply::RemoteHostClosedError ||
                reply->error() == QNetworkReply::ConnectionRefusedError);
    }

    void rawStreamArrivesSplitAsScripted()
    {
        Reply r;
        r.headers.append(Header("Content-Type", "text/event-stream"));
        // The cuts fall at awkward places: the first piece ends inside a JSON number, so that 1
        // and 0 only become 10 once joined, and the third piece holds a comment as well as a whole
        // event.
        r.stream = {{"event: progress\ndata: {\"p\":1", 0},
                    {"0}\n\n", 150},
                    {": keep-alive\n\nevent: done\ndata: {}\n\n", 150}};
        server->script("POST", QStringLiteral("/generate-minutes/stream"), r);
        QNetworkReply* reply = nam->post(QNetworkRequest(url(QStringLiteral("/generate-minutes/stream"))), QByteArray("{}"));
        QList<QByteArray> pieces;
        // Each signal takes whatever is there, so a piece here equals a piece sent only while the
        // pauses keep them apart. Connecting before the event loop runs again means that the first
        // piece is not missed.
        connect(reply, &QIODevice::readyRead, this, [&] { pieces.append(reply->readAll()); });
        auto owned = wait(reply);
        QCOMPARE(owned->error(), QNetworkReply::NoError);
        QCOMPARE(pieces.join(), QByteArray("event: progress\ndata: {\"p\":10}\n\n: keep-alive\n\nevent: done\ndata: {}\n\n"));
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces.at(0), QByteArray("event: progress\ndata: {\"p\":1"));
    }

    void streamClosedMidwayIsAnError()
    {
        Reply r;
        r.stream = {{"event: chunk\ndata: {\"t\":\"half", 0}};
        // Ends the connection after the scripted piece without finishing the response, so the
        // client can tell a cut stream from a complete one.
        r.closeMidStream = true;
        server->script("POST", QStringLiteral("/generate-minutes/stream"), r);
        QNetworkReply* reply = nam->post(QNetworkRequest(url(QStringLiteral("/generate-minutes/stream"))), QByteArray("{}"));
        QByteArray got;
        connect(reply, &QIODevice::readyRead, this, [&] { got += reply->readAll(); });
        auto owned = wait(reply);
        // The bytes sent before the break are still delivered. A reader of such a stream has to
        // check the error as well, because the data alone does not show that it is unfinished.
        QCOMPARE(got, QByteArray("event: chunk\ndata: {\"t\":\"half"));
        QVERIFY(owned->error() != QNetworkReply::NoError);
    }

    void webSocketSeesOfferedSubprotocols()
    {
        // The server accepts only bearer, while the client offers a second value too. The
        // handshake must record both offers, but only bearer may be chosen.
        server->setWebSocketSubprotocols({QStringLiteral("bearer")});
        QSignalSpy connected(server, &StandIn::webSocketConnected);
        QWebSocket client;
        QWebSocketHandshakeOptions options;
        options.setSubprotocols({QStringLiteral("bearer"), QStringLiteral("session-token-123")});
        QUrl wsUrl = server->baseUrl();
        wsUrl.setScheme(QStringLiteral("ws"));
        wsUrl.setPath(QStringLiteral("/meetings/capture/s1/audio"));
        client.open(QNetworkRequest(wsUrl), options);
        QVERIFY(connected.wait(5000));
        // The signal carries the server's socket first and the handshake request second; the
        // socket is used further down to watch for frames.
        const auto handshake = connected.at(0).at(1).value<Request>();
        QCOMPARE(handshake.path(), QByteArray("/meetings/capture/s1/audio"));
        const QList<QByteArray> offered = handshake.header("Sec-WebSocket-Protocol").split(',');
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered.at(0).trimmed(), QByteArray("bearer"));
        QCOMPARE(offered.at(1).trimmed(), QByteArray("session-token-123"));
        // The server announces the connection when its side is ready, and the client may not have
        // read the handshake answer yet, so its state is polled.
        QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(client.subprotocol(), QStringLiteral("bearer"));

        // Frames reach the server side.
        auto* serverSide = connected.at(0).at(0).value<QWebSocket*>();
        QVERIFY(serverSide);
        // The spy has to exist before the message is sent, or the frame could arrive with nobody
        // counting it.
        QSignalSpy frames(serverSide, &QWebSocket::textMessageReceived);
        client.sendTextMessage(QStringLiteral("{\"audio\":\"AAAA\"}"));
        QVERIFY(frames.wait(5000));
        QCOMPARE(frames.at(0).at(0).toString(), QStringLiteral("{\"audio\":\"AAAA\"}"));
    }

    void presignedPutAnswersWithETag()
    {
        const QUrl target = server->presignedPutUrl(QStringLiteral("upload-1/part-3"));
        auto reply = wait(nam->put(QNetworkRequest(target), QByteArray("part bytes")));
        QCOMPARE(status(*reply), 200);
        // The expected tag is worked out here from the same bytes: the MD5 digest in hex, with the
        // quotation marks being part of the header's value.
        QCOMPARE(reply->rawHeader("ETag"), QByteArray("\"") +
                                              QCryptographicHash::hash("part bytes", QCryptographicHash::Md5).toHex() +
                                              "\"");
        QCOMPARE(server->uploaded(QStringLiteral("upload-1/part-3")), QByteArray("part bytes"));
    }

    void signalsEachRequestAndReply()
    {
        // Both spies are set before any request, so their counts can be compared at the end.
        QSignalSpy received(server, &StandIn::requestReceived);
        QSignalSpy sent(server, &StandIn::replySent);
        server->script("GET", QStringLiteral("/me"), Reply::detail(503, QStringLiteral("busy")).after(50));
        Reply dropped;
        dropped.drop = true;
        server->script("POST", QStringLiteral("/drop"), dropped, 5); // Qt sends a dropped request once more

        QNetworkReply* reply = nam->get(QNetworkRequest(url(QStringLiteral("/me?x=1"))));
        // Waits only for the arrival. The scripted delay keeps the answer back long enough to see
        // that the two signals are separate moments.
        QVERIFY(received.wait(5000));
        QCOMPARE(received.at(0).at(0).value<Request>().target, QByteArray("/me?x=1"));
        QCOMPARE(sent.size(), 0); // still waiting out its delay
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).value<Request>().target, QByteArray("/me?x=1"));
        QCOMPARE(sent.at(0).at(1).toInt(), 503);
        QCOMPARE(status(*wait(reply)), 503);

        QNetworkRequest drop(url(QStringLiteral("/drop")));
        drop.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        wait(nam->post(drop, QByteArray("{}")));
        // The dropped request adds at least one entry after the one for the 503, and more if Qt
        // sends it again; the five scripted drops cover those repeats.
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.at(1).at(0).value<Request>().path(), QByteArray("/drop"));
        // A dropped connection is still signalled as a reply, with status 0, which is what keeps
        // the two counts equal below.
        QCOMPARE(sent.at(1).at(1).toInt(), 0);
        QCOMPARE(received.size(), sent.size());
    }

    // The head of a request may arrive in several TCP segments: an upgrade still reaches the WebSocket server whole,
    // and a plain request is still answered once.
    void headArrivingInPieces_data()
    {
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<QList<int>>("cuts"); // offsets into the head where a new segment starts
        QTest::newRow("upgrade, cut in the request line") << true << QList<int>{5};
        QTest::newRow("upgrade, cut in the Upgrade header") << true << QList<int>{70};
        QTest::newRow("upgrade, last blank line alone") << true << QList<int>{-2};
        QTest::newRow("upgrade, three pieces") << true << QList<int>{20, 90, -1};
        QTest::newRow("plain, cut in a header") << false << QList<int>{30};
        // The last six bytes are the blank line and the four-byte body, so the first piece stops
        // just short of the end of the head.
        QTest::newRow("plain, blank line alone") << false << QList<int>{-6};
    }
    void headArrivingInPieces()
    {
        QFETCH(bool, upgrade);
        QFETCH(QList<int>, cuts);
        server->route("POST", QStringLiteral("/echo"), [](const Request& r) { return Reply::text(r.body); });
        QSignalSpy connectedSpy(server, &StandIn::webSocketConnected);
        QSignalSpy sent(server, &StandIn::replySent);
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(server->port()) + "\r\n";
        const QByteArray message = upgrade
            ? "GET /meetings/capture/s1/audio HTTP/1.1\r\n" + host +
                  "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"
            : "POST /echo HTTP/1.1\r\n" + host + "Content-Type: text/plain\r\nContent-Length: 4\r\n\r\nbody";

        RawClient client(server->port());
        QVERIFY(client.connected());
        qsizetype from = 0;
        for (int cut : cuts) {
            // Turns a cut into an absolute position. For the cuts 20, 90 and -1 the pieces end at
            // 20, at 90 and one byte before the end, and the write after the loop sends the final
            // line feed alone.
            const qsizetype to = cut < 0 ? message.size() + cut : cut;
            client.socket.write(message.mid(from, to - from));
            // The piece has reached the stand-in (which leaves an unfinished head unread) before the next leaves.
            QTRY_VERIFY(serverSide(server));
            // The number expected is the total sent so far, not the size of the last piece,
            // because the unfinished head stays in the socket's buffer. Waiting for it keeps the
            // pieces from being merged on their way.
            QTRY_COMPARE(serverSide(server)->bytesAvailable(), qint64(to));
            from = to;
        }
        client.socket.write(message.mid(from));

        QTRY_COMPARE(sent.size(), 1);
        // A head looked at several times must still be recorded as one request.
        QCOMPARE(server->requests().size(), 1);
        if (upgrade) {
            // A successful upgrade is signalled like any other reply, with status 101.
            QCOMPARE(sent.at(0).at(1).toInt(), 101);
            QCOMPARE(connectedSpy.size(), 1);
            QCOMPARE(connectedSpy.at(0).at(1).value<Request>().path(), QByteArray("/meetings/capture/s1/audio"));
            QTRY_VERIFY(client.received.contains("\r\n\r\n"));
            QVERIFY(client.received.startsWith("HTTP/1.1 101"));
            // The accept key of the key above, as the WebSocket handshake defines it.
            QVERIFY(client.received.contains("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
        } else {
            QTRY_COMPARE(completeReplies(client.received).size(), 1);
            QCOMPARE(completeReplies(client.received).at(0).body, QByteArray("body"));
            QCOMPARE(server->last().body, QByteArray("body"));
        }
    }

    // Several requests in one write: the replies come in request order, even when an earlier one waits longer.
    void pipelinedRequestsAnswerInOrder()
    {
        // The delay holds the first reply back while the three others could be answered at once.
        // That makes an overtaking reply visible.
        server->script("GET", QStringLiteral("/slow"), Reply::text("slow").after(150));
        server->route("GET", QStringLiteral("/fast"), [](const Request&) { return Reply::text("fast"); });
        server->route("POST", QStringLiteral("/echo"), [](const Request& r) { return Reply::text(r.body, 201); });
        QSignalSpy received(server, &StandIn::requestReceived);
        QSignalSpy sent(server, &StandIn::replySent);

        RawClient client(server->port());
        QVERIFY(client.connected());
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(server->port()) + "\r\n";
        // Only the third request has a body, and another request follows it directly. Its
        // Content-Length of 5 is all that tells where hello ends and the next request line begins.
        client.socket.write("GET /slow HTTP/1.1\r\n" + host + "\r\n" +
                            "GET /fast HTTP/1.1\r\n" + host + "\r\n" +
                            "POST /echo HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello" +
                            "GET /fast HTTP/1.1\r\n" + host + "\r\n");

        // All four requests must be read while the first is still waiting, so the server may not
        // stop reading until a reply has gone out.
        QTRY_COMPARE(received.size(), 4);
        // Nothing overtakes the slow reply at the head of the line.
        QCOMPARE(sent.size(), 0);
        QTRY_COMPARE(sent.size(), 4);
        QStringList order;
        for (const auto& signal : sent)
            order.append(QString::fromUtf8(signal.at(0).value<Request>().path()));
        QCOMPARE(order, (QStringList{"/slow", "/fast", "/echo", "/fast"}));
        // The sent signals can come before the client has read the bytes, so the received data is
        // polled separately.
        QTRY_COMPARE(completeReplies(client.received).size(), 4);
        const QList<RawReply> replies = completeReplies(client.received);
        QCOMPARE(replies.at(0).body, QByteArray("slow"));
        QCOMPARE(replies.at(1).body, QByteArray("fast"));
        QCOMPARE(replies.at(2).status, 201);
        QCOMPARE(replies.at(2).body, QByteArray("hello"));
        QCOMPARE(replies.at(3).body, QByteArray("fast"));
    }

    void keepAliveServesSeveralRequestsOnOneConnection()
    {
        server->route("GET", QStringLiteral("/n/*"), [](const Request& r) { return Reply::text(r.pathSegments().last()); });
        QList<QNetworkReply*> replies;
        // Twelve is more than the six connections Qt opens to one host at a time, so later
        // requests have to wait for a connection used by an earlier one.
        for (int i = 0; i < 12; ++i)
            replies.append(nam->get(QNetworkRequest(url(QStringLiteral("/n/%1").arg(i)))));
        for (int i = 0; i < replies.size(); ++i) {
            auto reply = wait(replies.at(i));
            // Each reply must carry the number from its own path, so answers swapped between
            // requests on a shared connection would be noticed.
            QCOMPARE(reply->readAll(), QByteArray::number(i));
        }
    }
};
BOARDLYN_TEST(StandInTest)

#include "StandInTest.moc"
