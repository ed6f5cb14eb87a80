#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>

class QTcpSocket;

// What a browser sign-in with a loopback redirect and PKCE (RFC 8252, RFC 7636) needs whatever the provider.
namespace loopback {

// `count` bytes from the system's secure generator.
QByteArray randomBytes(int count);
// URL-safe Base64 without trailing "=".
QString base64Url(const QByteArray& bytes);
// The S256 code challenge of a verifier.
QString challengeFor(const QString& verifier);
// Form/query encoding of name=value pairs, with everything but unreserved characters percent-encoded
// (a space is %20, "+" is %2B).
QByteArray formEncode(const QList<std::pair<QString, QString>>& fields);
// The pieces of an HTTP request line split at spaces, empty pieces dropped.
QList<QByteArray> requestParts(const QByteArray& requestLine);

} // namespace loopback

// An HTTP listener for one sign-in, on 127.0.0.1 only, on a port the system picks. The request line of each
// request (its head capped at 16 KiB) goes to the handler; the handler's answer goes back as a small HTML page with
// "Connection: close". An optional timer reports a browser that never came back. Main thread only.
class LoopbackListener : public QObject {
    Q_OBJECT
public:
    struct Answer {
        QByteArray status; // "200 OK", "400 Bad Request", "404 Not Found"
        QByteArray body;   // UTF-8
    };
    using Handler = std::function<Answer(const QByteArray& requestLine)>;

    explicit LoopbackListener(Handler handler, QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    bool isListening() const { return m_server.isListening(); }
    // Stops taking connections; answers already being written still go out.
    void close();
    void startTimer(std::chrono::milliseconds limit);
    void stopTimer() { m_timer.stop(); }

    // The whole answer as it goes on the wire.
    static QByteArray response(const Answer& answer);

Q_SIGNALS:
    void timedOut();

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);

    Handler m_handler;
    // Before the server: the server's sockets are deleted with it, and each one's end removes its entry here.
    QHash<QTcpSocket*, QByteArray> m_heads;
    QTcpServer m_server;
    QTimer m_timer;
};
