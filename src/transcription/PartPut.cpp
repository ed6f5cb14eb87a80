/*
 * Sends one slice of a file as the body of an HTTP/1.1 PUT over a socket it drives itself, and
 * reads back the status, the ETag and the size of the answer. After start, a connected socket gets
 * the request head and pump fills its write buffer; each report of written bytes calls pump again
 * until the slice is queued. Incoming bytes are gathered until parseHead has a final head, then
 * only counted. Success and failure both end in finish, which emits finished, while abort ends
 * silently. Once m_over is set, the socket handlers do nothing.
 */
#include "transcription/PartPut.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// Large writes keep system calls and wake-ups few; the cap keeps a part's memory at about a megabyte.
constexpr qint64 kReadSize = 256 * 1024;
constexpr qint64 kQueuedLimit = 1024 * 1024;
constexpr qsizetype kHeadLimit = 64 * 1024;

bool isSecure(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The brackets go around an IPv6 address, which QUrl returns without them. A port appears in Host
// only when it differs from the scheme's default: 8443 over https is written, 443 is not. An empty
// path with the query "a=1" becomes "/?a=1". No Connection header is sent, as HTTP/1.1 connections
// persist by default.
QByteArray requestHead(const QUrl& url, qint64 length)
{
    // The target exactly as the network access manager writes it, so a signature over the path and query holds.
    QUrl target = url;
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded | QUrl::RemoveScheme
                                   | QUrl::RemoveAuthority);
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = isSecure(url) ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return "PUT " + target.toEncoded(format) + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

} // namespace

// The file is built from m_path because the path argument has already been moved from; this relies
// on m_path being declared before m_file.
PartPut::PartPut(QString path, qint64 offset, qint64 length, QUrl url, std::chrono::milliseconds idle, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_offset(offset), m_length(length), m_url(std::move(url)),
      m_file(m_path)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idle);
    connect(&m_idle, &QTimer::timeout, this, [this] { failTransport(QStringLiteral("no progress")); });
}

PartPut::~PartPut()
{
    abort();
}

// The first proxy in the list is the preferred one, so it alone decides; an empty list counts as
// direct.
bool PartPut::sendsDirectly(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() || proxies.constFirst().type() == QNetworkProxy::NoProxy;
}

// The default port is filled in, so an https address with port 443 written out and one without a
// port share the key "https|host|443".
QString PartPut::connectionKey(const QUrl& url)
{
    return url.scheme().toLower() + QLatin1Char('|') + url.host().toLower() + QLatin1Char('|')
        + QString::number(url.port(isSecure(url) ? 443 : 80));
}

// Clears the parent so the socket outlives this object. A kept connection that is not taken is
// closed with the part, and a second call returns null.
QTcpSocket* PartPut::takeConnection()
{
    QTcpSocket* socket = m_kept;
    m_kept = nullptr;
    if (socket)
        socket->setParent(nullptr);
    return socket;
}

// A file problem is reported from inside this call, so finished must be connected before start is
// called.
void PartPut::start(QTcpSocket* reuse)
{
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_result.readFailed = true;
        failTransport(QStringLiteral("file did not open"));
        return;
    }
    // Checked before any connection is made: a slice at offset 10 with length 5 needs a file of at
    // least 15 bytes. The file can still shrink later, which pump notices.
    if (m_file.size() < m_offset + m_length) {
        m_result.readFailed = true;
        failTransport(QStringLiteral("file shorter than the slice"));
        if (reuse)
            reuse->deleteLater();
        return;
    }
    connectSocket(reuse);
}

void PartPut::abort()
{
    m_over = true;
    m_idle.stop();
    dropSocket();
    if (m_kept)
        m_kept->deleteLater();
    m_kept = nullptr;
}

// Also runs for a resend, so every counter, the parse state and the result go back to their start
// values and the file is rewound to the slice. Only m_resent survives, because it limits the
// resends.
void PartPut::connectSocket(QTcpSocket* reuse)
{
    m_answer.clear();
    m_headDone = false;
    m_headBytes = 0;
    m_queued = 0;
    m_written = 0;
    m_received = 0;
    m_answerLength.reset();
    m_chunked = false;
    m_keepOpen = false;
    m_result = {};
    if (!m_file.seek(m_offset)) {
        m_result.readFailed = true;
        failTransport(QStringLiteral("seek failed"));
        return;
    }
    const bool secure = isSecure(m_url);
    // Unread bytes on a kept connection would be taken for the start of this part's answer, so
    // such a socket is discarded.
    m_reused = reuse && reuse->state() == QAbstractSocket::ConnectedState && reuse->bytesAvailable() == 0;
    if (reuse && !m_reused)
        reuse->deleteLater();
    QTcpSocket* socket = m_reused ? reuse : secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket->setParent(this);
    m_socket = socket;
    socket->setProxy(QNetworkProxy::NoProxy); // only used when the proxy settings say direct
    connect(socket, &QTcpSocket::bytesWritten, this, &PartPut::onBytesWritten);
    connect(socket, &QTcpSocket::readyRead, this, &PartPut::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &PartPut::onClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &PartPut::onClosed);
    // Covers connecting and the TLS handshake too, which together must fit in one idle interval.
    // Later each write or read restarts the timer, so it limits silence and not the total time.
    m_idle.start();
    if (m_reused) {
        // Queued so that start returns before the first write, as it does with a new connection.
        QMetaObject::invokeMethod(this, &PartPut::onConnected, Qt::QueuedConnection);
        return;
    }
    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
    if (secure) {
        // The default configuration verifies the peer against the system's certificates and the host name.
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encrypted, this, &PartPut::onConnected);
        ssl->connectToHostEncrypted(m_url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &PartPut::onConnected);
        socket->connectToHost(m_url.host(), port);
    }
}

void PartPut::onConnected()
{
    if (m_over || !m_socket)
        return;
    m_idle.start();
    const QByteArray head = requestHead(m_url, m_length);
    m_headBytes = head.size();
    m_socket->write(head);
    pump();
}

void PartPut::pump()
{
    // The limit is tested before each read, so the queue can pass it by up to one read of 256 KiB.
    // A short read is fine: m_queued advances by what was really read and the loop asks for the
    // rest. Zero means the file ended early.
    while (!m_over && m_socket && m_queued < m_length && m_socket->bytesToWrite() < kQueuedLimit) {
        const qint64 want = qMin(kReadSize, m_length - m_queued);
        m_chunk.resize(want);
        const qint64 got = m_file.read(m_chunk.data(), want);
        if (got <= 0) {
            m_result.readFailed = true;
            failTransport(QStringLiteral("slice read failed"));
            return;
        }
        m_socket->write(m_chunk.constData(), got);
        m_queued += got;
    }
}

void PartPut::onBytesWritten(qint64 bytes)
{
    if (m_over)
        return;
    m_idle.start();
    m_written += bytes;
    // Written bytes include the head: with a 300-byte head, a first write of 200 bytes gives -100,
    // which is raised to 0.
    Q_EMIT bodyProgress(qBound<qint64>(0, m_written - m_headBytes, m_length));
    pump();
}

void PartPut::onReadyRead()
{
    if (m_over || !m_socket)
        return;
    m_idle.start();
    const QByteArray data = m_socket->readAll();
    qint64 bodyBytes = data.size();
    if (!m_headDone) {
        m_answer += data;
        if (!parseHead())
            return;
        bodyBytes = m_answer.size(); // what follows the head
        m_answer.clear();
    }
    m_received += bodyBytes;
    if (m_answerLength && m_received >= *m_answerLength) {
        m_result.answerBytes = m_received;
        // Kept only when both directions are at rest: the answer has exactly the announced length
        // and the whole slice has left the buffer. An answer that comes before the upload is
        // complete still finishes the part, but its connection is dropped.
        if (m_keepOpen && m_received == *m_answerLength && m_queued == m_length && m_socket->bytesToWrite() == 0) {
            m_kept = m_socket;
            // Emptied before finish runs, because dropSocket would otherwise abort the connection
            // just kept.
            m_socket = nullptr;
            m_kept->disconnect(this);
        }
        finish();
    }
}

// True once the final head is in; interim (1xx) heads are skipped.
bool PartPut::parseHead()
{
    for (;;) {
        const qsizetype end = m_answer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_answer.size() > kHeadLimit)
                failTransport(QStringLiteral("answer head too long"));
            return false;
        }
        const QList<QByteArray> lines = m_answer.left(end).split('\n');
        const QList<QByteArray> first = lines.constFirst().trimmed().split(' ');
        bool ok = false;
        const int status = first.value(1).toInt(&ok);
        if (!first.constFirst().startsWith("HTTP/1.") || !ok || first.value(1).size() != 3 || status < 100) {
            failTransport(QStringLiteral("not an HTTP answer"));
            return false;
        }
        // Bytes after the blank line stay in the buffer. After "HTTP/1.1 100 Continue" they are
        // the beginning of the next head, so the loop parses again; after a final head they are
        // body.
        m_answer.remove(0, end + 4);
        if (status < 200)
            continue;
        m_result.status = status;
        bool closes = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "etag") {
                m_result.etag = value;
            } else if (name == "content-length") {
                const qint64 length = value.toLongLong(&ok);
                if (!ok || length < 0) {
                    failTransport(QStringLiteral("bad answer length"));
                    return false;
                }
                m_answerLength = length;
            } else if (name == "transfer-encoding") {
                m_chunked = value.toLower().contains("chunked");
            } else if (name == "connection") {
                closes = value.toLower().contains("close");
            }
        }
        if (m_chunked) // read to the close: the connection is not reused after a chunked answer
            m_answerLength.reset();
        // Without a known length the end of the answer is the close itself, and HTTP/1.0 closes by
        // default, so neither leaves a reusable connection.
        m_keepOpen = !closes && m_answerLength.has_value() && first.constFirst() == "HTTP/1.1";
        m_headDone = true;
        return true;
    }
}

// Connected to both disconnected and errorOccurred, so one close can arrive twice; the first call
// drops the socket or ends the part, which silences the second. Unread bytes are handled first,
// since they may complete the answer. That can emit finished while this method is still running,
// so a slot must use deleteLater on the part and not delete it directly.
void PartPut::onClosed()
{
    if (m_over || !m_socket)
        return;
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (m_over)
        return;
    if (m_headDone && !m_answerLength) { // an answer that runs to the close
        m_result.answerBytes = m_received;
        finish();
        return;
    }
    const QString why = m_socket->errorString();
    // UnknownSocketError is what a socket reports when no error was recorded, as after an orderly
    // close.
    const bool closedByPeer = m_socket->error() == QAbstractSocket::RemoteHostClosedError
        || m_socket->error() == QAbstractSocket::UnknownSocketError;
    // At most three connections result: a kept one, a new one, and one resend after that. A new
    // connection must have written something to qualify, so a refused connection fails at once.
    if (!m_headDone && m_answer.isEmpty() && closedByPeer && (m_reused || (m_written > 0 && !m_resent))) {
        // A connection closed before any answer is resent once on a new connection, as the network access manager
        // does for a PUT; a kept connection the service closed meanwhile does not count.
        if (!m_reused)
            m_resent = true;
        dropSocket();
        Q_EMIT bodyProgress(0);
        connectSocket();
        return;
    }
    failTransport(m_headDone ? QStringLiteral("answer cut short") : why);
}

void PartPut::finish()
{
    m_over = true;
    m_idle.stop();
    dropSocket();
    Q_EMIT finished();
}

// The status is cleared because parseHead may already have set it before a bad header line; a
// result with a transport error carries no status.
void PartPut::failTransport(const QString& why)
{
    if (m_over)
        return;
    m_result.status.reset();
    m_result.transportError = why;
    finish();
}

// The member is cleared and the signals disconnected before the abort, which would otherwise call
// onClosed. Deletion is deferred because this can run inside one of the socket's own signals.
void PartPut::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
