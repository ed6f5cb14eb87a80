#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

// The microphone as the live capture sees it. An input is made, started, fed and stopped on one worker thread:
// buffers of interleaved samples in format() reach the sink on that thread, never on the GUI thread.
class AudioInput {
public:
    enum class SampleType { UInt8, Int16, Int32, Float32 };
    struct Format {
        int sampleRate = 0; // 0: no usable input
        int channels = 0;
        SampleType sample = SampleType::Int16;
        bool operator==(const Format&) const = default;
    };
    using Sink = std::function<void(QByteArrayView samples)>;

    virtual ~AudioInput() = default;
    // The format buffers will come in: 16 kHz mono 16-bit when the device gives it, else the device's own.
    virtual Format format() const = 0;
    // Begins capturing; throws AudioInputError with the device's own words when it cannot.
    virtual void start(Sink sink) = 0;
    virtual void stop() = 0;

    static int bytesPerSample(SampleType type);
};

// A microphone that would not start, in the engine's words.
class AudioInputError : public std::exception {
public:
    explicit AudioInputError(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
};

// Makes the input on the thread that will use it.
using AudioInputFactory = std::function<std::unique_ptr<AudioInput>()>;

// The default microphone. Its engine is a module beside the program, loaded on the first call, so nothing of the
// multimedia stack is mapped before a capture starts. When the module cannot be loaded the input reports no usable
// format and refuses to start.
std::unique_ptr<AudioInput> makeSystemAudioInput();
