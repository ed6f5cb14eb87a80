/*
 * Streams a microphone to a WebSocket from two threads. AudioPump, on the worker thread, opens the
 * input, converts and chunks the samples and emits finished text frames; LiveMicStreamer receives
 * them through queued connections on its own thread and sends them, or queues them until the
 * socket connects. The two share the atomic stop flag, which silences both sides at once. The
 * socket is opened only after the pump has answered that the microphone runs, and a lost
 * connection is reported once at most.
 */
#include "capture/LiveMicStreamer.h"

#include "capture/AudioConverter.h"
#include "platform/LogCategories.h"
#include "platform/SignalOrGone.h"

#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace {
// Frames kept while the socket connects: a minute of audio at least, far more than the handshake limit allows.
// Should it fill all the same, the stream counts as lost rather than drop audio without a word.
constexpr int kMaxQueuedFrames = 600;
// How long the microphone may take to start before the capture gives up on it.
constexpr std::chrono::seconds kMicOpenLimit{10};
} // namespace

namespace detail {

AudioPump::AudioPump(AudioInputFactory inputs, std::shared_ptr<std::atomic_bool> stopped)
    : m_inputs(std::move(inputs)), m_stopped(std::move(stopped))
{
}

AudioPump::~AudioPump()
{
    close();
}

void AudioPump::open()
{
    m_input = m_inputs ? m_inputs() : nullptr;
    const AudioInput::Format format = m_input ? m_input->format() : AudioInput::Format{};
    // A missing factory, a missing input and an input without a sample rate all end here with no
    // converter, and so with one error answer.
    m_converter = format.sampleRate > 0 ? AudioConverter::make(format) : nullptr;
    if (!m_converter) {
        m_input.reset();
        // Each path through open() emits opened() once, because start() waits for that answer.
        Q_EMIT opened(LiveCaptureError::micUnavailable().text());
        return;
    }
    try {
        m_input->start([this](QByteArrayView samples) { handle(samples); });
    } catch (const AudioInputError& error) {
        m_input.reset();
        Q_EMIT opened(error.text());
        return;
    }
    Q_EMIT opened(QString());
}

void AudioPump::close()
{
    // Runs from stop() and again from the destructor; the reset below makes the second call do
    // nothing.
    if (m_input)
        m_input->stop();
    m_input.reset();
}

void AudioPump::handle(QByteArrayView samples)
{
    // The flag is set from the streamer's thread, so samples can still arrive here after stop()
    // and before the input has closed; they are dropped.
    if (*m_stopped || !m_converter)
        return;
    const QByteArray converted = m_converter->convert(samples);
    if (converted.isEmpty())
        return;
    if (const auto frame = m_chunker.append(converted))
        Q_EMIT frameReady(LiveAudio::frameText(*frame));
}

} // namespace detail

// The pump and the thread have no parent: Qt does not move an object with a parent to another
// thread, and the destructor has to choose how each one ends. The socket and the timer are
// children and go with the streamer.
LiveMicStreamer::LiveMicStreamer(QUrl address, QString token, AudioInputFactory inputs,
                                 std::chrono::milliseconds handshakeLimit, QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_token(std::move(token)),
      m_stopped(std::make_shared<std::atomic_bool>(false)), m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)),
      m_handshake(new QTimer(this)), m_thread(new QThread), m_pump(new detail::AudioPump(std::move(inputs), m_stopped))
{
    m_handshake->setSingleShot(true);
    m_handshake->setInterval(handshakeLimit);
    // The limit counts from the moment the socket begins to connect, so the time the microphone
    // takes to open does not use it up.
    connect(m_socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectingState && !m_connected)
            m_handshake->start();
        else if (state != QAbstractSocket::ConnectingState)
            m_handshake->stop();
    });
    connect(m_handshake, &QTimer::timeout, this, [this] {
        if (m_connected)
            return;
        qCWarning(lcCapture) << "audio socket not connected in time; queued frames:" << m_queued.size();
        // Reported before the abort: signals the abort raises call lost() again, and m_reported
        // then turns them away.
        lost();
        m_socket->abort();
    });
    m_thread->setObjectName(QStringLiteral("boardlyn-mic"));
    m_pump->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_pump, &QObject::deleteLater);
    // Queued explicitly, so that the streamer's members are touched on its own thread whichever
    // thread the pump emits from.
    connect(m_pump, &detail::AudioPump::opened, this, &LiveMicStreamer::pumpOpened, Qt::QueuedConnection);
    connect(m_pump, &detail::AudioPump::frameReady, this, &LiveMicStreamer::send, Qt::QueuedConnection);
    connect(m_socket, &QWebSocket::connected, this, [this] {
        // Frames arrive on this same thread, so none can slip in between the flag and the loop:
        // the queued ones go out first, in the order they were made.
        m_connected = true;
        const QStringList queued = std::exchange(m_queued, {});
        for (const QString& frame : queued)
            m_socket->sendTextMessage(frame);
    });
    connect(m_socket, &QWebSocket::disconnected, this, &LiveMicStreamer::lost);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &LiveMicStreamer::lost);
}

LiveMicStreamer::~LiveMicStreamer()
{
    stop();
    if (m_thread->isRunning() || m_thread->isFinished()) {
        // The input stops on its own thread, which deletes the pump as it ends; waiting keeps it from outliving us.
        m_thread->wait();
    } else {
        // A thread that never ran never emits finished(), so nothing else would delete the pump.
        delete m_pump;
    }
    delete m_thread;
}

QCoro::Task<void> LiveMicStreamer::start()
{
    m_thread->start();
    // The answer comes back queued to this thread, so it cannot be delivered before the wait below
    // is set up.
    QMetaObject::invokeMethod(m_pump, &detail::AudioPump::open, Qt::QueuedConnection);
    // A streamer deleted meanwhile, or a microphone that never answers, ends the wait as "not started".
    SignalOrGone<LiveMicStreamer, const QString&> opening(this, &LiveMicStreamer::pumpOpened, kMicOpenLimit);
    const std::optional<QString> error = co_await opening;
    // No value can also mean that the streamer is gone, so no member may be touched before this
    // throw.
    if (!error)
        throw LiveCaptureError::micUnavailable();
    if (!error->isEmpty())
        throw LiveCaptureError(*error);
    // stop() may have come during the wait; opening the socket now would leave a connection that
    // nobody closes.
    if (*m_stopped)
        co_return;
    QWebSocketHandshakeOptions options;
    // The token travels as the subprotocol offered after "bearer", not in the address.
    options.setSubprotocols({QStringLiteral("bearer"), m_token});
    const QNetworkRequest request(m_address);
    m_socket->open(request, options);
}

void LiveMicStreamer::stop()
{
    // The exchange lets only the first call through, so the destructor may call stop() again.
    if (m_stopped->exchange(true))
        return;
    // Should quit() end the event loop before this queued call runs, the pump's destructor closes
    // the input instead.
    QMetaObject::invokeMethod(m_pump, &detail::AudioPump::close, Qt::QueuedConnection);
    m_thread->quit();
    m_queued.clear();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->close(QWebSocketProtocol::CloseCodeNormal);
}

void LiveMicStreamer::send(const QString& frame)
{
    if (*m_stopped)
        return;
    if (!m_connected) {
        if (m_queued.size() >= kMaxQueuedFrames) {
            qCWarning(lcCapture) << "audio socket still connecting with" << m_queued.size() << "frames queued";
            lost();
            return;
        }
        m_queued.append(frame);
        return;
    }
    m_socket->sendTextMessage(frame);
}

void LiveMicStreamer::lost()
{
    // A close that stop() itself caused is no loss, and one failure can raise several signals, of
    // which only the first counts.
    if (*m_stopped || m_reported)
        return;
    m_reported = true;
    qCInfo(lcCapture) << "audio socket ended:" << m_socket->closeCode() << m_socket->error();
    // Reported from the event loop, not from inside the socket's own signal: the listener may delete us.
    QMetaObject::invokeMethod(this, &LiveMicStreamer::closed, Qt::QueuedConnection);
}
