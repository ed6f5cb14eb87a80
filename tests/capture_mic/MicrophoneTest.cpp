/*
 * Plays a known sine tone into a virtual room and checks that the microphone streamer delivers it
 * to a web socket with the right length and pitch. One sound server is started for the whole
 * class, and the streamer in this process and the player process both find it through environment
 * variables set at that start. The free functions turn frames into bytes, bytes into samples, and
 * samples into the audible stretch and its strongest frequency, so the test measures sound and
 * does not compare bytes. The sound server must run before the streamer opens its input, and the
 * socket must be connected before the tone is played.
 */
#include "NetFixture.h"
#include "PrivateSoundServer.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/LiveAudio.h"
#include "capture/LiveMicStreamer.h"
#include "platform/AudioInput.h"
#include "routes/Routes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtEndian>
#include <cmath>
#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr double kToneHz = 440.0;
constexpr int kPlayRate = 48000;
constexpr int kToneSeconds = 2;
// Well below the 16-bit limit of 32767, and also the measure of loudness: audibleSpan() takes a
// sample above a tenth of it, here 1200, as sound.
constexpr double kAmplitude = 12000;

// Mono 16-bit little-endian samples of a sine tone.
QByteArray tone(double hz, int rate, int seconds)
{
    // Two bytes a sample: 48000 * 2 seconds * 2 = 192000 bytes. They can start uninitialized
    // because the loop writes them all.
    QByteArray out(qsizetype(rate) * seconds * 2, Qt::Uninitialized);
    for (int i = 0; i < rate * seconds; ++i)
        qToLittleEndian<qint16>(qint16(std::lround(kAmplitude * std::sin(2.0 * M_PI * hz * i / rate))), out.data() + 2 * i);
    return out;
}

// The audio bytes of the socket's frames, in order.
QByteArray decodedAudio(const QStringList& frames)
{
    QByteArray audio;
    // Each frame is decoded by itself, since base64 padding may end each one. A frame that is not
    // a JSON object adds nothing.
    for (const QString& frame : frames)
        audio += QByteArray::fromBase64(
            QJsonDocument::fromJson(frame.toUtf8()).object().value(QStringLiteral("audio")).toString().toLatin1());
    return audio;
}

QList<double> samplesOf(const QByteArray& pcm)
{
    // The division drops an odd last byte, so the test checks separately that the byte count is
    // even.
    QList<double> samples(pcm.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    return samples;
}

// Where the tone sounds: from the first to the last sample louder than a tenth of the tone's amplitude.
std::pair<qsizetype, qsizetype> audibleSpan(const QList<double>& samples)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // A sine passes through zero all the time. Quiet samples between loud ones do not end the
        // span, because last simply moves on to the next loud one.
        if (std::abs(samples.at(i)) > kAmplitude / 10) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

QList<double> audibleStretch(const QList<double>& samples)
{
    const auto [first, last] = audibleSpan(samples);
    // Both ends belong to the span, hence the + 1: a span of {3, 7} holds 5 samples.
    return first < 0 ? QList<double>{} : samples.mid(first, last - first + 1);
}

// Samples recorded after the tone ended; none while no tone was heard.
qsizetype quietAfterTone(const QList<double>& samples)
{
    const auto [first, last] = audibleSpan(samples);
    // With 10 samples and the last loud one at index 6, 10 - 1 - 6 leaves 3 quiet ones.
    return first < 0 ? 0 : samples.size() - 1 - last;
}

// The strongest frequency between 50 Hz and 4 kHz, to 1 Hz, by the power at each (Goertzel).
double dominantFrequency(const QList<double>& samples, int rate)
{
    double best = 0;
    double bestPower = -1;
    for (int hz = 50; hz <= 4000; ++hz) {
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / rate);
        double s1 = 0;
        double s2 = 0;
        for (double x : samples) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // The strict comparison keeps the lower frequency on a tie. Without samples each power is
        // 0, so the result is 50.
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

} // namespace

class MicrophoneTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PrivateSoundServer> m_sound;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the class's tests as well, so toneReachesTheSocket() does
        // not run without a server.
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("pulseaudio is not installed: the microphone cannot be tested without a sound server");
        m_sound = std::make_unique<PrivateSoundServer>();
        const QString failure = m_sound->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase() { m_sound.reset(); }

    // A tone played into the room is recorded by the system microphone, converted to 16 kHz mono and streamed to the
    // service's socket, where it decodes to the tone's length and pitch.
    void toneReachesTheSocket()
    {
        NetFixture net;
        standin::installCaptureRoutes(net.server);
        const QString session = QStringLiteral("mic-1");
        LiveMicStreamer streamer(LiveAudio::socketAddress(net.server.baseUrl(), session), QStringLiteral("tok-1"),
                                 AudioInputFactory(makeSystemAudioInput));
        await(streamer.start());
        QTRY_COMPARE_WITH_TIMEOUT(net.server.webSockets().size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(net.server.webSockets().first()->state(), QAbstractSocket::ConnectedState, 10000);

        QProcess player;
        PrivateSoundServer::dieWithParent(player);
        player.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=room"),
                                               QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                               QStringLiteral("--rate=%1").arg(kPlayRate), QStringLiteral("--raw")});
        QVERIFY2(player.waitForStarted(), qPrintable(player.errorString()));
        player.write(tone(kToneHz, kPlayRate, kToneSeconds));
        // Closing the channel gives the player the end of its input; without it the player would
        // wait for more and not exit.
        player.closeWriteChannel();
        QVERIFY2(player.waitForFinished(30000), "the player did not finish");
        QCOMPARE(player.exitCode(), 0);

        // The tone and half a second of quiet after it, then the stream ends.
        QTRY_VERIFY_WITH_TIMEOUT(quietAfterTone(samplesOf(decodedAudio(standin::captureFrames(net.server, session))))
                                     >= LiveAudio::sampleRate / 2,
                                 15000);
        streamer.stop();
        QTRY_COMPARE_WITH_TIMEOUT(net.server.webSockets().first()->state(), QAbstractSocket::UnconnectedState, 5000);

        const QStringList frames = standin::captureFrames(net.server, session);
        for (const QString& frame : frames)
            QVERIFY(frame.startsWith(QLatin1String("{\"audio\":\"")));
        const QByteArray audio = decodedAudio(frames);
        QCOMPARE(audio.size() % 2, 0);
        const QList<double> heard = audibleStretch(samplesOf(audio));
        const double seconds = double(heard.size()) / LiveAudio::sampleRate;
        // Accepts 1.75 to 2.25 seconds.
        QVERIFY2(std::abs(seconds - kToneSeconds) < 0.25, qPrintable(QStringLiteral("tone of %1 s").arg(seconds)));
        // Leaves out the first quarter, where the tone sets in, and measures one second: of 32000
        // samples at 16 kHz, those from 8000 to 23999.
        const double hz = dominantFrequency(heard.mid(heard.size() / 4, LiveAudio::sampleRate), LiveAudio::sampleRate);
        // Two per cent of 440 is 8.8, so whole frequencies from 432 to 448 Hz pass.
        QVERIFY2(std::abs(hz - kToneHz) <= kToneHz * 0.02, qPrintable(QStringLiteral("dominant %1 Hz").arg(hz)));
    }
};

BOARDLYN_TEST(MicrophoneTest)
#include "MicrophoneTest.moc"
