/*
 * Drives a small local HTTP listener over real sockets, with requests that arrive in fragments,
 * connections that stay open, and a closed port. The handler in EchoListener logs a request and
 * echoes its code, so a test can compare both what was parsed and what came back. Client sockets
 * and listener share the test's thread, so the event loop has to turn, through processEvents(),
 * qWaitFor() or the QTRY macros, before the listener can answer.
 */
#include "TestRegistry.h"
#include "auth/LoopbackListener.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <memory>

namespace {

// A listener that answers every GET with the query's "code" and remembers what it was asked.
struct EchoListener {
    // Declared before the listener, and so destroyed after it, because the handler writes here.
    // The handler holds this, so an EchoListener must stay where it was built.
    QList<LoopbackListener::Request> asked;
    LoopbackListener listener{[this](const LoopbackListener::Request& request) {
        // Logged before the path is checked, so requests answered with 404 count as well.
        asked.append(request);
        if (request.method != "GET" || request.target.path() != QLatin1String("/back"))
            return LoopbackListener::Answer{QHttpServerResponder::StatusCode::NotFound, {}};
        const QString code = QUrlQuery(request.target).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        return LoopbackListener::Answer{QHttpServerResponder::StatusCode::Ok, "code " + code.toUtf8()};
    }};
};

// Reads until the listener closes the connection.
QByteArray readToClose(QTcpSocket& socket)
{
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 5000);
    // Picks up bytes that came in together with the close, after the last read in the loop.
    return answer + socket.readAll();
}

// Each write goes onto the loopback wire before the next, and the listener's loop runs in between, so it reads
// the request in these pieces.
void writeInPieces(QTcpSocket& socket, const QList<QByteArray>& pieces)
{
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        QVERIFY(socket.waitForBytesWritten(3000));
        QCoreApplication::processEvents();
    }
}

} // namespace

class LoopbackListenerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestInPieces_data()
    {
        // Offsets at which the request is cut, in rising order. A negative one counts from the
        // end, and a list holding just -999 asks for single bytes.
        QTest::addColumn<QList<int>>("cuts");
        QTest::newRow("whole") << QList<int>{};
        QTest::newRow("in the method") << QList<int>{2};
        QTest::newRow("in the target") << QList<int>{12};
        QTest::newRow("between head lines") << QList<int>{35, 36};
        QTest::newRow("before the last line end") << QList<int>{-2, -1};
        QTest::newRow("byte by byte") << QList<int>{-999};
    }
    void requestInPieces()
    {
        QFETCH(QList<int>, cuts);
        EchoListener echo;
        QVERIFY(echo.listener.listen());
        const QByteArray request =
            "GET /back?code=4%2F0A%20b&state=s HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
        QList<QByteArray> pieces;
        if (cuts == QList<int>{-999}) {
            for (char byte : request)
                pieces.append(QByteArray(1, byte));
        } else {
            int from = 0;
            for (int cut : cuts) {
                // For the 82-byte request, cuts of -2 and -1 become 80 and 81. The pieces are then
                // 80, 1 and 1 bytes long, and the closing line end itself is split.
                const int at = cut < 0 ? int(request.size()) + cut : cut;
                pieces.append(request.mid(from, at - from));
                from = at;
            }
            // The rest after the last cut; with no cuts this is the whole request.
            pieces.append(request.mid(from));
        }

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, echo.listener.port());
        // The system completes the connection on the listening port, so this blocking wait works
        // before the listener's own code has run.
        QVERIFY(socket.waitForConnected(3000));
        writeInPieces(socket, pieces);
        const QByteArray answer = readToClose(socket);
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.constData());
        QVERIFY(answer.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
        QVERIFY(answer.contains("\r\nCache-Control: no-store\r\n"));
        // The blank line ends the head, so what follows is the whole body: "4%2F0A%20b" decoded
        // once.
        QVERIFY(answer.endsWith("\r\n\r\ncode 4/0A b"));
        // The pieces must add up to one request, and the handler must not run before the head is
        // complete.
        QCOMPARE(echo.asked.size(), 1);
        QCOMPARE(echo.asked.first().method, QByteArray("GET"));
        QCOMPARE(echo.asked.first().target.path(), QStringLiteral("/back"));
    }

    // Browsers open spare connections that send nothing, and keep connections open between requests: neither holds
    // up the redirect.
    void keptOpenConnections()
    {
        EchoListener echo;
        QVERIFY(echo.listener.listen());
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, echo.listener.port());
        QVERIFY(idle.waitForConnected(3000));
        QTcpSocket halfway;
        halfway.connectToHost(QHostAddress::LocalHost, echo.listener.port());
        QVERIFY(halfway.waitForConnected(3000));
        // Stops in the middle of the Host line, so the listener has to keep this part while it
        // serves others.
        writeInPieces(halfway, {"GET /back?code=late HTTP/1.1\r\nHost: 127"});

        QNetworkAccessManager network;
        const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(echo.listener.port()));
        for (const QString& target : {QStringLiteral("/favicon.ico"), QStringLiteral("/back?code=first"),
                                      QStringLiteral("/back?code=second")}) {
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(base.resolved(QUrl(target)))));
            QTRY_VERIFY(reply->isFinished());
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (target == QLatin1String("/favicon.ico")) {
                QCOMPARE(status, 404);
            } else {
                QCOMPARE(status, 200);
                // The part after the first "=": "/back?code=first" gives "first".
                QCOMPARE(reply->readAll(), "code " + target.section(u'=', 1).toUtf8());
            }
        }
        // The favicon and the two redirects. The halfway request is not among them, since its head
        // is still incomplete.
        QCOMPARE(echo.asked.size(), 3);

        // The connection left halfway still gets its answer once the rest comes.
        writeInPieces(halfway, {".0.0.1\r\n\r\n"});
        QVERIFY(readToClose(halfway).endsWith("code late"));
        // The silent connection was neither answered nor dropped in the meantime.
        QCOMPARE(idle.state(), QAbstractSocket::ConnectedState);
    }

    void closeStopsTakingConnections()
    {
        EchoListener echo;
        QVERIFY(echo.listener.listen());
        // Read while the listener is still open, for use after it has closed.
        const quint16 port = echo.listener.port();
        echo.listener.close();
        QVERIFY(!echo.listener.isListening());
        QTcpSocket socket;
        // Set up before connecting, so that an early error is not missed.
        QSignalSpy errors(&socket, &QAbstractSocket::errorOccurred);
        socket.connectToHost(QHostAddress::LocalHost, port);
        QTRY_COMPARE(errors.size(), 1);
        // Refused, and not timed out: nothing listens on the port any longer.
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
        QVERIFY(echo.asked.isEmpty());
    }
};

BOARDLYN_TEST(LoopbackListenerTest)
#include "LoopbackListenerTest.moc"
