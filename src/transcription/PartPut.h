#pragma once
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <optional>

class QTcpSocket;

// One part of a recording sent with a plain HTTP/1.1 PUT to its pre-signed address, the slice streamed from disk in
// large writes on the thread that owns this object. The network access manager hands a device's bytes to its own
// thread sixteen kilobytes at a time, each hand-over waking both threads; at hundreds of megabytes that costs more
// than the transfer. Used for direct connections only: an address the proxy settings route through a proxy goes
// through the network access manager instead (see `sendsDirectly`).
class PartPut final : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::optional<int> status; // empty: no complete HTTP answer
        QByteArray etag;
        qint64 answerBytes = 0;   // size of the answer's body; the body itself is never kept
        bool readFailed = false;  // the slice could not be read whole from the file
        QString transportError;   // for the log: why no answer came
    };

    PartPut(QString path, qint64 offset, qint64 length, QUrl url, std::chrono::milliseconds idle,
            QObject* parent = nullptr);
    ~PartPut() override;

    // True when the proxy settings send requests to `url` straight to its host, and its scheme is http or https.
    static bool sendsDirectly(const QUrl& url);

    // Sends on `reuse` when it is an open connection to the same host left by an earlier part, else on a new one.
    void start(QTcpSocket* reuse = nullptr);
    // Stops at once; `finished` is not emitted.
    void abort();
    const Result& result() const { return m_result; }
    // After `finished`: the connection, when the answer was read whole and the service keeps it open; the caller
    // owns it then.
    QTcpSocket* takeConnection();
    // The host a connection serves, for reuse between parts: scheme, host and port.
    static QString connectionKey(const QUrl& url);

Q_SIGNALS:
    void bodyProgress(qint64 sent);
    void finished();

private:
    void connectSocket(QTcpSocket* reuse = nullptr);
    void onConnected();
    void pump();
    void onBytesWritten(qint64 bytes);
    void onReadyRead();
    void onClosed();
    bool parseHead();
    void finish();
    void failTransport(const QString& why);
    void dropSocket();

    QString m_path;
    qint64 m_offset;
    qint64 m_length;
    QUrl m_url;
    QFile m_file;
    QTimer m_idle;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_chunk;
    QByteArray m_answer; // head bytes until the head is complete
    qint64 m_headBytes = 0;
    qint64 m_queued = 0;  // body bytes handed to the socket
    qint64 m_written = 0; // bytes (head and body) the socket reports written
    qint64 m_received = 0;
    std::optional<qint64> m_answerLength;
    bool m_chunked = false;
    bool m_headDone = false;
    bool m_resent = false;
    bool m_reused = false;   // the current connection came from an earlier part
    bool m_keepOpen = false; // the service keeps the connection open after this answer
    bool m_over = false;
    QPointer<QTcpSocket> m_kept;
    Result m_result;
};
