#include "CrashRun.h"
#include "TestRegistry.h"

#include <QMap>

namespace {

const QString kSetupEnded = QStringLiteral("Upload setup ended before the server returned a job ID. Cancel this attempt "
                                           "before starting another; do not repeatedly upload it.");
const QString kStartUnconfirmed = QStringLiteral("The server has not confirmed submission. Resume will check the "
                                                 "existing job without submitting it twice.");

// A crash right before or right after one checkpoint save, and what the next launch ends with. Saved first, sent
// after: a crash after a "requested" flag is saved leaves a request whose fate is unknown, which is never sent again
// (a merge is checked and sent again only when its parts are found unmerged).
struct SavePoint {
    QString save;   // as the driver names it
    bool after;     // killed after the write, else before it
    int recordings; // two (merged) or one (speakers identified)
    QString outcome;
};

QList<SavePoint> savePoints()
{
    const QString done = QStringLiteral("completed");
    QList<SavePoint> points;
    const auto both = [&points](const QString& save, int recordings, const QString& before, const QString& after) {
        points.append({save, false, recordings, before});
        points.append({save, true, recordings, after});
    };
    both(QStringLiteral("prepared"), 2, QStringLiteral("nothing"), done);
    both(QStringLiteral("staged"), 2, done, done);
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        both(QStringLiteral("setup requested ") + n, 2, done, kSetupEnded);
        both(QStringLiteral("job saved ") + n, 2, kSetupEnded, done); // the plan came, its job is not recorded
        both(QStringLiteral("part tags saved ") + n, 2, done, done);
        both(QStringLiteral("upload completed ") + n, 2, done, done); // completion is idempotent: sent again
        both(QStringLiteral("start requested ") + n, 2, done, kStartUnconfirmed);
        both(QStringLiteral("transcript saved ") + n, 2, done, done);
    }
    both(QStringLiteral("merge requested"), 2, done, done); // after: the check finds nothing merged and asks again
    both(QStringLiteral("final result"), 2, done, done); // the merge's effect is found and confirmed
    both(QStringLiteral("analysis requested"), 2, done, done); // after: the analysis is skipped
    both(QStringLiteral("analysis saved"), 2, done, done);
    both(QStringLiteral("completed"), 2, done, done);
    both(QStringLiteral("final result"), 1, done, done);
    both(QStringLiteral("speakers requested"), 1, done, done); // after: the identification is skipped
    both(QStringLiteral("speakers saved"), 1, done, done);
    return points;
}

QString rowName(const SavePoint& point)
{
    return QStringLiteral("%1 %2, %3 recording%4")
        .arg(point.after ? QStringLiteral("after") : QStringLiteral("before"), point.save)
        .arg(point.recordings)
        .arg(point.recordings == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// The crash driver kills itself right before and right after every checkpoint save of a transcription; a fresh
// session resumes each time. The drivers and their resumed runs all go at once, so the table costs about one run.
class CheckpointCrashTest : public QObject {
    Q_OBJECT
private:
    QMap<QString, std::shared_ptr<CrashRun>> m_runs;

private Q_SLOTS:
    void initTestCase()
    {
        for (const SavePoint& point : savePoints()) {
            auto run = std::make_shared<CrashRun>(point.recordings);
            // Each resumes as soon as its crash is over, beside the others.
            connect(&run->driver, &QProcess::finished, this, [run = run.get()] { run->resume(); });
            run->launch({QStringLiteral("--kill-at-save=%1@%2")
                             .arg(point.save, point.after ? QStringLiteral("after") : QStringLiteral("before"))});
            m_runs.insert(rowName(point), run);
        }
    }

    void cleanupTestCase() { m_runs.clear(); }

    void killedAtSave_data()
    {
        QTest::addColumn<QString>("outcome");
        for (const SavePoint& point : savePoints())
            QTest::newRow(qPrintable(rowName(point))) << point.outcome;
    }
    void killedAtSave()
    {
        QFETCH(QString, outcome);
        const std::shared_ptr<CrashRun> run = m_runs.value(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(run);
        QTRY_VERIFY_WITH_TIMEOUT(run->driver.state() == QProcess::NotRunning, 30000);
        QCOMPARE(run->driver.exitStatus(), QProcess::CrashExit); // killed at the save, not finished
        QTRY_VERIFY_WITH_TIMEOUT(run->next, 5000);
        run->check(outcome);
    }
};

BOARDLYN_TEST(CheckpointCrashTest)
#include "CheckpointCrashTest.moc"
