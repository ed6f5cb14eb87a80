/*
 * Exercises the store that keeps one upload record per job as JSON under a single preference key.
 * A caller gets a generation from begin and hands it back with progress, success or failure, so
 * that reports from a replaced upload can be told apart and ignored. Several tests build a second
 * TranscriptionUploadRecords on the same preferences to play the next process, which turns a
 * record left running into an interrupted failure. The other tests cover reading damaged values,
 * saving progress sparingly and pruning old finished records.
 */
#include "FakeClock.h"
#include "MemoryPreferences.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "transcription/TranscriptionUploadRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using UploadState = TranscriptionUploadState;
Q_DECLARE_METATYPE(TranscriptionUploadState)

class UploadRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With nothing stored under the key, a job reads as missing rather than as failed.
    void freshInstallReadsMissing()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        QCOMPARE(records.state(QStringLiteral("j")), UploadState::missing());
    }

    // The stored form: seconds since 2001 UTC, upper-case generation, message only when there is one.
    void storedFormRoundTrips()
    {
        MemoryPreferences prefs;
        // The clock stands 1 minute 40.5 seconds after the start of 2001, which is the 100.5
        // expected below; the half second shows that fractions survive.
        FakeClock clock(QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), QTimeZone::utc()));
        TranscriptionUploadRecords records(prefs, clock);
        const QString generation = records.begin(QStringLiteral("j1"), QStringLiteral("a.m4a"));
        records.markFailed(QStringLiteral("j1"), generation, QStringLiteral("Nope."));
        // Reads the preference directly instead of asking the class, so a change to the stored
        // form fails here even if the class could still read its own output.
        const QJsonObject stored =
            QJsonDocument::fromJson(prefs.value(TranscriptionUploadRecords::preferenceKey).toByteArray())
                .object()
                .value("j1")
                .toObject();
        QCOMPARE(stored.value("updated").toDouble(), 100.5);
        QCOMPARE(stored.value("taskID").toInt(), -1);
        QCOMPARE(stored.value("generation").toString(), generation.toUpper());
        QCOMPARE(stored.value("outcome").toString(), QStringLiteral("failed"));
        QCOMPARE(stored.value("message").toString(), QStringLiteral("Nope."));
        // A second instance has only the preferences to go by, so equal records mean that nothing
        // was lost in writing and reading.
        TranscriptionUploadRecords reread(prefs, clock);
        QCOMPARE(reread.record("j1"), records.record("j1"));
        QCOMPARE(reread.state("j1"), UploadState::failed(QStringLiteral("Nope.")));
    }

    void storedValuesAndTheirStates_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<TranscriptionUploadState>("state");
        // The shared start of a record, left open: a row adds the outcome, progress and time and
        // closes both braces. The generation must be a well-formed UUID, or rows would read as
        // missing for the wrong reason.
        const QByteArray head = "{\"j\":{\"taskID\":-1,\"generation\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"filename\":\"a\",";
        QTest::newRow("failed without message") << head + "\"outcome\":\"failed\",\"progress\":0.5,\"updated\":3}}"
                                                << UploadState::failed("The audio upload failed. Please try again.");
        QTest::newRow("unknown outcome") << head + "\"outcome\":\"paused\",\"progress\":0.5,\"updated\":3}}"
                                         << UploadState::missing();
        QTest::newRow("succeeded") << head + "\"outcome\":\"succeeded\",\"progress\":1,\"updated\":3}}"
                                   << UploadState::succeeded();
        // A forgotten record is readable but gives the same state as no record at all.
        QTest::newRow("forgotten") << head + "\"outcome\":\"forgotten\",\"progress\":0,\"updated\":3}}"
                                   << UploadState::missing();
        // A running record is one whose upload died with its process: the workflow uploads again.
        QTest::newRow("left running") << head + "\"outcome\":\"running\",\"progress\":1.3,\"updated\":3}}"
                                      << UploadState::failed("The upload was interrupted.");
        // Progress is required: without it a failed record reads as missing, not as failed.
        QTest::newRow("missing member") << head + "\"outcome\":\"failed\",\"updated\":3}}" << UploadState::missing();
        QTest::newRow("not JSON") << QByteArray("garbage") << UploadState::missing();
        // A null message counts as no message and gets the standard text, while a message of
        // another type makes the record unreadable.
        QTest::newRow("null message") << head + "\"outcome\":\"failed\",\"message\":null,\"progress\":0,\"updated\":3}}"
                                      << UploadState::failed("The audio upload failed. Please try again.");
        QTest::newRow("message not a text") << head + "\"outcome\":\"failed\",\"message\":7,\"progress\":0,\"updated\":3}}"
                                            << UploadState::missing();
        // Unlike the message, progress may not be null. This matters for a progress that is not a
        // number, see progressThatIsNotANumberKeepsTheRecords.
        QTest::newRow("null progress") << head + "\"outcome\":\"succeeded\",\"progress\":null,\"updated\":3}}"
                                       << UploadState::missing();
        QTest::newRow("progress as text") << head + "\"outcome\":\"succeeded\",\"progress\":\"1\",\"updated\":3}}"
                                          << UploadState::missing();
        // Spells out the whole record because the shared start already fixes a numeric task id.
        QTest::newRow("task id as text")
            << QByteArray("{\"j\":{\"taskID\":\"1\",\"generation\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\","
                          "\"filename\":\"a\",\"outcome\":\"succeeded\",\"progress\":1,\"updated\":3}}")
            << UploadState::missing();
        QTest::newRow("generation not an id")
            << QByteArray("{\"j\":{\"taskID\":1,\"generation\":\"g1\",\"filename\":\"a\",\"outcome\":\"succeeded\","
                          "\"progress\":1,\"updated\":3}}")
            << UploadState::missing();
        // One unreadable record and the whole set is unread, not half of it.
        QTest::newRow("another record unreadable")
            << head + "\"outcome\":\"succeeded\",\"progress\":1,\"updated\":3},\"k\":{\"taskID\":1}}"
            << UploadState::missing();
        // The record for j is sound here too; its neighbour k, a bare number, makes it read as
        // missing.
        QTest::newRow("a record not an object") << head + "\"outcome\":\"succeeded\",\"progress\":1,\"updated\":3},\"k\":1}"
                                                << UploadState::missing();
    }
    void storedValuesAndTheirStates()
    {
        QFETCH(QByteArray, stored);
        QFETCH(TranscriptionUploadState, state);
        MemoryPreferences prefs;
        FakeClock clock;
        // The value goes in before the records are built, the way a starting process finds it.
        prefs.setValue(TranscriptionUploadRecords::preferenceKey, stored);
        TranscriptionUploadRecords records(prefs, clock);
        QCOMPARE(records.state(QStringLiteral("j")), state);
    }

    void runningProgressIsClamped()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        const QString g = records.begin("j", "a");
        records.updateProgress("j", g, 1.3, false);
        // A report of 1.3 is held at 1.0 in the state the running process sees.
        QCOMPARE(records.state("j"), UploadState::running(1.0));
    }

    // A progress that is not a number (an upload of no bytes) must not make the kept records unreadable.
    void progressThatIsNotANumberKeepsTheRecords()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        // A second, finished job is stored first, since the damage to guard against would spread
        // beyond the job with the bad progress.
        records.markSucceeded(QStringLiteral("done"), records.begin(QStringLiteral("done"), QStringLiteral("d")));
        const QString g = records.begin(QStringLiteral("j"), QStringLiteral("a"));
        // JSON has no such number and Qt writes it as null, which would make the whole set
        // unreadable at the next start. The true marks a finished part, which is saved at once, so
        // the value does not just stay in memory.
        records.updateProgress(QStringLiteral("j"), g, std::nan(""), true);
        TranscriptionUploadRecords reread(prefs, clock);
        QCOMPARE(reread.state(QStringLiteral("done")), UploadState::succeeded());
        QCOMPARE(reread.state(QStringLiteral("j")), UploadState::failed("The upload was interrupted."));
    }

    // 300 finished uploads leave the 256 newest; a running record is never dropped.
    void pruningKeepsTheNewestFinished()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        records.begin(QStringLiteral("running"), QStringLiteral("r"));
        for (int i = 0; i < 300; ++i) {
            // Moves the clock on by a second per job, so the finished records have distinct ages
            // and the oldest are well defined. The running record began before them all.
            clock.advance(1000);
            const QString job = QStringLiteral("job-%1").arg(i);
            records.markSucceeded(job, records.begin(job, QStringLiteral("f")));
        }
        // 256 finished records and the running one. Of job-0 to job-299 the first 300 - 256 = 44
        // are gone, so job-43 is the last one dropped and job-44 the oldest kept.
        QCOMPARE(records.size(), 257);
        QCOMPARE(records.state(QStringLiteral("job-43")), UploadState::missing());
        QCOMPARE(records.state(QStringLiteral("job-44")), UploadState::succeeded());
        QCOMPARE(records.state(QStringLiteral("running")).kind, UploadState::Kind::Running);
        // The next process reads the running record as interrupted: now the newest finished one.
        TranscriptionUploadRecords reread(prefs, clock);
        // Once the interrupted record counts as finished there are 257, one over the limit, so
        // job-44 goes as well. Had the interrupted record kept its old time, it would have been
        // the one dropped.
        QCOMPARE(reread.size(), 256);
        QCOMPARE(reread.state(QStringLiteral("running")), UploadState::failed(QStringLiteral("The upload was interrupted.")));
        QCOMPARE(reread.state(QStringLiteral("job-44")), UploadState::missing());
    }

    // The first report is saved, later ones in steps of 2 points, a finished part always.
    void progressIsSavedInSteps()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        const QString g = records.begin("j", "a");
        // Looks at what was written to the preferences on each call, not at the progress held in
        // memory.
        const auto storedProgress = [&prefs] {
            return QJsonDocument::fromJson(prefs.value(TranscriptionUploadRecords::preferenceKey).toByteArray())
                .object()
                .value("j")
                .toObject()
                .value("progress")
                .toDouble();
        };
        records.updateProgress("j", g, 0.005, false);
        QCOMPARE(storedProgress(), 0.005);
        // 0.019 is only 0.014 above the saved 0.005, so it is not written.
        records.updateProgress("j", g, 0.019, false);
        QCOMPARE(storedProgress(), 0.005);
        // 0.026 is 0.021 above the saved value and is written. Measured against the unsaved report
        // of 0.019 the step would be only 0.007, so small reports must be able to add up.
        records.updateProgress("j", g, 0.026, false);
        QCOMPARE(storedProgress(), 0.026);
        // Only 0.004 above the last saved value, but the true marks a finished part, which
        // overrides the step.
        records.updateProgress("j", g, 0.03, true);
        QCOMPARE(storedProgress(), 0.03);
    }

    // An older upload of a job ends without touching the newer upload's record.
    void olderGenerationCannotClobber()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        const QString old = records.begin("j", "a");
        // Beginning the same job again replaces its generation, so what the first upload still
        // reports is out of date.
        const QString fresh = records.begin("j", "a");
        records.markFailed("j", old, QStringLiteral("The audio upload was cancelled."));
        records.updateProgress("j", old, 0.9, true);
        // Still running at 0: neither the late failure nor the late progress of 0.9 got through.
        QCOMPARE(records.state("j"), UploadState::running(0));
        records.markSucceeded("j", fresh);
        QCOMPARE(records.state("j"), UploadState::succeeded());
    }

    void forgetMakesARecordFromNothing()
    {
        MemoryPreferences prefs;
        FakeClock clock;
        TranscriptionUploadRecords records(prefs, clock);
        records.forget("never");
        const auto record = records.record("never");
        // The record is an optional, so it is checked before the lines below reach into it.
        QVERIFY(record);
        QCOMPARE(record->outcome, QStringLiteral("forgotten"));
        QCOMPARE(record->filename, QString());
        QCOMPARE(record->taskID, -1);
        // QUuid reads malformed text as null, so this also proves the generation is well formed. A
        // record without a valid one would make the whole set unreadable.
        QVERIFY(!QUuid(record->generation).isNull());
        // A forgotten upload that still ends stays forgotten.
        const QString g = records.begin("j", "a");
        records.forget("j");
        records.markSucceeded("j", g);
        QCOMPARE(records.state("j"), UploadState::missing());
    }
};
BOARDLYN_TEST(UploadRecordsTest)
#include "UploadRecordsTest.moc"
