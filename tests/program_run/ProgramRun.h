#pragma once
#include "Seed.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

// A D-Bus session of the test's own with an unlocked keyring in it, for this process and the programs it launches:
// the session the program reads at start-up is stored there, apart from the keyring the other tests share. Set up
// before anything in this process talks to a session bus; it lasts as long as the process.
class PrivateKeyring {
public:
    ~PrivateKeyring()
    {
        // The keyring daemon ends with the bus it serves.
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    // Empty when running; else why not.
    QString start()
    {
        if (!m_folder.isValid())
            return QStringLiteral("no temporary folder");
        QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_bus.setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")));
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1"),
                            QStringLiteral("--address=unix:path=") + m_folder.filePath(QStringLiteral("bus"))});
        m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_bus.start();
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000))
            return QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
        const QByteArray address = m_bus.readLine().trimmed();
        if (address.isEmpty())
            return QStringLiteral("dbus-daemon gave no address");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--unlock"), QStringLiteral("--components=secrets")},
              QStringList{QStringLiteral("--start"), QStringLiteral("--components=secrets")}}) {
            QProcess keyring;
            keyring.setProcessEnvironment(environment);
            keyring.start(QStringLiteral("gnome-keyring-daemon"), arguments);
            keyring.write("boardlyn-test\n");
            keyring.closeWriteChannel();
            if (!keyring.waitForFinished(15000) || keyring.exitCode() != 0)
                return QStringLiteral("gnome-keyring-daemon did not start: ")
                    + QString::fromLocal8Bit(keyring.readAll());
        }
        return {};
    }

private:
    QTemporaryDir m_folder;
    QProcess m_bus;
};

// One run of the program: a stand-in with the demo's data in this process, on loopback, and folders of its own
// (settings, data, caches) where the demo user's session was signed in as the sign-in screen does, its tokens in
// the keyring. The stand-in answers only while the test's event loop runs: wait for the program with QTRY_*.
struct ProgramRun {
    standin::StandIn server;
    QTemporaryDir folder;
    QProcess program;
    QByteArray token;

    ProgramRun()
    {
        standin::installServiceRoutes(server);
        standin::seedDemo(server);
        if (!server.start())
            qFatal("stand-in did not start");
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~ProgramRun()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    QString config() const { return folder.filePath(QStringLiteral("config")); }

    // Signs the demo user in, which stores the session where the program reads it at start-up. True once stored.
    bool signIn()
    {
        KeychainSecretStore keyring;
        SettingsPreferences preferences(config() + QStringLiteral("/Boardlyn/Boardlyn.ini"));
        TokenStorage tokens(keyring, preferences);
        if (!QTest::qWaitFor([&] { return tokens.isLoaded(); }, 10000))
            return false;
        QNetworkAccessManager network;
        AuthService auth(tokens, &network, server.baseUrl());
        const AuthUser user
            = await(auth.login(QString::fromLatin1(standin::demoEmail), QString::fromLatin1(standin::demoPassword)));
        // The AI data-sharing notice was seen on an earlier run: no prompt covers the window.
        preferences.setValue(QStringLiteral("aiDataSharingDisclosureSeen.") + user.uid, true);
        token = tokens.token().value_or(QString()).toUtf8();
        // Stored once a fresh read of the keyring finds it.
        return QTest::qWaitFor(
            [&] {
                TokenStorage stored(keyring, preferences);
                return QTest::qWaitFor([&] { return stored.isLoaded(); }, 10000)
                    && stored.token() == QString::fromUtf8(token);
            },
            10000);
    }

    // Starts the program, which opens `place` once signed in (see BoardlynApp::openAtStart); `withBook`: the program
    // as a build with the company book makes it.
    void launch(const QString& place, bool withBook = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString path = folder.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            environment.insert(QString::fromLatin1(name), path);
        }
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        environment.insert(QStringLiteral("BOARDLYN_API_URL"), server.baseUrl().toString());
        environment.insert(QStringLiteral("BOARDLYN_OPEN_AT_START"), place);
        environment.insert(QStringLiteral("BOARDLYN_NO_ANIMATIONS"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable(withBook ? "BOARDLYN_PROGRAM_WITH_BOOK" : "BOARDLYN_PROGRAM"), {});
    }

    // Waits for the program to end on its own; true when it did within `ms`.
    bool ended(int ms)
    {
        return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, ms);
    }
    bool exitedCleanly() const { return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0; }
};
