/*
 * Plays a 440 Hz tone into a PulseAudio server started for the test and checks that the microphone
 * streamer delivers that tone to the test's web service. The sound server and the player start
 * once, before the tests, and run until the cleanup kills them. The test then streams from the
 * default source, decodes the frames the service received back into samples, and judges them by
 * length and by strongest frequency.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "capture/LiveAudio.h"
#include "capture/LiveMicStreamer.h"
#include "platform/AudioInput.h"
#include "routes/Routes.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

namespace {
// The samples are computed at this rate and pacat is told the same one; if the two differed, the
// tone would play at another pitch.
constexpr int toneRate = 48000;
constexpr double toneHz = 440.0;

// One channel of 16-bit samples, low byte first, as pacat's s16le and single channel expect. The
// peak of 12000 stays well inside the 16-bit limit of 32767.
QByteArray toneSamples(double seconds)
{
    const int frames = int(seconds * toneRate);
    QByteArray out(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * toneHz * i / toneRate)));
        out[2 * i] = char(v & 0xff);
        out[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return out;
}

// The 16-bit samples the service received, in order.
QList<qint16> receivedSamples(const QStringList& frames)
{
    QList<qint16> samples;
    for (const QString& frame : frames) {
        const QByteArray pcm = QByteArray::fromBase64(
            QJsonDocument::fromJson(frame.toUtf8()).object().value(QStringLiteral("audio")).toString().toLatin1());
        // A frame without audio decodes to no bytes and adds nothing; an odd last byte is dropped,
        // not joined to the next frame.
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
            samples.append(qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8)));
    }
    return samples;
}

// The whole-hertz frequency between 100 and 2,000 Hz with the most energy.
int dominantFrequency(const QList<qint16>& samples, int rate)
{
    int best = 0;
    // Starting below zero lets silence, whose power is 0, still give an answer: 100, the first
    // frequency tried. On a tie the lower frequency stays.
    double bestPower = -1;
    for (int hz = 100; hz <= 2000; ++hz) {
        double re = 0;
        double im = 0;
        // Each candidate is correlated with a cosine and a sine, so the power does not depend on
        // where in its cycle the tone begins.
        const double step = 2 * M_PI * hz / rate;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            re += samples[i] * std::cos(step * double(i));
            im += samples[i] * std::sin(step * double(i));
        }
        if (const double power = re * re + im * im; power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}
} // namespace

class MicrophoneTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;
    // The processes are declared after the directory, so they are destroyed before it and the
    // socket's directory outlives them.
    QProcess m_server;
    QProcess m_player;

    QString socketPath() const { return m_runtime.filePath(QStringLiteral("native")); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pacat = QStandardPaths::findExecutable(QStringLiteral("pacat"));
        QVERIFY2(!pulseaudio.isEmpty() && !pacat.isEmpty(), "PulseAudio is missing: run scripts/deps");
        QVERIFY(m_runtime.isValid());
        // Only this server: no user daemon, no autospawn, nothing of the desktop's sound.
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_runtime.path()));
        qputenv("PULSE_STATE_PATH", QFile::encodeName(m_runtime.path()));
        // Set before anything connects: pacat inherits it, and the capture in this process reads
        // it too.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socketPath()));
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                                    QStringLiteral("--disable-shm=yes"),
                                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                                        + socketPath(),
                                    QStringLiteral("--load=module-null-sink sink_name=room")});
        QVERIFY(m_server.waitForStarted());
        // A started process may not be listening yet; pacat can connect once the socket exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath()), 10000);
        // The tone plays into the sink for longer than the test records; the monitor is the only source, so the
        // default one.
        m_player.start(pacat, {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--device=room"),
                               QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(toneRate),
                               QStringLiteral("--channels=1")});
        QVERIFY(m_player.waitForStarted());
        // Twenty seconds outlast the 15 the test may wait for its samples. The write is buffered,
        // and the rest reaches pacat as the event loop runs.
        m_player.write(toneSamples(20));
    }

    void cleanupTestCase()
    {
        for (QProcess* process : {&m_player, &m_server}) {
            process->kill();
            process->waitForFinished();
        }
    }

    // The capture's own path: QtMultimedia's source on the worker thread, conversion, chunking and the socket. What the
    // stand-in receives is the played tone, as long as the recording lasted.
    void recordsTheToneFromTheDefaultSource()
    {
        NetFixture rig;
        standin::installCaptureRoutes(rig.server);
        const QUrl address = LiveAudio::socketAddress(rig.server.baseUrl(), QStringLiteral("room-1"));
        LiveMicStreamer streamer(address, QStringLiteral("tok"), makeSystemAudioInput);
        // Started before the streamer, so the time measured covers the whole recording and bounds
        // its length from above.
        QElapsedTimer recording;
        recording.start();
        await(streamer.start());
        const auto received = [&] {
            return receivedSamples(standin::captureFrames(rig.server, QStringLiteral("room-1")));
        };
        QTRY_VERIFY_WITH_TIMEOUT(received().size() >= 2 * LiveAudio::sampleRate, 15000);
        streamer.stop();
        const double seconds = recording.elapsed() / 1000.0;
        // Once the socket has closed no more frames can arrive, so the samples can be counted.
        QTRY_COMPARE(rig.server.webSockets().first()->state(), QAbstractSocket::UnconnectedState);

        const QList<qint16> samples = received();
        const double recorded = double(samples.size()) / LiveAudio::sampleRate;
        // Audio may exceed the clock by a quarter of a second: with 2.3 s elapsed, 2.5 s passes
        // and 2.6 s fails.
        QVERIFY2(recorded >= 2.0 && recorded <= seconds + 0.25,
                 qPrintable(QStringLiteral("%1 s of audio in %2 s").arg(recorded).arg(seconds)));
        // The last second: past the source's start-up.
        const int hz = dominantFrequency(samples.mid(samples.size() - LiveAudio::sampleRate), LiveAudio::sampleRate);
        // Two percent of 440 is 8.8, so whole frequencies from 432 to 448 pass.
        QVERIFY2(std::abs(hz - toneHz) <= toneHz * 0.02, qPrintable(QString::number(hz)));
    }
};

BOARDLYN_TEST(MicrophoneTest)
#include "MicrophoneTest.moc"
