#include "CrashRun.h"
#include "TestRegistry.h"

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

        CrashRun run(2);
        bool killed = false;
        connect(&run.net.server, &standin::StandIn::requestReceived, &run.driver, [&] {
            if (!killed && run.net.server.count(method, pattern) == occurrence) {
                killed = true;
                run.driver.kill(); // SIGKILL, before the stand-in answers
            }
        });
        run.launch();
        QVERIFY(run.driver.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(run.driver.state() == QProcess::NotRunning, 20000);
        QCOMPARE(run.driver.exitStatus(), QProcess::CrashExit); // killed, not finished

        // The next launch: the checkpoint reads back, and the resumed run ends on its own.
        run.resumeAndCheck(outcome);
    }
};

BOARDLYN_TEST(CrashResumeTest)
#include "CrashResumeTest.moc"
