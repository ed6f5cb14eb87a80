#include "StandIn.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "transcription/PartPut.h"

#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>

using standin::Reply;

namespace {

using namespace std::chrono_literals;

// The generator fills whole 32-bit words and the loop fills the rest. For size 10, two words cover
// bytes 0 to 7 and the loop sets bytes 8 and 9 to their own index; a size divisible by 4 leaves
// the loop nothing to do.
QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qint64 i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

// A file on disk and the stand-in, with one put of a slice of it.
struct PutRig {
    // Members are destroyed in reverse order, so the folder and its file go before the server. A
    // PartPut declared after the rig in a test is gone before both.
    standin::StandIn server;
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;

    explicit PutRig(qint64 size)
    {
        // A QVERIFY here would only leave the constructor and let the test run on without a
        // server, so a failed start ends the process instead.
        if (!server.start())
            qFatal("stand-in did not start");
        path = folder.filePath(QStringLiteral("rec.m4a"));
        bytes = randomBytes(size);
        // The QFile closes at the end of the constructor, which flushes the bytes to disk before a
        // put opens the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // Runs the put to its end; false when it did not end in time.
    static bool run(PartPut& put, int timeoutMs = 5000)
    {
        // The spy is attached before start(), so an end reported from inside start() is counted
        // too. wait() only sees later emissions and would time out on one that had already
        // happened, hence the size check first.
        QSignalSpy finished(&put, &PartPut::finished);
        put.start();
        return finished.size() == 1 || finished.wait(timeoutMs);
    }
};

// An HTTPS address on loopback with the test certificate: stores each PUT's body and answers with an ETag.
class TlsStore final : public QTcpServer {
public:
    QList<QByteArray> bodies;

    TlsStore()
    {
        m_certificate = QSslCertificate(fixture(QStringLiteral("loopback-tls.crt")));
        m_key = QSslKey(fixture(QStringLiteral("loopback-tls.key")), QSsl::Rsa);
        // No port is given, so the system picks a free one and the test reads it from
        // serverPort(). The outcome is not checked here; the test asks isListening().
        listen(QHostAddress::LocalHost);
    }
    QSslCertificate certificate() const { return m_certificate; }

protected:
    // Overriding this hook gives each raw descriptor to a QSslSocket instead of the plain socket
    // QTcpServer would make. The server is the socket's parent, so the socket lives at most as
    // long as the server.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Certificate and key must be in place before startServerEncryption() at the end, as the
        // handshake presents them.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // The lambda shares ownership of the buffer, so it outlives this function and lasts as
        // long as the connection to readyRead does.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // readyRead can come with any piece of the request. The handler returns until the
            // blank line that ends the head has arrived, and again until the whole body has,
            // keeping what it has so far in the buffer.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Header names are case-insensitive, so the search runs on a lower-cased copy of the
            // head. The body is cut from the untouched buffer.
            const QByteArray head = buffer->left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // "content-length:" is 15 characters long, so the value starts at at + 15 and runs to
            // the next carriage return.
            const qint64 length = head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // The 4 is the blank-line separator between head and body. With a head of 200 bytes
            // and a length of 3000, the request is whole at 3204 bytes.
            if (buffer->size() < end + 4 + length)
                return;
            bodies.append(buffer->mid(end + 4, length));
            // Without this, the next readyRead on the connection would find the old request again
            // and store its body twice.
            buffer->clear();
            socket->write("HTTP/1.1 200 OK\r\nETag: \"tls\"\r\nContent-Length: 0\r\n\r\n");
        });
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace

// Qt Test calls each _data function once and its test once per row. Tests that send anything build
// their own rig, so scripted replies and request counts do not carry over from row to row.
class PartPutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The slice's bytes arrive exactly, the address's signed query is sent as given, and progress climbs to the
    // slice's length, also for slices bigger than what one write queues.
    void sendsTheSliceAndReadsTheETag_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::newRow("whole small file") << qint64(5000) << qint64(0) << qint64(5000);
        // Offset 4999 plus length 1 is exactly 5000, the last slice that still fits.
        QTest::newRow("one byte at the end") << qint64(5000) << qint64(4999) << qint64(1);
        // The slice covers bytes 123457 to 3123457, so it starts and ends inside the file, and
        // neither its offset nor its length is a round number.
        QTest::newRow("slice of several megabytes") << qint64(3'500'000) << qint64(123'457) << qint64(3'000'001);
    }
    void sendsTheSliceAndReadsTheETag()
    {
        QFETCH(qint64, fileSize);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        PutRig rig(fileSize);
        QUrl url = rig.server.presignedPutUrl(QStringLiteral("job/7"));
        // A signature covers the query's exact text, so %2F and %3D must stay encoded. Decoding
        // them to "/" and "=" on the way would show up in the comparison of sent.target below.
        url.setQuery(QStringLiteral("X-Sig=a%2Fb%3D&X-Date=20260101T000000Z"));
        PartPut put(rig.path, offset, length, url, 10s);
        QList<qint64> progress;
        connect(&put, &PartPut::bodyProgress, this, [&](qint64 sent) { progress.append(sent); });

        QVERIFY(PutRig::run(put));

        const QByteArray expected = rig.bytes.mid(offset, length);
        QCOMPARE(rig.server.uploaded(QStringLiteral("job/7")), expected);
        QCOMPARE(put.result().status, std::optional<int>(200));
        // The quotes belong to the expected value: etag holds the header as sent, not the bare
        // hash.
        QCOMPARE(put.result().etag, '"' + QCryptographicHash::hash(expected, QCryptographicHash::Md5).toHex() + '"');
        QVERIFY(!put.result().readFailed);
        const standin::Request sent = rig.server.last();
        QCOMPARE(sent.target, QByteArray("/_presigned/job/7?X-Sig=a%2Fb%3D&X-Date=20260101T000000Z"));
        // The port is not the default for http, so Host has to name it.
        QCOMPARE(sent.header("Host"), "127.0.0.1:" + QByteArray::number(rig.server.port()));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/octet-stream"));
        QVERIFY(!sent.hasHeader("Authorization"));
        QVERIFY(!progress.isEmpty());
        // constLast() needs a non-empty list, which the check before it ensures. is_sorted accepts
        // equal neighbours, so progress may repeat a value but not fall back.
        QCOMPARE(progress.constLast(), length);
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
    }

    // What the service answers is handed back as it came: refusals and redirects with their status (a redirect is not
    // followed), a missing ETag as empty, a streamed answer read to its end; a dropped answer is resent once.
    void answers_data()
    {
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<int>("puts");
        const Reply lost = [] {
            Reply reply = Reply::empty(200);
            reply.drop = true;
            return reply;
        }();
        Reply streamed = Reply::empty(200).withHeader("ETag", "\"s\"");
        streamed.stream = {{"part one, ", 0}, {"part two", 30}};
        QTest::newRow("refused") << QList<Reply>{Reply::text("<Error>SignatureDoesNotMatch</Error>", 403)} << 403
                                 << QByteArray() << 1;
        QTest::newRow("redirect") << QList<Reply>{Reply::empty(307).withHeader("Location", "http://elsewhere.test/")}
                                  << 307 << QByteArray() << 1;
        QTest::newRow("no ETag") << QList<Reply>{Reply::empty(200)} << 200 << QByteArray() << 1;
        QTest::newRow("streamed answer") << QList<Reply>{streamed} << 200 << QByteArray("\"s\"") << 1;
        // The first PUT uses up the lost reply and the resend reaches the standing route, whose
        // ETag is "x"; that makes two PUTs.
        QTest::newRow("answer lost once") << QList<Reply>{lost} << 200 << QByteArray("\"x\"") << 2;
        // Both attempts are lost. The route would answer a third, so a count of 2 and no status
        // show that PartPut gives up after one resend.
        QTest::newRow("answer lost twice") << QList<Reply>{lost, lost} << 0 << QByteArray() << 2;
    }
    void answers()
    {
        QFETCH(QList<Reply>, replies);
        QFETCH(int, status);
        QFETCH(QByteArray, etag);
        QFETCH(int, puts);
        PutRig rig(3000);
        // Scripted replies are used up in order, one per request; the route set after them answers
        // whatever comes later.
        for (const Reply& reply : std::as_const(replies))
            rig.server.script("PUT", QStringLiteral("/_presigned/**"), reply);
        rig.server.route("PUT", QStringLiteral("/_presigned/**"),
                         [](const standin::Request&) { return Reply::empty(200).withHeader("ETag", "\"x\""); });
        PartPut put(rig.path, 0, 3000, rig.server.presignedPutUrl(QStringLiteral("k")), 10s);

        QVERIFY(PutRig::run(put));

        // The table writes "no answer" as 0, which is no HTTP status, so the empty optional maps
        // to it without clashing with a real answer.
        QCOMPARE(put.result().status.value_or(0), status);
        QCOMPARE(put.result().etag, etag);
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_presigned/**")), puts);
        // This covers the resend as well: it has to start again from the slice's first byte, not
        // from where the lost attempt stopped.
        for (const standin::Request& request : rig.server.requests("PUT", QStringLiteral("/_presigned/**")))
            QCOMPARE(request.body, rig.bytes);
        if (status == 0)
            QVERIFY(!put.result().transportError.isEmpty());
    }

    // A connection the service keeps open after a whole answer serves the next part; one it closes, or one whose
    // answer ran to the close, does not.
    void keepsTheConnectionForTheNextPart_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("kept");
        Reply streamed = Reply::empty(200).withHeader("ETag", "\"s\"");
        streamed.stream = {{"whole", 0}};
        QTest::newRow("kept open") << Reply::empty(200).withHeader("ETag", "\"a\"") << true;
        QTest::newRow("closed by the service")
            << Reply::empty(200).withHeader("ETag", "\"a\"").withHeader("Connection", "close") << false;
        QTest::newRow("streamed answer") << streamed << false;
        // Whether the connection is kept depends on how the answer ended, not on its status, so a
        // refusal with a complete body keeps it.
        QTest::newRow("refused") << Reply::text("<Error/>", 403) << true;
    }
    void keepsTheConnectionForTheNextPart()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, kept);
        PutRig rig(6000);
        rig.server.script("PUT", QStringLiteral("/_presigned/**"), reply);
        PartPut first(rig.path, 0, 3000, rig.server.presignedPutUrl(QStringLiteral("one")), 10s);
        QVERIFY(PutRig::run(first));
        QVERIFY(first.result().status);
        // takeConnection() hands the socket to the caller, or null when it cannot be used again.
        // The unique_ptr frees it if a check below returns early.
        std::unique_ptr<QTcpSocket> connection(first.takeConnection());
        QCOMPARE(connection != nullptr, kept);
        if (!connection)
            return;
        // The socket can be taken only once; a second owner would lead to a double delete.
        QCOMPARE(first.takeConnection(), nullptr);

        PartPut second(rig.path, 3000, 3000, rig.server.presignedPutUrl(QStringLiteral("two")), 10s);
        // PutRig::run() starts a put without a socket, so the spy and the wait are written out
        // here.
        QSignalSpy finished(&second, &PartPut::finished);
        // release() gives up ownership as the socket passes to the second put; keeping it in the
        // unique_ptr would delete it a second time.
        second.start(connection.release());
        QVERIFY(finished.wait(5000));
        QCOMPARE(second.result().status, std::optional<int>(200));
        QCOMPARE(rig.server.uploaded(QStringLiteral("two")), rig.bytes.mid(3000));
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_presigned/**")), 2);
    }

    // A kept connection that breaks before its answer is replaced by a new one, which still has its own resend.
    void aBrokenKeptConnectionIsReplaced()
    {
        PutRig rig(6000);
        PartPut first(rig.path, 0, 3000, rig.server.presignedPutUrl(QStringLiteral("one")), 10s);
        QVERIFY(PutRig::run(first));
        QTcpSocket* connection = first.takeConnection();
        QVERIFY(connection);
        Reply lost = Reply::empty(200);
        lost.drop = true;
        // The first lost reply breaks the kept connection, the second breaks the first attempt on
        // the new one. The resend then succeeds, so the count is 1 for the first part plus 3 for
        // the second.
        rig.server.script("PUT", QStringLiteral("/_presigned/**"), lost, 2);
        PartPut second(rig.path, 3000, 3000, rig.server.presignedPutUrl(QStringLiteral("two")), 10s);
        QSignalSpy finished(&second, &PartPut::finished);
        second.start(connection);
        QVERIFY(finished.wait(5000));
        QCOMPARE(second.result().status, std::optional<int>(200));
        QCOMPARE(rig.server.uploaded(QStringLiteral("two")), rig.bytes.mid(3000));
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_presigned/**")), 4);
    }

    // Over https the service's certificate is checked: one the system does not trust ends the part before anything
    // is sent; once trusted, the slice goes out whole.
    void httpsChecksTheCertificate_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("untrusted") << false;
        QTest::newRow("trusted") << true;
    }
    void httpsChecksTheCertificate()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        PutRig rig(3000);
        TlsStore store;
        QVERIFY(store.isListening());
        // This configuration is shared by the whole process, so the original is kept for
        // restoring.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            // The test certificate is added to a copy of the default, and the copy must be
            // installed before the put starts its handshake.
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(store.certificate());
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        QUrl url(QStringLiteral("https://127.0.0.1/part?X-Sig=1"));
        url.setPort(store.serverPort());
        PartPut put(rig.path, 0, 3000, url, 10s);
        // The outcome is stored rather than verified on the spot, because a failing QVERIFY
        // returns at once and would leave the test certificate trusted for later tests.
        const bool ended = PutRig::run(put);
        QSslConfiguration::setDefaultConfiguration(before);
        QVERIFY(ended);
        if (trusted) {
            QCOMPARE(put.result().status, std::optional<int>(200));
            QCOMPARE(put.result().etag, QByteArray("\"tls\""));
            QCOMPARE(store.bodies, QList<QByteArray>{rig.bytes});
        } else {
            // The handshake fails before any HTTP is exchanged, so there is neither a status nor a
            // stored body.
            QVERIFY(!put.result().status);
            QVERIFY(store.bodies.isEmpty());
        }
    }

    // A service that stops answering ends the part after the idle time, without an answer.
    void silenceEndsThePart()
    {
        PutRig rig(3000);
        rig.server.script("PUT", QStringLiteral("/_presigned/**"), Reply::empty(200).after(5000));
        PartPut put(rig.path, 0, 3000, rig.server.presignedPutUrl(QStringLiteral("k")), 150ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(PutRig::run(put));
        QVERIFY(!put.result().status);
        // The scripted answer is due after 5000 ms and the idle time is 150 ms. An end below 4000
        // ms can therefore only come from the idle limit, with room for a slow machine.
        QVERIFY(clock.elapsed() < 4000);
    }

    // A file that no longer holds the slice is a read failure, and nothing is sent.
    void aShortFileIsAReadFailure()
    {
        PutRig rig(3000);
        // Offset 2000 plus length 1001 is 3001, one byte more than the file holds.
        PartPut put(rig.path, 2000, 1001, rig.server.presignedPutUrl(QStringLiteral("k")), 10s);
        QVERIFY(PutRig::run(put));
        QVERIFY(put.result().readFailed);
        QVERIFY(!put.result().status);
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_presigned/**")), 0);
    }

    // An aborted part stops at once and never reports an end, even when the answer comes right after.
    void abortStopsWithoutAnEnd()
    {
        PutRig rig(3000);
        PartPut put(rig.path, 0, 3000, rig.server.presignedPutUrl(QStringLiteral("k")), 10s);
        QSignalSpy finished(&put, &PartPut::finished);
        QSignalSpy replied(&rig.server, &standin::StandIn::replySent);
        // The abort runs while the server is reporting the request, before its reply goes out, so
        // the answer reaches a put that is already aborted.
        connect(&rig.server, &standin::StandIn::requestReceived, &put, [&put] { put.abort(); });
        put.start();
        // Waiting for the reply proves that an answer was really sent, and the event pass after it
        // gives the put a chance to react. Without both, zero finished signals would prove
        // nothing.
        QVERIFY(replied.wait(2000));
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(rig.server.count("PUT", QStringLiteral("/_presigned/**")), 1);
    }

    // Only addresses the proxy settings send straight to their host are put directly.
    void sendsDirectly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("proxy"); // QNetworkProxy::ProxyType set as the application's proxy
        QTest::addColumn<bool>("direct");
        QTest::newRow("http, no proxy") << "http://127.0.0.1:9/p?x=1" << int(QNetworkProxy::NoProxy) << true;
        QTest::newRow("https, no proxy") << "https://store.example/p" << int(QNetworkProxy::NoProxy) << true;
        QTest::newRow("http proxy") << "http://store.example/p" << int(QNetworkProxy::HttpProxy) << false;
        QTest::newRow("socks proxy") << "https://store.example/p" << int(QNetworkProxy::Socks5Proxy) << false;
        QTest::newRow("other scheme") << "ftp://store.example/p" << int(QNetworkProxy::NoProxy) << false;
        // Three slashes leave the host empty, so there is nothing to connect to.
        QTest::newRow("no host") << "http:///p" << int(QNetworkProxy::NoProxy) << false;
    }
    void sendsDirectly()
    {
        QFETCH(QString, url);
        QFETCH(int, proxy);
        QFETCH(bool, direct);
        // The application proxy is process-wide. The answer is kept in a variable and the old
        // proxy restored before the comparison, which returns on failure.
        const QNetworkProxy before = QNetworkProxy::applicationProxy();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::ProxyType(proxy), QStringLiteral("proxy.example"),
                                                         proxy == QNetworkProxy::NoProxy ? 0 : 3128));
        const bool result = PartPut::sendsDirectly(QUrl(url));
        QNetworkProxy::setApplicationProxy(before);
        QCOMPARE(result, direct);
    }
};
// The class with Q_OBJECT is defined in this .cpp, so its generated meta-object code has to be
// included at the end, after the class.
BOARDLYN_TEST(PartPutTest)
#include "PartPutTest.moc"
