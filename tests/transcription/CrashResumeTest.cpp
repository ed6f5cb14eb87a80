#include "CrashRun.h"
#include "TestRegistry.h"

#include <QMap>

// A transcription of two recordings runs in a second process, which is killed (SIGKILL) when the stand-in receives a
// chosen request: the request is then applied and its answer lost with the process. A fresh session over the same
// folder, settings file and stand-in resumes. Whatever the point, it never hangs, never leaves a checkpoint it
// cannot read, asks nothing twice that the service accepted, and a run that completes has every byte of each file.
namespace {

// Killed when this request arrives for the n-th time, and what the resumed run ends with: "completed", or its message.
struct RequestPoint {
    const char* name;
    QByteArray method;
    QString pattern;
    int occurrence;
    QString outcome;
};

QList<RequestPoint> requestPoints()
{
    const QString setupEnded = QStringLiteral("Upload setup ended before the server returned a job ID. Cancel this "
                                              "attempt before starting another; do not repeatedly upload it.");
    const QString done = QStringLiteral("completed");
    return {
        {"first upload plan", "POST", QStringLiteral("/transcribe/presign-multipart"), 1, setupEnded},
        {"first part", "PUT", QStringLiteral("/_parts/*/*"), 1, done},
        {"middle part", "PUT", QStringLiteral("/_parts/*/*"), 2, done},
        {"first completion", "POST", QStringLiteral("/transcribe/complete-multipart/*"), 1, done},
        {"first start", "POST", QStringLiteral("/transcribe/start-s3/*"), 1, done},
        {"a status check", "GET", QStringLiteral("/transcribe/status/*"), 3, done},
        {"second upload plan", "POST", QStringLiteral("/transcribe/presign-multipart"), 2, setupEnded},
        {"second file's part", "PUT", QStringLiteral("/_parts/*/*"), 4, done},
        {"merge", "POST", QStringLiteral("/transcribe/merge"), 1, done},
        {"analysis", "POST", QStringLiteral("/analyze"), 1, done},
    };
}

} // namespace

// The drivers and their resumed runs all go at once, so the table costs about one run.
class CrashResumeTest : public QObject {
    Q_OBJECT
private:
    QMap<QString, std::shared_ptr<CrashRun>> m_runs;

private Q_SLOTS:
    void initTestCase()
    {
        for (const RequestPoint& point : requestPoints()) {
            auto run = std::make_shared<CrashRun>(2);
            CrashRun* raw = run.get();
            const QByteArray method = point.method;
            const QString pattern = point.pattern;
            const int occurrence = point.occurrence;
            connect(&raw->net.server, &standin::StandIn::requestReceived, &raw->driver,
                    [raw, method, pattern, occurrence, killed = false]() mutable {
                        if (!killed && raw->net.server.count(method, pattern) == occurrence) {
                            killed = true;
                            raw->driver.kill(); // SIGKILL, before the stand-in answers
                        }
                    });
            // The next launch, as soon as the crash is over.
            connect(&raw->driver, &QProcess::finished, this, [raw] { raw->resume(); });
            raw->launch();
            m_runs.insert(QLatin1String(point.name), run);
        }
    }

    void cleanupTestCase() { m_runs.clear(); }

    void killedAndResumed_data()
    {
        QTest::addColumn<QString>("outcome");
        for (const RequestPoint& point : requestPoints())
            QTest::newRow(point.name) << point.outcome;
    }
    void killedAndResumed()
    {
        QFETCH(QString, outcome);
        const std::shared_ptr<CrashRun> run = m_runs.value(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(run);
        QTRY_VERIFY_WITH_TIMEOUT(run->driver.state() == QProcess::NotRunning, 20000);
        QVERIFY(run->driver.error() != QProcess::FailedToStart);
        QCOMPARE(run->driver.exitStatus(), QProcess::CrashExit); // killed, not finished

        // The next launch: the checkpoint reads back, and the resumed run ends on its own.
        QTRY_VERIFY_WITH_TIMEOUT(run->next, 5000);
        run->check(outcome);
    }
};

BOARDLYN_TEST(CrashResumeTest)
#include "CrashResumeTest.moc"
