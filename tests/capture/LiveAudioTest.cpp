/*
 * Follows microphone audio on its way to the capture socket, from building the address through
 * conversion to 16 kHz mono and gathering into frames to sending them as JSON text. The first half
 * tests those steps in isolation with tables of sizes and formats. The second half runs
 * LiveMicStreamer with a fake microphone against a local server and checks how a stream ends: by
 * stop, by a server close, by a full queue or by destruction. Signals and socket states arrive
 * through the event loop, so those tests wait for them and then drain posted events before
 * counting.
 */
#include "CaptureRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/AudioConverter.h"
#include "capture/LiveAudio.h"
#include "capture/LiveMicStreamer.h"
#include "net/ApiPath.h"

#include <QFile>
#include <QTcpServer>
#include <QWebSocket>
#include <cmath>

namespace {
// Interleaved 32-bit float samples of a sine at `hz`, `channels` copies per frame.
QByteArray floatTone(int frames, int rate, int channels, double hz, int offset = 0)
{
    // Four bytes per float sample, times channels. The bytes start out uninitialized because the
    // loop writes every sample.
    QByteArray out(frames * channels * 4, Qt::Uninitialized);
    auto* p = reinterpret_cast<float*>(out.data());
    // The offset shifts the phase, so buffers made with consecutive offsets join into one unbroken
    // tone.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            p[i * channels + c] = float(0.5 * std::sin(2 * M_PI * hz * (offset + i) / rate));
    return out;
}

bool mapped(const char* library)
{
    // On Linux this lists what is mapped into the process, including libraries loaded at run time.
    // A file that cannot be opened counts as not mapped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
} // namespace

class LiveAudioTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing of the audio stack is linked: the microphone module and the resampler are mapped on first use only.
    // First in the class, so no earlier test has loaded them.
    void audioLibrariesLoadOnFirstUse()
    {
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("libswresample"));
        const auto microphone = makeSystemAudioInput();
        QVERIFY(microphone);
        QVERIFY(mapped("libboardlyn-audio.so"));
        QVERIFY(mapped("libQt6Multimedia"));
        // Opening the microphone pulls in the multimedia library but not the resampler, which
        // comes with the first converter that has real work to do.
        QVERIFY(!mapped("libswresample"));
        // Stereo float at 48 kHz differs from the target in rate, channels and sample type, so it
        // cannot pass through and must load the resampler.
        const auto converter = AudioConverter::make({48000, 2, AudioInput::SampleType::Float32});
        QVERIFY(converter && !converter->isPassThrough());
        QVERIFY(mapped("libswresample"));
        // 4,800 frames at 48 kHz are 100 ms of sound, enough for the resampler to give some output
        // past its own delay.
        QVERIFY(!converter->convert(floatTone(4800, 48000, 2, 440)).isEmpty());
    }

    void socketAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("address");
        QTest::newRow("http loopback") << "http://127.0.0.1:8123" << "cap-1" << "ws://127.0.0.1:8123/meetings/capture/cap-1/audio";
        // The path of the base is replaced, not extended, so /v1/ disappears, and https turns into
        // wss.
        QTest::newRow("https with path") << "https://api.boardlyn.com/v1/" << "cap-1" << "wss://api.boardlyn.com/meetings/capture/cap-1/audio";
        QTest::newRow("upper-case HTTP") << "HTTP://localhost:9000" << "x" << "ws://localhost:9000/meetings/capture/x/audio";
        // Plain ws is used for http alone; a scheme that is neither falls to the encrypted wss.
        QTest::newRow("other scheme") << "ftp://api.boardlyn.com" << "x" << "wss://api.boardlyn.com/meetings/capture/x/audio";
        QTest::newRow("query dropped") << "https://api.boardlyn.com:8443/?a=1" << "x" << "wss://api.boardlyn.com:8443/meetings/capture/x/audio";
        // Slashes in the id are percent-encoded, so the dots between them stay part of one segment
        // and cannot climb up the path.
        QTest::newRow("id is one segment") << "https://api.boardlyn.com" << "a/../b" << "wss://api.boardlyn.com/meetings/capture/a%2F..%2Fb/audio";
    }
    void socketAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, id);
        QFETCH(QString, address);
        QCOMPARE(LiveAudio::socketAddress(QUrl(base), id).toString(QUrl::FullyEncoded), address);
    }

    void badIdsAreRefused()
    {
        // Encoding does not help with these: an empty segment or a dot segment has a meaning of
        // its own in a path, so the id is refused with an exception.
        for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")})
            QVERIFY_THROWS_EXCEPTION(BadPathSegment, LiveAudio::socketAddress(QUrl(QStringLiteral("https://a.test")), id));
    }

    void frameText_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << R"({"audio":""})";
        // The length is given because the data holds a zero byte, at which a plain C string would
        // end. Three bytes make four base64 characters with no "=".
        QTest::newRow("padding") << QByteArray("\x01\x00\xff", 3) << R"({"audio":"AQD/"})";
        // These bytes give both "+" and "/", which shows that the standard alphabet is used and
        // not the URL-safe one.
        QTest::newRow("two pad") << QByteArray("\xfb\xff", 2) << R"({"audio":"+/8="})";
    }
    void frameText()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(QString, text);
        QCOMPARE(LiveAudio::frameText(pcm), text);
    }

    void chunking_data()
    {
        QTest::addColumn<QList<int>>("buffers"); // bytes appended, in order
        QTest::addColumn<QList<int>>("sent");    // frame sizes that went out
        // 3,200 bytes are 1,600 samples of 16 bits, or 100 ms at 16 kHz. Reaching that size is
        // enough to send.
        QTest::newRow("exactly 3,200") << QList<int>{3200} << QList<int>{3200};
        QTest::newRow("one short") << QList<int>{3198} << QList<int>{};
        // The threshold is a minimum and not a fixed size: a buffer of 8,192 bytes goes out whole
        // instead of being cut up.
        QTest::newRow("16 kHz buffers each alone") << QList<int>{8192, 8192, 8192} << QList<int>{8192, 8192, 8192};
        // One buffer of 2,730 bytes is too small, and two make 5,460. The fifth stays behind in
        // the chunker, waiting for more.
        QTest::newRow("48 kHz buffers in pairs") << QList<int>{2730, 2730, 2730, 2730, 2730} << QList<int>{5460, 5460};
        QTest::newRow("accumulates to the threshold") << QList<int>{1600, 1598, 2} << QList<int>{3200};
    }
    void chunking()
    {
        QFETCH(QList<int>, buffers);
        QFETCH(QList<int>, sent);
        AudioChunker chunker;
        QList<int> out;
        for (int size : buffers)
            if (const auto frame = chunker.append(QByteArray(size, 'x')))
                out.append(int(frame->size()));
        QCOMPARE(out, sent);
    }

    // Through the converter: what each microphone gives becomes 16 kHz mono and the frames of the wire rule.
    void convertedFrames_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("framesPerBuffer");
        QTest::addColumn<int>("buffersPerFrame");
        QTest::addColumn<int>("frameBytes"); // expected size of a steady-state frame, within 8 bytes
        QTest::newRow("16 kHz mono s16 passes through") << 16000 << 1 << 4096 << 1 << 8192;
        // 4,096 frames at 48 kHz become about 1,365.3 samples at 16 kHz, or 2,730.7 bytes. That is
        // under 3,200, so two buffers make a frame of about 5,461 bytes.
        QTest::newRow("48 kHz stereo float") << 48000 << 2 << 4096 << 2 << 5461;
        // Here 4,096 * 16000 / 44100 is about 1,486.1 samples, or 2,972 bytes a buffer and 5,944
        // for the pair.
        QTest::newRow("44.1 kHz mono float") << 44100 << 1 << 4096 << 2 << 5944;
    }
    void convertedFrames()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, framesPerBuffer);
        QFETCH(int, buffersPerFrame);
        QFETCH(int, frameBytes);
        const bool passThrough = rate == 16000 && channels == 1;
        const AudioInput::Format format{rate, channels,
                                        passThrough ? AudioInput::SampleType::Int16 : AudioInput::SampleType::Float32};
        auto converter = AudioConverter::make(format);
        QVERIFY(converter);
        QCOMPARE(converter->isPassThrough(), passThrough);
        AudioChunker chunker;
        QList<int> sentAfter; // buffer index after which a frame went out
        QList<int> sizes;
        for (int b = 0; b < 12; ++b) {
            // The start moves on with the buffer index, so the converter sees a continuous signal
            // across calls, as it would from a microphone.
            const QByteArray input = passThrough ? rampSamples(framesPerBuffer, b * framesPerBuffer)
                                                 : floatTone(framesPerBuffer, rate, channels, 440, b * framesPerBuffer);
            const QByteArray out = converter->convert(input);
            // Input that already has the target format must come out byte for byte the same.
            if (passThrough)
                QCOMPARE(out, input);
            if (const auto frame = chunker.append(out)) {
                sentAfter.append(b);
                sizes.append(int(frame->size()));
            }
        }
        // Past the resampler's start-up, a frame every `buffersPerFrame` buffers, of the expected size.
        QVERIFY(sentAfter.size() >= 12 / buffersPerFrame - 1);
        // Skips the first two frames, whose size and timing the resampler's initial delay may
        // affect. The tolerance of 8 bytes leaves room for buffers that differ by a few samples.
        for (qsizetype i = 2; i < sentAfter.size(); ++i) {
            QCOMPARE(sentAfter.at(i) - sentAfter.at(i - 1), buffersPerFrame);
            QVERIFY2(std::abs(sizes.at(i) - frameBytes) <= 8, qPrintable(QString::number(sizes.at(i))));
            // An odd size would split a 16-bit sample and shift the bytes of what follows.
            QCOMPARE(sizes.at(i) % 2, 0);
        }
    }

    void unusableFormatsHaveNoConverter()
    {
        // A rate or channel count of zero yields no converter, so callers have to test the result
        // before using it.
        QVERIFY(!AudioConverter::make({0, 1, AudioInput::SampleType::Int16}));
        QVERIFY(!AudioConverter::make({48000, 0, AudioInput::SampleType::Float32}));
    }

    // The streamer against the stand-in's socket: frames decode to the pushed audio; stop closes once with 1000, a late
    // buffer is dropped; a server close is reported once.
    void streamerSendsFramesAndClosesOnce()
    {
        CaptureRig rig;
        const QUrl address = LiveAudio::socketAddress(rig.server.baseUrl(), QStringLiteral("s1"));
        LiveMicStreamer streamer(address, QStringLiteral("tok-9"), rig.mic.factory());
        QSignalSpy closed(&streamer, &LiveMicStreamer::closed);
        await(streamer.start());
        QVERIFY(rig.mic.isRunning());
        const QByteArray a = rampSamples(1000);
        // Continues the ramp where a ends, so a lost, repeated or swapped buffer would show in the
        // frame compared below.
        const QByteArray b = rampSamples(1000, 1000);
        QVERIFY(rig.mic.push(a));
        QVERIFY(rig.mic.push(b)); // 4,000 bytes: one frame with both
        QTRY_COMPARE(standin::captureFrames(rig.server, QStringLiteral("s1")).size(), 1);
        QCOMPARE(standin::captureFrames(rig.server, QStringLiteral("s1")).first(), LiveAudio::frameText(a + b));
        // The token travels as the second subprotocol after "bearer", and the handshake carries no
        // Authorization header.
        QCOMPARE(standin::captureSubprotocols(rig.server, QStringLiteral("s1")),
                 (QStringList{QStringLiteral("bearer"), QStringLiteral("tok-9")}));
        const auto handshake = rig.server.requests("GET", QStringLiteral("/meetings/capture/s1/audio"));
        QCOMPARE(handshake.size(), 1);
        QVERIFY(!handshake.first().hasHeader("Authorization"));

        streamer.stop();
        // The second call must do nothing: the microphone is stopped once in total.
        streamer.stop();
        QTRY_VERIFY(!rig.mic.isRunning());
        QCOMPARE(rig.mic.stops(), 1);
        QVERIFY(!rig.mic.push(rampSamples(4000)));
        QTRY_COMPARE(rig.server.webSockets().first()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(rig.server.webSockets().first()->closeCode(), QWebSocketProtocol::CloseCodeNormal);
        // Events still queued are delivered first, so a closed signal on its way would be counted.
        // A stop asked for by the owner is not reported as a close.
        QVERIFY(postedEventsHandled());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(standin::captureFrames(rig.server, QStringLiteral("s1")).size(), 1);
    }

    void serverCloseIsReportedOnce()
    {
        CaptureRig rig;
        LiveMicStreamer streamer(LiveAudio::socketAddress(rig.server.baseUrl(), QStringLiteral("s2")),
                                 QStringLiteral("tok"), rig.mic.factory());
        QSignalSpy closed(&streamer, &LiveMicStreamer::closed);
        await(streamer.start());
        // Waits for the server to hold a connected socket, since first() needs one and the close
        // should hit an open connection.
        QTRY_COMPARE(rig.server.webSockets().size(), 1);
        QTRY_COMPARE(rig.server.webSockets().first()->state(), QAbstractSocket::ConnectedState);
        rig.server.webSockets().first()->close();
        QTRY_COMPARE(closed.size(), 1);
        // Gives a second report the chance to arrive before the count is checked again.
        QVERIFY(postedEventsHandled());
        QCOMPARE(closed.size(), 1);
    }

    // Audio made while the socket connects is held for it; should the handshake outlast what is held, the stream is
    // reported lost rather than dropping audio without a word.
    void audioPastTheQueueIsNotDroppedSilently()
    {
        CaptureRig rig;
        // Listens at TCP level but does not answer the websocket handshake, so the streamer stays
        // in its connecting state.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QUrl base = rig.server.baseUrl();
        base.setPort(silent.serverPort());
        // An hour cannot run out during the test, which leaves the full queue as the cause of the
        // closed signal.
        LiveMicStreamer streamer(LiveAudio::socketAddress(base, QStringLiteral("s4")), QStringLiteral("tok"),
                                 rig.mic.factory(), std::chrono::hours(1));
        QSignalSpy closed(&streamer, &LiveMicStreamer::closed);
        await(streamer.start());
        // 1,600 samples are exactly one 3,200-byte frame, so pushes and frames match. The loop
        // runs 601 times, and 600 frames of 100 ms are the minute. The push that overflows still
        // succeeds at the microphone; the loss is reported through closed.
        for (int i = 0; i <= 600; ++i) // a minute of audio at 100 ms a frame is held; one frame more is not
            QVERIFY(rig.mic.push(rampSamples(1600, i)));
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(postedEventsHandled());
        QCOMPARE(closed.size(), 1);
    }

    void destroyingTheStreamerStopsEverything()
    {
        CaptureRig rig;
        auto streamer = std::make_unique<LiveMicStreamer>(
            LiveAudio::socketAddress(rig.server.baseUrl(), QStringLiteral("s3")), QStringLiteral("tok"), rig.mic.factory());
        await(streamer->start());
        // A socket has to exist before the reset, or there would be no close to observe.
        QTRY_COMPARE(rig.server.webSockets().size(), 1);
        streamer.reset();
        // Checked without waiting: the microphone is already stopped when the destructor returns,
        // whereas the server learns of the close later.
        QVERIFY(!rig.mic.isRunning());
        QTRY_COMPARE(rig.server.webSockets().first()->state(), QAbstractSocket::UnconnectedState);
    }

    // The streamer goes while its microphone is still starting: the start ends as not started, never waits for good.
    void destroyedWhileStartingEndsTheStart()
    {
        CaptureRig rig;
        auto streamer = std::make_unique<LiveMicStreamer>(
            LiveAudio::socketAddress(rig.server.baseUrl(), QStringLiteral("s4")), QStringLiteral("tok"), rig.mic.factory());
        // Unset means that start has not ended yet, an empty string that it succeeded, and other
        // text that it failed. Declared before the task, it also outlives it.
        std::optional<QString> failure;
        // A QCoro task runs at once up to its first suspension, so the unset failure on the next
        // line shows that the start is still pending.
        QCoro::Task<void> starting = noteStart(streamer.get(), &failure);
        QVERIFY(!failure);
        streamer.reset();
        QTRY_VERIFY(failure);
        QCOMPARE(*failure, LiveCaptureError::micUnavailable().text());
        // With the start cut short, no websocket may have reached the server.
        QVERIFY(rig.server.webSockets().isEmpty());
    }

private:
    // Runs start() and notes how it ended: empty when it started, else the failure's words.
    static QCoro::Task<void> noteStart(LiveMicStreamer* streamer, std::optional<QString>* failure)
    {
        try {
            QCoro::Task<void> starting = streamer->start();
            // The streamer may be destroyed during this wait, so the code after it must leave the
            // pointer alone and use failure only.
            co_await starting;
            *failure = QString();
        } catch (const LiveCaptureError& error) {
            *failure = error.text();
        }
    }
};

// As in the other test sources, the moc output follows because the class is declared here and not
// in a header.
BOARDLYN_TEST(LiveAudioTest)
#include "LiveAudioTest.moc"
