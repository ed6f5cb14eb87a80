#pragma once
#include "capture/LiveAudio.h"
#include "platform/UserError.h"
#include "platform/AudioInput.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>

class AudioConverter;
class QThread;
class QTimer;
class QWebSocket;

// A microphone or socket failure of the live stream, in the words the capture shows.
class LiveCaptureError : public UserError {
public:
    using UserError::UserError;
    static LiveCaptureError micUnavailable()
    {
        return LiveCaptureError(QStringLiteral("The microphone isn't available right now."));
    }
};

namespace detail {
// The audio side of a streamer, living on its worker thread: the input, the converter and the chunker. Nothing of it
// runs on the GUI thread.
class AudioPump : public QObject {
    Q_OBJECT
public:
    AudioPump(AudioInputFactory inputs, std::shared_ptr<std::atomic_bool> stopped);
    ~AudioPump() override;
    void open();
    void close();

Q_SIGNALS:
    // Empty: capturing; else the reason it could not start.
    void opened(const QString& error);
    void frameReady(const QString& text);

private:
    void handle(QByteArrayView samples);
    AudioInputFactory m_inputs;
    std::shared_ptr<std::atomic_bool> m_stopped;
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<AudioConverter> m_converter;
    AudioChunker m_chunker;
};
} // namespace detail

// The microphone of one capture session, streamed to the service over a WebSocket. start() starts the microphone on a
// worker thread and only then connects; stop() (and the destructor) stops the audio and closes the socket once, with
// code 1000. closed() reports a connection that failed, was closed by the service, or did not connect in time while
// the stream ran. Audio made while the socket connects is kept and sent once it connects; none is dropped unsaid.
class LiveMicStreamer : public QObject {
    Q_OBJECT
public:
    // A socket not connected within `handshakeLimit` of its opening counts as a lost connection.
    LiveMicStreamer(QUrl address, QString token, AudioInputFactory inputs,
                    std::chrono::milliseconds handshakeLimit = std::chrono::seconds(20), QObject* parent = nullptr);
    ~LiveMicStreamer() override;

    // Throws LiveCaptureError when the microphone does not start; no connection is made then.
    QCoro::Task<void> start();
    void stop();
    bool isStopped() const { return *m_stopped; }
    // The socket's handshake was answered: audio could reach the service.
    bool everConnected() const { return m_connected; }

Q_SIGNALS:
    void closed();
    void pumpOpened(const QString& error); // the worker's answer, on this object's thread

private:
    void send(const QString& frame);
    void lost();

    QUrl m_address;
    QString m_token;
    std::shared_ptr<std::atomic_bool> m_stopped;
    QWebSocket* m_socket;
    QTimer* m_handshake;
    QThread* m_thread;
    detail::AudioPump* m_pump;
    QStringList m_queued; // frames made before the handshake finished
    bool m_connected = false;
    bool m_reported = false;
};
