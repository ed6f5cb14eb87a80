#include "platform/AudioInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QObject>
#include <optional>

// The microphone on QtMultimedia. Built as a module the program loads on the first capture, so the multimedia stack
// and the sound server's client libraries are not mapped at every launch.

Q_LOGGING_CATEGORY(lcAudioModule, "boardlyn.capture")

namespace {
std::optional<AudioInput::SampleType> sampleType(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return AudioInput::SampleType::UInt8;
    case QAudioFormat::Int16:
        return AudioInput::SampleType::Int16;
    case QAudioFormat::Int32:
        return AudioInput::SampleType::Int32;
    case QAudioFormat::Float:
        return AudioInput::SampleType::Float32;
    default:
        return std::nullopt;
    }
}

QString sourceErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("The microphone couldn't be opened. Another app may be using it.");
    case QAudio::IOError:
        return QStringLiteral("The microphone stopped delivering sound.");
    case QAudio::FatalError:
        return QStringLiteral("The microphone isn't available right now.");
    default:
        return QStringLiteral("The microphone couldn't start.");
    }
}
} // namespace

class QtAudioInput final : public AudioInput {
public:
    QtAudioInput();
    ~QtAudioInput() override;
    Format format() const override;
    void start(Sink sink) override;
    void stop() override;

private:
    struct Device;
    std::unique_ptr<Device> m_device;
};

struct QtAudioInput::Device {
    QAudioDevice device;
    QAudioFormat format;
    std::unique_ptr<QAudioSource> source;
    QObject context; // the readyRead connection ends with the input
};

QtAudioInput::QtAudioInput() : m_device(std::make_unique<Device>())
{
    m_device->device = QMediaDevices::defaultAudioInput();
    if (m_device->device.isNull())
        return;
    QAudioFormat wanted;
    wanted.setSampleRate(16000);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    m_device->format = m_device->device.isFormatSupported(wanted) ? wanted : m_device->device.preferredFormat();
}

QtAudioInput::~QtAudioInput()
{
    stop();
}

AudioInput::Format QtAudioInput::format() const
{
    const QAudioFormat& f = m_device->format;
    const auto type = sampleType(f.sampleFormat());
    if (m_device->device.isNull() || !f.isValid() || !type || f.channelCount() <= 0)
        return {};
    return {f.sampleRate(), f.channelCount(), *type};
}

void QtAudioInput::start(Sink sink)
{
    if (format().sampleRate <= 0)
        throw AudioInputError(QStringLiteral("The microphone isn't available right now."));
    // The buffer size is left to the engine: with a size of our own the sound server's stream hands over only part of
    // the sound (a quarter second buffer lost about a second in every four and a half).
    m_device->source = std::make_unique<QAudioSource>(m_device->device, m_device->format);
    QIODevice* io = m_device->source->start();
    if (!io || m_device->source->error() != QAudio::NoError) {
        const QString text = sourceErrorText(m_device->source->error());
        m_device->source.reset();
        throw AudioInputError(text);
    }
    QObject::connect(io, &QIODevice::readyRead, &m_device->context, [io, sink = std::move(sink)] {
        const QByteArray bytes = io->readAll();
        if (!bytes.isEmpty())
            sink(bytes);
    });
    qCInfo(lcAudioModule) << "microphone started" << m_device->format.sampleRate() << "Hz"
                          << m_device->format.channelCount() << "channels";
}

void QtAudioInput::stop()
{
    if (!m_device->source)
        return;
    m_device->source->stop();
    m_device->source.reset();
}

extern "C" Q_DECL_EXPORT AudioInput* boardlynMakeAudioInput()
{
    return new QtAudioInput;
}
