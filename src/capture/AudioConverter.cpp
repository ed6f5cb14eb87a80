/*
 * Converts captured buffers to the format live audio expects. make() settles the path once per
 * input format: either no context, in which case convert() copies whole frames through, or a
 * swresample context that is fed each buffer in turn and freed with the converter. The library
 * functions sit in one table, filled on first need and shared by all converters. Buffers of one
 * stream should go to the same converter in order, because the context carries samples over.
 */
#include "capture/AudioConverter.h"

#include "capture/LiveAudio.h"
#include "platform/LogCategories.h"

#include <QLibrary>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
}

namespace {
// The resampler and its utility library are opened on the first conversion rather than linked: linked, they and
// their hardware back ends would be mapped at every launch for the few captures that need resampling.
struct Resampler {
    // decltype takes each signature from the library headers without calling the function, so no
    // link to the libraries arises.
    decltype(&swr_alloc_set_opts2) allocSetOpts = nullptr;
    decltype(&swr_init) init = nullptr;
    decltype(&swr_free) free = nullptr;
    decltype(&swr_convert) convert = nullptr;
    decltype(&av_channel_layout_default) layoutDefault = nullptr;
    decltype(&av_channel_layout_uninit) layoutUninit = nullptr;

    bool loaded() const { return allocSetOpts && init && free && convert && layoutDefault && layoutUninit; }
};

// Leaves `into` null when the library or the symbol cannot be found. The cast checks nothing, so
// the name has to belong to the function whose type `into` has.
template <typename F>
void resolve(QLibrary& library, const char* name, F& into)
{
    into = reinterpret_cast<F>(library.resolve(name));
}

// The table is filled once, thread-safely, and a failed load is remembered too, so later calls
// return null without trying again. The pointers outlive the QLibrary objects because destroying a
// QLibrary does not unload its library.
const Resampler* resampler()
{
    static const Resampler loaded = [] {
        Resampler r;
        // Asks for the major version the headers came from, since the signatures and the
        // AVChannelLayout struct are only sure to match within it.
        QLibrary swr(QStringLiteral("swresample"), LIBSWRESAMPLE_VERSION_MAJOR);
        QLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
        resolve(swr, "swr_alloc_set_opts2", r.allocSetOpts);
        resolve(swr, "swr_init", r.init);
        resolve(swr, "swr_free", r.free);
        resolve(swr, "swr_convert", r.convert);
        resolve(avutil, "av_channel_layout_default", r.layoutDefault);
        resolve(avutil, "av_channel_layout_uninit", r.layoutUninit);
        if (!r.loaded())
            qCWarning(lcCapture).noquote() << "resampler not loaded:" << swr.errorString() << avutil.errorString();
        return r;
    }();
    return loaded.loaded() ? &loaded : nullptr;
}

// These are the packed formats, with the channels interleaved in one block, which is why convert()
// passes a single input pointer.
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
    // A context exists only if make() got the table, so resampler() cannot be null here.
    if (m_swr)
        resampler()->free(&m_swr);
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioInput::Format& from)
{
    // convert() divides by the frame size and by the rate, so neither may be zero.
    if (from.sampleRate <= 0 || from.channels <= 0)
        return nullptr;
    std::unique_ptr<AudioConverter> converter(new AudioConverter(from));
    // Decided before the resampler is asked for, so a device with this format works even where the
    // libraries are absent.
    if (from.sampleRate == LiveAudio::sampleRate && from.channels == 1 && from.sample == AudioInput::SampleType::Int16)
        return converter;
    const Resampler* lib = resampler();
    if (!lib)
        return nullptr;
    AVChannelLayout in{};
    AVChannelLayout out{};
    lib->layoutDefault(&in, from.channels);
    lib->layoutDefault(&out, 1);
    SwrContext* swr = nullptr;
    const int made = lib->allocSetOpts(&swr, &out, AV_SAMPLE_FMT_S16, LiveAudio::sampleRate, &in,
                                       avFormat(from.sample), from.sampleRate, 0, nullptr);
    // The context has its own copies of the layouts, so these can be released before the result is
    // checked, on success and failure alike.
    lib->layoutUninit(&in);
    lib->layoutUninit(&out);
    if (made < 0 || !swr || lib->init(swr) < 0) {
        lib->free(&swr);
        return nullptr;
    }
    converter->m_swr = swr;
    return converter;
}

QByteArray AudioConverter::convert(QByteArrayView samples)
{
    const int frameBytes = AudioInput::bytesPerSample(m_from.sample) * m_from.channels;
    // Only whole frames count; a partial one at the end is dropped. Stereo Float32 has 8 bytes a
    // frame, so 1003 bytes give 125 frames and 3 bytes are ignored.
    const qsizetype frames = samples.size() / frameBytes;
    if (frames <= 0)
        return {};
    if (!m_swr)
        return QByteArray(samples.data(), frames * frameBytes);
    // Room for this buffer's share plus what the resampler still holds from the last one.
    const qint64 capacity = frames * LiveAudio::sampleRate / m_from.sampleRate + 64;
    // Capacity counts mono samples of two bytes each. For 480 frames at 48 kHz it is 160 + 64 =
    // 224 samples, or 448 bytes, cut down below to what was produced.
    QByteArray out(capacity * 2, Qt::Uninitialized);
    auto* outData = reinterpret_cast<uint8_t*>(out.data());
    const auto* inData = reinterpret_cast<const uint8_t*>(samples.data());
    const int produced = resampler()->convert(m_swr, &outData, int(capacity), &inData, int(frames));
    if (produced <= 0)
        return {};
    out.truncate(qsizetype(produced) * 2);
    return out;
}
