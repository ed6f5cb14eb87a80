#include "capture/AudioConverter.h"

#include "capture/LiveAudio.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {
AVSampleFormat avFormat(AudioInput::SampleType type)
{
    switch (type) {
    case AudioInput::SampleType::UInt8:
        return AV_SAMPLE_FMT_U8;
    case AudioInput::SampleType::Int16:
        return AV_SAMPLE_FMT_S16;
    case AudioInput::SampleType::Int32:
        return AV_SAMPLE_FMT_S32;
    case AudioInput::SampleType::Float32:
        return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_NONE;
}
} // namespace

AudioConverter::AudioConverter(const AudioInput::Format& from) : m_from(from) {}

AudioConverter::~AudioConverter()
{
    swr_free(&m_swr);
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioInput::Format& from)
{
    if (from.sampleRate <= 0 || from.channels <= 0)
        return nullptr;
    std::unique_ptr<AudioConverter> converter(new AudioConverter(from));
    if (from.sampleRate == LiveAudio::sampleRate && from.channels == 1 && from.sample == AudioInput::SampleType::Int16)
        return converter;
    AVChannelLayout in{};
    AVChannelLayout out{};
    av_channel_layout_default(&in, from.channels);
    av_channel_layout_default(&out, 1);
    SwrContext* swr = nullptr;
    const int made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, LiveAudio::sampleRate, &in,
                                         avFormat(from.sample), from.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (made < 0 || !swr || swr_init(swr) < 0) {
        swr_free(&swr);
        return nullptr;
    }
    converter->m_swr = swr;
    return converter;
}

QByteArray AudioConverter::convert(QByteArrayView samples)
{
    const int frameBytes = AudioInput::bytesPerSample(m_from.sample) * m_from.channels;
    const qsizetype frames = samples.size() / frameBytes;
    if (frames <= 0)
        return {};
    if (!m_swr)
        return QByteArray(samples.data(), frames * frameBytes);
    // Room for this buffer's share plus what the resampler still holds from the last one.
    const qint64 capacity = frames * LiveAudio::sampleRate / m_from.sampleRate + 64;
    QByteArray out(capacity * 2, Qt::Uninitialized);
    auto* outData = reinterpret_cast<uint8_t*>(out.data());
    const auto* inData = reinterpret_cast<const uint8_t*>(samples.data());
    const int produced = swr_convert(m_swr, &outData, int(capacity), &inData, int(frames));
    if (produced <= 0)
        return {};
    out.truncate(qsizetype(produced) * 2);
    return out;
}
