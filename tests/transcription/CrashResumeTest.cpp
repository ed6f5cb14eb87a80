#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "transcription/FileTranscriptionSession.h"

#include <QProcess>
#include <QRandomGenerator>

using Kind = NativeTranscriptionState::Kind;
using namespace std::chrono_literals;

// A transcription of two recordings runs in a second process, which is killed (SIGKILL) when the stand-in receives a
// chosen request: the request is then applied and its answer lost with the process. A fresh session over the same
// folder, settings file and stand-in resumes. Whatever the point, it never hangs, never leaves a checkpoint it
// cannot read, asks nothing twice that the service accepted, and a run that completes has every byte of each file.
class CrashResumeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAndResumed_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("occurrence"); // killed when this request arrives for the n-th time
        QTest::addColumn<QString>("outcome"); // "completed", or the message the resumed run ends with
        const QString setupEnded = QStringLiteral("Upload setup ended before the server returned a job ID. Cancel this "
                                                  "attempt before starting another; do not repeatedly upload it.");
        QTest::newRow("first upload plan") << QByteArray("POST") << "/transcribe/presign-multipart" << 1 << setupEnded;
        QTest::newRow("first part") << QByteArray("PUT") << "/_parts/*/*" << 1 << "completed";
        QTest::newRow("middle part") << QByteArray("PUT") << "/_parts/*/*" << 2 << "completed";
        QTest::newRow("first completion") << QByteArray("POST") << "/transcribe/complete-multipart/*" << 1 << "completed";
        QTest::newRow("first start") << QByteArray("POST") << "/transcribe/start-s3/*" << 1 << "completed";
        QTest::newRow("a status check") << QByteArray("GET") << "/transcribe/status/*" << 3 << "completed";
        QTest::newRow("second upload plan") << QByteArray("POST") << "/transcribe/presign-multipart" << 2 << setupEnded;
        QTest::newRow("second file's part") << QByteArray("PUT") << "/_parts/*/*" << 4 << "completed";
        QTest::newRow("merge") << QByteArray("POST") << "/transcribe/merge" << 1 << "completed";
        QTest::newRow("analysis") << QByteArray("POST") << "/analyze" << 1 << "completed";
    }
    void killedAndResumed()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pattern);
        QFETCH(int, occurrence);
        QFETCH(QString, outcome);

        NetFixture net;
        standin::installTranscriptionRoutes(net.server);
        standin::transcriptionSettings(net.server).partSize = 1000;
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("workflows"));
        const QString settings = folder.filePath(QStringLiteral("settings.ini"));
        QList<QByteArray> sources;
        QStringList paths;
        for (const auto& [name, size] : {std::pair{"a.m4a", 2500}, std::pair{"b.m4a", 1800}}) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char& byte : bytes)
                byte = char(QRandomGenerator::global()->bounded(256));
            sources.append(bytes);
            paths.append(writeFile(folder, QLatin1String(name), bytes));
        }

        QProcess driver;
        bool killed = false;
        connect(&net.server, &standin::StandIn::requestReceived, &driver, [&] {
            if (!killed && net.server.count(method, pattern) == occurrence) {
                killed = true;
                driver.kill(); // SIGKILL, before the stand-in answers
            }
        });
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QStringLiteral(BOARDLYN_CRASH_DRIVER),
                     QStringList{net.server.baseUrl().toString(), root, settings, QStringLiteral("ann")} + paths);
        QVERIFY(driver.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(driver.state() == QProcess::NotRunning, 20000);
        QCOMPARE(driver.exitStatus(), QProcess::CrashExit); // killed, not finished

        // The next launch: the checkpoint reads back, and the resumed run ends on its own.
        SettingsPreferences prefs(settings);
        const std::optional<QString> owner = QStringLiteral("ann");
        TranscriptionJobClient client(net.network, net.server.baseUrl(), net.tokens, net.refresher);
        BackgroundUploadCoordinator uploader(prefs, net.clock, net.events);
        FileTranscriptionWorkflowStore store(root);
        const auto saved = store.loadCheckpoint(QStringLiteral("ann"));
        QVERIFY(saved);
        FileTranscriptionSession session({client, uploader, store, [&owner] { return owner; }, net.events, prefs,
                                          {1ms, 1ms, 15}});
        session.restore();
        QTRY_VERIFY_WITH_TIMEOUT(!session.isRunning(), 20000);
        const TranscriptionSnapshot end = session.snapshot();
        if (outcome == QLatin1String("completed")) {
            QCOMPARE(end.state.kind, Kind::Completed);
            const QStringList jobs = standin::transcriptionJobs(net.server);
            QCOMPARE(jobs.size(), 2);
            QCOMPARE(standin::transcriptionUpload(net.server, jobs.at(0)), sources.at(0));
            QCOMPARE(standin::transcriptionUpload(net.server, jobs.at(1)), sources.at(1));
        } else {
            QCOMPARE(end.state, NativeTranscriptionState::failed(outcome));
            // Cancelling is always possible, and ends clean.
            session.cancel();
            QTRY_VERIFY_WITH_TIMEOUT(!session.isRunning(), 20000);
            QCOMPARE(session.snapshot(), TranscriptionSnapshot{});
            QVERIFY(!store.loadCheckpoint(QStringLiteral("ann")));
        }
        // Each request the service accepted, once.
        const int jobs = int(standin::transcriptionJobs(net.server).size());
        QCOMPARE(net.server.count("POST", QStringLiteral("/transcribe/presign-multipart")), jobs);
        QVERIFY(net.server.count("POST", QStringLiteral("/transcribe/start-s3/*")) <= jobs);
        QVERIFY(net.server.count("POST", QStringLiteral("/transcribe/merge")) <= 1);
        QVERIFY(net.server.count("POST", QStringLiteral("/analyze")) <= 1);
        QCOMPARE(net.server.count("POST", QStringLiteral("/transcribe/identify-speakers/*")), 0);
    }
};

BOARDLYN_TEST(CrashResumeTest)
#include "CrashResumeTest.moc"
