/*
 * Feeds audio inputs by hand and answers the microphone question for tests. An input made by
 * factory() registers itself with its FakeMicrophone in start(), receives what push() posts, and
 * is taken off again by stop(). The registration and both counters are guarded by the microphone's
 * mutex, since the input and the test may use them from different threads.
 */
#include "FakeMicrophone.h"

#include "platform/SignalOrGone.h"
#include <QMetaObject>
#include <QMutexLocker>

class FakeAudioInput final : public QObject, public AudioInput {
public:
    // Format and start error are copied here, so changing them on the microphone affects only
    // inputs made later.
    explicit FakeAudioInput(FakeMicrophone& mic) : m_mic(mic), m_format(mic.format), m_error(mic.startError) {}
    ~FakeAudioInput() override { stop(); }

    Format format() const override { return m_format; }
    void start(Sink sink) override
    {
        // Thrown before anything is registered, so a failed start neither counts nor emits
        // started().
        if (!m_error.isEmpty())
            throw AudioInputError(m_error);
        m_sink = std::move(sink);
        {
            QMutexLocker lock(&m_mic.m_mutex);
            m_mic.m_input = this;
            ++m_mic.m_starts;
        }
        QMetaObject::invokeMethod(&m_mic, [mic = &m_mic] { Q_EMIT mic->started(); }, Qt::QueuedConnection);
    }
    void stop() override
    {
        QMutexLocker lock(&m_mic.m_mutex);
        // An input that never started, or was already stopped, is not counted; the destructor
        // relies on this.
        if (m_mic.m_input != this)
            return;
        m_mic.m_input = nullptr;
        ++m_mic.m_stops;
        QMetaObject::invokeMethod(&m_mic, [mic = &m_mic] { Q_EMIT mic->stopped(); }, Qt::QueuedConnection);
    }
    void deliver(const QByteArray& samples)
    {
        if (m_sink)
            m_sink(samples);
    }

private:
    FakeMicrophone& m_mic;
    Format m_format;
    QString m_error;
    Sink m_sink;
};

FakeMicrophone::FakeMicrophone() = default;
FakeMicrophone::~FakeMicrophone() = default;

AudioInputFactory FakeMicrophone::factory()
{
    return [this]() -> std::unique_ptr<AudioInput> { return std::make_unique<FakeAudioInput>(*this); };
}

bool FakeMicrophone::push(const QByteArray& samples)
{
    QMutexLocker lock(&m_mutex);
    if (!m_input)
        return false;
    FakeAudioInput* input = m_input;
    // Posted under the mutex, so the input cannot unregister between the check and the post.
    QMetaObject::invokeMethod(input, [input, samples] { input->deliver(samples); }, Qt::QueuedConnection);
    return true;
}

int FakeMicrophone::starts() const
{
    QMutexLocker lock(&m_mutex);
    return m_starts;
}

int FakeMicrophone::stops() const
{
    QMutexLocker lock(&m_mutex);
    return m_stops;
}

bool FakeMicrophone::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_input != nullptr;
}

QCoro::Task<bool> FakeMicPermission::request()
{
    ++asked;
    if (held) {
        SignalOrGone<FakeMicPermission> released(this, &FakeMicPermission::released);
        co_await released;
    }
    co_return answer;
}

void FakeMicPermission::release()
{
    // Cleared before the signal, so a request() made by a resumed waiter does not wait again.
    held = false;
    Q_EMIT released();
}
