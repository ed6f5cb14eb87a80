#pragma once
#include "platform/AudioInput.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// Turns microphone buffers into 16 kHz mono signed 16-bit samples. A device that already gives that format is passed
// through; anything else goes through one libswresample context that keeps its state from buffer to buffer.
class AudioConverter {
public:
    // None when the format cannot be converted (no rate, no channels, no resampler).
    static std::unique_ptr<AudioConverter> make(const AudioInput::Format& from);
    ~AudioConverter();

    // The converted samples of one buffer; empty when nothing came out (or the buffer could not be converted).
    QByteArray convert(QByteArrayView samples);
    bool isPassThrough() const { return m_swr == nullptr; }

private:
    explicit AudioConverter(const AudioInput::Format& from);
    AudioInput::Format m_from;
    struct SwrContext* m_swr = nullptr;
};
