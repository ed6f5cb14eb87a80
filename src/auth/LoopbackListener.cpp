#include "auth/LoopbackListener.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr qsizetype kMaxRequestHead = 16 * 1024;
}

namespace loopback {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString challengeFor(const QString& verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QByteArray formEncode(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QList<QByteArray> requestParts(const QByteArray& requestLine)
{
    QList<QByteArray> parts = requestLine.split(' ');
    parts.removeAll(QByteArray());
    return parts;
}

} // namespace loopback

LoopbackListener::LoopbackListener(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackListener::onConnection);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoopbackListener::timedOut);
}

bool LoopbackListener::listen()
{
    // The loopback interface only: nothing on the network can reach the redirect.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void LoopbackListener::close()
{
    m_server.close();
}

void LoopbackListener::startTimer(std::chrono::milliseconds limit)
{
    m_timer.start(limit);
}

QByteArray LoopbackListener::response(const Answer& answer)
{
    return "HTTP/1.1 " + answer.status +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
           QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
}

void LoopbackListener::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_heads.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void LoopbackListener::onReadyRead(QTcpSocket* socket)
{
    if (!m_heads.contains(socket) && socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray& head = m_heads[socket];
    head += socket->readAll();
    if (head.size() > kMaxRequestHead) {
        m_heads.remove(socket);
        socket->abort();
        return;
    }
    if (!head.contains("\r\n\r\n"))
        return;
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QByteArray requestLine = head.left(lineEnd);
    m_heads.remove(socket);
    socket->setProperty("answered", true);
    const Answer answer = m_handler(requestLine);
    socket->write(response(answer));
    socket->disconnectFromHost();
}
