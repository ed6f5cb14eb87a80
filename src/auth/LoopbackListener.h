#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QHttpServer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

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

} // namespace loopback

// An HTTP listener for one sign-in, on 127.0.0.1 only, on a port the system picks. The method and target of each
// request go to the handler; the handler's answer goes back as a small HTML page with "Connection: close". An
// optional timer reports a browser that never came back. Main thread only.
class LoopbackListener : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method; // "GET", "POST", …
        QUrl target;       // path and query, relative
    };
    struct Answer {
        QHttpServerResponder::StatusCode status;
        QByteArray body; // UTF-8
    };
    using Handler = std::function<Answer(const Request& request)>;

    explicit LoopbackListener(Handler handler, QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    bool isListening() const { return m_port != 0; }
    // Stops taking connections; answers already being written still go out.
    void close();
    void startTimer(std::chrono::milliseconds limit);
    void stopTimer() { m_timer.stop(); }

Q_SIGNALS:
    void timedOut();

private:
    void answer(const QHttpServerRequest& request, QHttpServerResponder&& responder);

    Handler m_handler;
    std::unique_ptr<QHttpServer> m_server; // none once closed
    quint16 m_port = 0;
    bool m_answering = false;
    QString m_error;
    QTimer m_timer;
};
