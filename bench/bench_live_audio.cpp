// The microphone path of a live capture, off the network: 10 minutes of 48 kHz stereo float input, in 4,096-frame
// buffers, through the resampler to 16 kHz mono 16-bit, the 100-ms chunking and the base64 text frames. Prints the
// work's time as a share of the audio's real time; the goal is at most 0.005 on one core.
// Usage: bench_live_audio [minutes=10] [rounds=5]. Exits 1 when the share is above the goal.
#include "BenchTiming.h"
#include "capture/AudioConverter.h"
#include "capture/LiveAudio.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    constexpr int rate = 48000;
    constexpr int channels = 2;
    constexpr int framesPerBuffer = 4096;
    const qint64 totalFrames = qint64(minutes) * 60 * rate;

    // One second of a 440 Hz tone with a little noise, reused buffer by buffer (the input is not what is timed).
    QByteArray second(rate * channels * 4, Qt::Uninitialized);
    auto* p = reinterpret_cast<float*>(second.data());
    quint32 noise = 12345;
    for (int i = 0; i < rate; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float v = float(0.4 * std::sin(2 * M_PI * 440.0 * i / rate) + (int(noise >> 16) % 200 - 100) / 10000.0);
        for (int c = 0; c < channels; ++c)
            p[i * channels + c] = v;
    }
    const int bufferBytes = framesPerBuffer * channels * 4;

    qint64 frames = 0;
    qint64 bytesOut = 0;
    const double micros = medianMicros(rounds, [&] {
        auto converter = AudioConverter::make({rate, channels, AudioInput::SampleType::Float32});
        AudioChunker chunker;
        frames = 0;
        bytesOut = 0;
        qint64 offset = 0;
        for (qint64 done = 0; done < totalFrames; done += framesPerBuffer) {
            if (offset + bufferBytes > second.size())
                offset = 0;
            const QByteArray converted = converter->convert(QByteArrayView(second.constData() + offset, bufferBytes));
            offset += bufferBytes;
            if (const auto frame = chunker.append(converted)) {
                const QString text = LiveAudio::frameText(*frame);
                ++frames;
                bytesOut += text.size();
            }
        }
    });
    const double share = micros / 1e6 / (double(totalFrames) / rate);
    std::printf("live audio: %d min of 48 kHz stereo float -> %lld frames, %lld text bytes\n", minutes,
                static_cast<long long>(frames), static_cast<long long>(bytesOut));
    std::printf("time %.1f ms, share of real time %.5f (goal <= 0.005): %s\n", micros / 1000.0, share,
                bench::verdict(share <= 0.005));
    return bench::exitCode();
}
