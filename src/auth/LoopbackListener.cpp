#include "auth/LoopbackListener.h"

#include <QAbstractSocket>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerRouterRule>
#include <QMetaEnum>
#include <QPointer>
#include <QRandomGenerator>

namespace {

// Every request reaches the one handler, which answers unknown paths itself.
class AnyRequest : public QHttpServerRouterRule {
public:
    using QHttpServerRouterRule::QHttpServerRouterRule;

protected:
    bool matches(const QHttpServerRequest&, QRegularExpressionMatch*) const override { return true; }
};

QByteArray methodName(QHttpServerRequest::Method method)
{
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

} // namespace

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

} // namespace loopback

LoopbackListener::LoopbackListener(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(std::make_unique<QHttpServer>())
{
    m_server->route<AnyRequest>(QString(), [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        answer(request, std::move(responder));
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoopbackListener::timedOut);
}

bool LoopbackListener::listen()
{
    // The loopback interface only: nothing on the network can reach the redirect.
    m_port = m_server ? m_server->listen(QHostAddress::LocalHost, 0) : 0;
    if (m_port == 0)
        m_error = tr("Couldn\u2019t open a port on this computer for the sign-in.");
    return m_port != 0;
}

void LoopbackListener::close()
{
    if (!m_server)
        return;
    // Connections belong to the server's listening sockets: they move here so that answers being written still go
    // out, and each one goes with its connection.
    for (QAbstractSocket* connection : m_server->findChildren<QAbstractSocket*>()) {
        connection->setParent(this);
        connect(connection, &QAbstractSocket::disconnected, connection, &QObject::deleteLater);
    }
    // A handler's close() comes inside the server's own reading: the server goes once that is done.
    if (m_answering)
        m_server.release()->deleteLater();
    else
        m_server.reset();
    m_port = 0;
}

void LoopbackListener::startTimer(std::chrono::milliseconds limit)
{
    m_timer.start(limit);
}

void LoopbackListener::answer(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    // The server keeps connections open by itself; these answers say they close them.
    QPointer<QAbstractSocket> connection;
    const void* answering = responder.socket();
    for (QAbstractSocket* candidate : m_server->findChildren<QAbstractSocket*>()) {
        if (static_cast<const void*>(candidate) == answering)
            connection = candidate;
    }
    QUrl target;
    target.setPath(request.url().path(QUrl::FullyEncoded), QUrl::StrictMode);
    target.setQuery(request.url().query(QUrl::FullyEncoded), QUrl::StrictMode);
    m_answering = true;
    const Answer answer = m_handler({methodName(request.method()), target});
    m_answering = false;
    responder.writeStatusLine(answer.status);
    responder.writeHeader("Content-Type", "text/html; charset=utf-8");
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeHeader("Connection", "close");
    responder.writeBody(answer.body);
    if (connection)
        connection->disconnectFromHost();
}
