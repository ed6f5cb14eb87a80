#include "PrivateSoundServer.h"
#include "ProgramKeys.h"
#include "ProgramRun.h"
#include "TestRegistry.h"

#include "platform/LastWork.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

namespace {
constexpr int kRecordingMs = 20000;
// How long the program may take to go once the last work is done.
constexpr qint64 kExitMs = 2000;
const QString kRoomTitle = QStringLiteral("Board in the room");

// The stand-in's in-room session the program opened, once the microphone's sound reaches it and the program has
// shown a line heard: there is something to keep.
QString recordingSession(standin::StandIn& server)
{
    const QJsonObject sessions = server.data().value(QStringLiteral("capture.sessions")).toObject();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        const QJsonObject session = it.value().toObject();
        if (session.value(QStringLiteral("title")).toString() == kRoomTitle
            && !standin::captureFrames(server, it.key()).isEmpty()
            && !session.value(QStringLiteral("segments")).toArray().isEmpty())
            return it.key();
    }
    return {};
}
} // namespace

// A desktop's tray, as the program finds one on the session bus: the watcher its icons register with, which a host
// (the panel that shows them) watches.
class TrayStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    static constexpr const char* kService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kPath = "/StatusNotifierWatcher";

    ~TrayStandIn() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QString::fromLatin1(kService));
        bus.unregisterObject(QString::fromLatin1(kPath));
    }
    // True once it is on the bus.
    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QString::fromLatin1(kPath), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                      | QDBusConnection::ExportAllSignals)
            && bus.registerService(QString::fromLatin1(kService));
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& item)
    {
        m_items.append(item);
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

// A recording in the room runs and the desktop has no tray: ending the program (SIGTERM, or Quit confirmed) stops the
// recording as Stop does, so the service keeps what was recorded, and the program ends within the last work's limit.
// With a tray the window closes to it while the recording runs, and stays shut as the program ends.
class CaptureQuitTest : public QObject {
    Q_OBJECT
    PrivateKeyring m_keyring;
    PrivateSoundServer m_sound;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("BOARDLYN_PROGRAM").isEmpty());
        QString failed = m_keyring.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        failed = m_sound.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void quittingKeepsTheRecording_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("tray");
        QTest::newRow("SIGTERM") << "SIGTERM" << false;
        QTest::newRow("Quit, confirmed") << "Quit" << false;
        QTest::newRow("SIGTERM, the window closed to the tray") << "SIGTERM" << true;
    }
    void quittingKeepsTheRecording()
    {
        QFETCH(QString, end);
        QFETCH(bool, tray);
        std::unique_ptr<TrayStandIn> desktopTray;
        if (tray) {
            desktopTray = std::make_unique<TrayStandIn>();
            QVERIFY(desktopTray->start());
        }
        ProgramRun run;
        standin::setCaptureScript(
            run.server,
            standin::CaptureScript{QJsonArray{QJsonObject{{"speaker", "Ama"}, {"text", "We open."}}}, 500, 8000, 500});
        QVERIFY(run.signIn());
        run.launch(QStringLiteral("record:") + kRoomTitle);
        QVERIFY2(run.program.waitForStarted(), qPrintable(run.program.errorString()));
        QString session;
        QTRY_VERIFY_WITH_TIMEOUT(!(session = recordingSession(run.server)).isEmpty(), kRecordingMs);
        std::optional<ProgramWindows> windows;
        if (tray) {
            // The recording shows in the tray, and the window closes to it.
            QTRY_VERIFY_WITH_TIMEOUT(!desktopTray->items().isEmpty(), kRecordingMs);
            windows.emplace(run.program.processId());
            QVERIFY(windows->closeMain());
            QTRY_VERIFY_WITH_TIMEOUT(!windows->mainShown(), kRecordingMs);
            QCOMPARE(run.program.state(), QProcess::Running);
        }

        const QString path = QStringLiteral("/meetings/capture/") + session;
        QElapsedTimer ending;
        ending.start();
        if (end == QLatin1String("SIGTERM")) {
            run.program.terminate();
        } else {
            // Ctrl+Q asks first while a recording runs; its Quit is the dialog's last button. The quit has begun once
            // the recording's stop goes out: what the dialog took to show is not the quit's.
            QVERIFY(pressUntil(run, {Key::ctrlQ, Key::shiftTab, Key::enter}, kRecordingMs,
                               [&] { return run.server.count("POST", path + "/stop") > 0; }));
            ending.start();
        }
        QVERIFY(run.ended(kRecordingMs));
        if (windows)
            QCOMPARE(windows->mapped(), 0);
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY2(ending.elapsed() < LastWork::kLimit.count() + kExitMs, qPrintable(QString::number(ending.elapsed())));
        // Stopped, not thrown away: the service keeps what was recorded.
        QCOMPARE(run.server.count("POST", path + "/stop"), 1);
        QCOMPARE(run.server.count("POST", path + "/cancel"), 0);
        const QJsonObject stopped = standin::captureSession(run.server, session);
        const QString status = stopped.value("status").toString();
        QVERIFY2(status == QLatin1String("processing") || status == QLatin1String("completed"), qPrintable(status));
        QVERIFY(!stopped.value("segments").toArray().isEmpty());
        if (status == QLatin1String("completed")) {
            const QString saved = stopped.value("transcript_id").toString();
            const QJsonArray history = standin::history(run.server);
            QVERIFY(std::any_of(history.begin(), history.end(),
                                [&](const QJsonValue& meeting) { return meeting["id"].toString() == saved; }));
        }
    }
};

BOARDLYN_TEST(CaptureQuitTest)
#include "CaptureQuitTest.moc"
