#pragma once
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>
#include <sys/prctl.h>

// A sound server of the test's own: one null sink, "room", whose monitor is the default source ("mic"), reached
// through a socket in a temporary folder. Nothing of the machine's own sound setup is used. The server dies with the
// test.
class PrivateSoundServer {
public:
    ~PrivateSoundServer() { stop(); }

    // Empty when running; else why not.
    QString start()
    {
        if (!m_folder.isValid())
            return QStringLiteral("no temporary folder");
        const QString root = m_folder.path();
        QDir(root).mkpath(QStringLiteral("config"));
        // The client library in this process reads these when the microphone module first connects.
        qputenv("PULSE_SERVER", "unix:" + socketPath().toLocal8Bit());
        qputenv("PULSE_RUNTIME_PATH", root.toLocal8Bit());
        qputenv("PULSE_STATE_PATH", root.toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", root.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
        qputenv("HOME", root.toLocal8Bit());

        m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")));
        m_server.setArguments(
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socketPath(),
             QStringLiteral("--load=module-null-sink sink_name=room"),
             // The multimedia stack lists no monitor sources, so the monitor is offered again as
             // an ordinary source, the room's microphone.
             QStringLiteral("--load=module-remap-source master=room.monitor source_name=mic")});
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        dieWithParent(m_server);
        m_server.start();
        if (!m_server.waitForStarted())
            return QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        // Ready once it answers on its socket.
        if (!QTest::qWaitFor(
                [this] { return pactl({QStringLiteral("info")}) || m_server.state() != QProcess::Running; }, 15000)
            || m_server.state() != QProcess::Running)
            return QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(m_server.readAll());
        if (!pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}))
            return QStringLiteral("the room's microphone could not be made the default source");
        return {};
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    QString log() { return QString::fromLocal8Bit(m_server.readAll()); }

    static void dieWithParent(QProcess& process)
    {
        // A test killed by its time-out must not leave the server (or a player) running.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

private:
    QString socketPath() const { return m_folder.filePath(QStringLiteral("native")); }

    static bool pactl(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("pactl"), arguments);
        return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    QTemporaryDir m_folder;
    QProcess m_server;
};
