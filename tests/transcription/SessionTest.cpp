#include "MemoryPreferences.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "transcription/FileTranscriptionSession.h"

#include <QRandomGenerator>
#include <QSignalSpy>

using standin::Reply;
using standin::TranscriptionFault;
using Kind = NativeTranscriptionState::Kind;
using namespace std::chrono_literals;

namespace {

// What one process of the app holds for file transcription: its own uploader, job client, store and session. A
// second one over the same folder and preferences is what the next launch finds.
struct AppSide {
    // Declared before the session because members are built in this order and destroyed in
    // reverse: the session is handed the client, uploader and store, so it has to come last here
    // and go first.
    TranscriptionJobClient client;
    BackgroundUploadCoordinator uploader;
    FileTranscriptionWorkflowStore store;
    FileTranscriptionSession session;

    // The owner is taken by reference and captured by reference in the lambda, so the session asks
    // for the current value each time. Resetting the rig's owner is therefore a sign-out in the
    // middle of a run, with no further call needed.
    AppSide(NetFixture& net, Preferences& prefs, const QString& root, const std::optional<QString>& owner,
            FileTranscriptionSession::Timings timings)
        : client(net.network, net.server.baseUrl(), net.tokens, net.refresher),
          uploader(prefs, net.clock, net.events), store(root),
          session({client, uploader, store, [&owner] { return owner; }, net.events, prefs, timings})
    {
    }
};

// The world around one app process. Member order matters: app is declared after net, prefs, folder
// and owner, so it is destroyed before the things it refers to.
struct SessionRig {
    NetFixture net;
    MemoryPreferences prefs;
    // Holds the workflow store's files, which a relaunch finds again; the recordings a user picks
    // live apart from them in the other folder.
    QTemporaryDir folder;
    QTemporaryDir picked;
    std::optional<QString> owner = QStringLiteral("ann");
    std::unique_ptr<AppSide> app;
    // The first two values are the waits between status checks and between upload progress reads.
    // At 1 ms a run takes many steps within a test's timeout; cancelEndsTheWait swaps in an hour
    // for one of them.
    FileTranscriptionSession::Timings timings{1ms, 1ms, 15};

    // Timings are replaced and the routes installed before relaunch(), because the session
    // receives its timings when it is constructed.
    explicit SessionRig(std::optional<FileTranscriptionSession::Timings> slower = std::nullopt)
    {
        if (slower)
            timings = *slower;
        standin::installTranscriptionRoutes(net.server);
        // Small parts keep the arithmetic visible: a 2500-byte recording goes up as 1000 + 1000 +
        // 500, so three PUT requests.
        standin::transcriptionSettings(net.server).partSize = 1000;
        relaunch();
    }

    // A new process: the previous one's objects are gone, its files and preferences stay.
    FileTranscriptionSession& relaunch()
    {
        // The old side is dropped first. Assigning the new one directly would construct it while
        // the previous session was still alive over the same files and preferences. References and
        // signal spies taken from the old session are of no use after this.
        app.reset();
        app = std::make_unique<AppSide>(net, prefs, folder.filePath(QStringLiteral("workflows")), owner, timings);
        return app->session;
    }
    FileTranscriptionSession& session() { return app->session; }

    // Writes a file of random bytes, so two recordings differ and a part that is lost, swapped or
    // sent to the wrong job shows up when the upload is compared with the file.
    NativeAudioFile recording(const QString& name, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        return {writeFile(picked, name, bytes), name};
    }

    static QByteArray contents(const NativeAudioFile& file)
    {
        QFile read(file.url);
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

    // Reads through the store by the fixed user name instead of the current owner, so the
    // checkpoint can be inspected while nobody is signed in.
    std::optional<TranscriptionCheckpoint> stored() { return app->store.loadCheckpoint(QStringLiteral("ann")); }

    // Counts the requests the server received for a method and path pattern, where * stands for a
    // varying piece such as a job ID. Refused requests count too, so one refusal followed by one
    // success gives 2.
    int count(const QByteArray& method, const char* pattern) { return net.server.count(method, QLatin1String(pattern)); }
};

// True once no run is active and the state is an end state. Idle belongs here because a cancelled
// workflow ends there, but a session that was never started is Idle as well. The waits look at
// this at once, so they mean something after start() or restore() only because those calls leave
// the settled state before they return.
bool settled(const FileTranscriptionSession& session)
{
    const Kind kind = session.snapshot().state.kind;
    return !session.isRunning() && (kind == Kind::Completed || kind == Kind::Failed || kind == Kind::Idle);
}

} // namespace

// Qt Test calls the slot named with _data first and then runs the test of the same name once per
// row, so each row gets its own SessionRig and its counts start from zero.
class SessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two recordings: each uploaded in parts, completed, started and followed; then merged once and analysed.
    void twoRecordingsEndInOneMergedResult()
    {
        SessionRig rig;
        const NativeAudioFile a = rig.recording(QStringLiteral("Board_Q1.m4a"), 2500);
        const NativeAudioFile b = rig.recording(QStringLiteral("Board_Q2.m4a"), 1700);
        // Attached before start(), which already changes the state before it returns; a later spy
        // would miss the first Uploading snapshot.
        QSignalSpy changes(&rig.session(), &ProductionTranscriptionSession::snapshotChanged);
        rig.session().start({a, b});
        // No event loop has run since start(), so the uploading state and the file names have to
        // be published synchronously.
        QCOMPARE(rig.session().snapshot().state, NativeTranscriptionState::uploading(0));
        QCOMPARE(rig.session().snapshot().filenames, (QStringList{a.name, b.name}));
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);

        const TranscriptionSnapshot done = rig.session().snapshot();
        QCOMPARE(done.state.kind, Kind::Completed);
        QVERIFY(done.result);
        QCOMPARE(done.result->filename, QStringLiteral("Board_Q1.m4a + Board_Q2.m4a"));
        QVERIFY(done.result->jobID.startsWith(QStringLiteral("merged-")));
        // Three segments per recording, joined in the order picked: indexes 0 to 2 belong to the
        // first file and 3 to 5 to the second. The two checks below look at both sides of that
        // border.
        QCOMPARE(done.result->segments.size(), 6);
        QCOMPARE(done.result->segments.at(3).part, b.name);
        QCOMPARE(done.result->segments.at(2).part, a.name);
        QCOMPARE(done.result->summary, QStringLiteral("Summary of Board_Q1.m4a + Board_Q2.m4a"));
        QCOMPARE(done.result->actionItems.size(), 1);
        QCOMPARE(done.result->actionItems.at(0).timestamp, QStringLiteral("12"));
        // Not pending although the checkpoint is still on disk at this point, as the checks
        // further down show.
        QVERIFY(!done.hasPendingWorkflow);

        // Every byte arrived, every request once.
        const QStringList jobs = standin::transcriptionJobs(rig.net.server);
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(standin::transcriptionUpload(rig.net.server, jobs.at(0)), SessionRig::contents(a));
        QCOMPARE(standin::transcriptionUpload(rig.net.server, jobs.at(1)), SessionRig::contents(b));
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), 2);
        // 2500 bytes make three parts and 1700 bytes make two (1000 + 700), so five PUTs mean that
        // no part was sent twice.
        QCOMPARE(rig.count("PUT", "/_parts/*/*"), 5);
        QCOMPARE(rig.count("POST", "/transcribe/start-s3/*"), 2);
        QCOMPARE(rig.count("POST", "/transcribe/merge"), 1);
        // Naming speakers through this request belongs to the path with a single recording; with
        // two, the merge takes its place.
        QCOMPARE(rig.count("POST", "/transcribe/identify-speakers/*"), 0);
        QCOMPARE(rig.count("POST", "/analyze"), 1);
        // The job IDs have to be in the order the files were picked, since that order decides how
        // the merged segments follow each other.
        QCOMPARE(rig.net.server.requests("POST", QStringLiteral("/transcribe/merge")).at(0).json().toObject(),
                 (QJsonObject{{"job_ids", QJsonArray{jobs.at(0), jobs.at(1)}}}));

        // The stored checkpoint is completed until the shell clears it; the staged copies go with it.
        const auto stored = rig.stored();
        QVERIFY(stored);
        QCOMPARE(stored->phase, TranscriptionCheckpoint::Phase::Completed);
        // Worked out while the checkpoint is still at hand, because its ID names the directory and
        // is gone from the store after clearCompleted().
        const QString staged = rig.app->store.workflowDirectory(QStringLiteral("ann"), stored->id);
        QVERIFY(QDir(staged).exists());
        rig.session().clearCompleted();
        QVERIFY(!rig.stored());
        QVERIFY(!QDir(staged).exists());
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Completed); // still shown

        // Progress went through uploading, transcribing and the finishing step, in that order.
        QList<Kind> seen;
        // Many snapshots differ only in progress, so neighbours of the same kind are folded into
        // one entry. A kind can still occur more than once if the run returned to it.
        for (const QList<QVariant>& change : std::as_const(changes)) {
            const Kind kind = change.at(0).value<TranscriptionSnapshot>().state.kind;
            if (seen.isEmpty() || seen.last() != kind)
                seen.append(kind);
        }
        QVERIFY(seen.indexOf(Kind::Uploading) < seen.indexOf(Kind::Transcribing));
        // Taking the last Transcribing means the run may come back to it between recordings, but
        // not once finishing has begun. A kind that was never seen has index -1, so this also
        // requires that IdentifyingSpeakers was shown, even though no identify-speakers request
        // was made.
        QVERIFY(seen.lastIndexOf(Kind::Transcribing) < seen.indexOf(Kind::IdentifyingSpeakers));
        QCOMPARE(seen.last(), Kind::Completed);
    }

    void oneRecordingGetsItsSpeakersNamed()
    {
        SessionRig rig;
        rig.session().start({rig.recording(QStringLiteral("board.m4a"), 900)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        const TranscriptionSnapshot done = rig.session().snapshot();
        QCOMPARE(done.state.kind, Kind::Completed);
        // The mirror image of the two-recording run: with one file there is nothing to merge, so
        // the speakers are named by a request of their own before the analysis.
        QCOMPARE(done.result->segments.at(0).speaker, QStringLiteral("Person 1"));
        QCOMPARE(rig.count("POST", "/transcribe/identify-speakers/*"), 1);
        QCOMPARE(rig.count("POST", "/transcribe/merge"), 0);
        QCOMPARE(rig.count("POST", "/analyze"), 1);
        // The request is noted in the checkpoint, and the note is still there after completion.
        QCOMPARE(rig.stored()->speakersRequested, true);
    }

    void startWithoutUserOrFiles_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("signed out") << false << "Please sign in to transcribe.";
        QTest::newRow("no files") << true << "No audio files selected.";
    }
    void startWithoutUserOrFiles()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        SessionRig rig;
        if (!signedIn)
            rig.owner.reset();
        // Both rows pass an empty list, so the signed-out row also fixes the order of the checks:
        // the missing user is reported before the missing files.
        rig.session().start({});
        QCOMPARE(rig.session().snapshot().state, NativeTranscriptionState::failed(message));
        QVERIFY(!rig.session().snapshot().canResume);
        QVERIFY(!rig.session().isRunning());
        // Both cases are turned down locally, before any request leaves the app.
        QCOMPARE(rig.net.server.requests().size(), 0);
    }

    // An answer the service sent after acting on the request never arrives; the run stops, and the next launch
    // resumes from the checkpoint without asking anything twice.
    void lostAnswersResumeWithoutDuplicates_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("outcome"); // "completed", or the failure the resume shows
        QTest::addColumn<int>("presigns");
        QTest::addColumn<int>("completions");
        QTest::addColumn<int>("starts");
        // With the answer, the job ID is lost too, so a resume has nothing to continue from. It
        // must not ask for a second upload, hence one presign, no completion, no start and a
        // failure that cannot be resumed.
        QTest::newRow("presign") << QByteArray("POST") << "/transcribe/presign-multipart"
                                 << "Upload setup ended before the server returned a job ID. Cancel this attempt "
                                    "before starting another; do not repeatedly upload it."
                                 << 1 << 0 << 0;
        // Completion is the one step here that is sent again after a lost answer: two completions,
        // yet still one presign and one start.
        QTest::newRow("complete") << QByteArray("POST") << "/transcribe/complete-multipart/*" << "completed" << 1 << 2
                                  << 1;
        QTest::newRow("start") << QByteArray("POST") << "/transcribe/start-s3/*" << "completed" << 1 << 1 << 1;
        // This row and the next use two recordings, so 2 for each count means once per file and
        // not a repeat.
        QTest::newRow("merge") << QByteArray("POST") << "/transcribe/merge" << "completed" << 2 << 2 << 2;
        QTest::newRow("analysis") << QByteArray("POST") << "/analyze" << "completed" << 2 << 2 << 2;
    }
    void lostAnswersResumeWithoutDuplicates()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pattern);
        QFETCH(QString, outcome);
        QFETCH(int, presigns);
        QFETCH(int, completions);
        QFETCH(int, starts);
        SessionRig rig;
        // The merge is requested only when there are several recordings, so these rows need a
        // second file to reach the step whose answer is lost.
        const bool twoFiles = pattern == QLatin1String("/transcribe/merge") || pattern == QLatin1String("/analyze");
        QList<NativeAudioFile> files{rig.recording(QStringLiteral("a.m4a"), 2500)};
        if (twoFiles)
            files.append(rig.recording(QStringLiteral("b.m4a"), 1200));
        // The default fault is the lost answer: the server acts on the request, and the reply does
        // not reach the app.
        standin::scriptTranscriptionFault(rig.net.server, method, pattern, TranscriptionFault{});
        rig.session().start(files);
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        const auto interrupted = rig.stored();
        QVERIFY(interrupted);
        // A run may reach Completed despite the lost answer, and then there is nothing to
        // relaunch. Otherwise it has to stop in a failure that offers a resume.
        if (interrupted->phase != TranscriptionCheckpoint::Phase::Completed) {
            QCOMPARE(rig.session().snapshot().state.kind, Kind::Failed);
            QVERIFY(rig.session().snapshot().canResume);
            // The next launch picks it up.
            FileTranscriptionSession& next = rig.relaunch();
            next.restore();
            QTRY_VERIFY_WITH_TIMEOUT(settled(next), 10000);
        }
        // Asks the rig again because after a relaunch this is the new session; any reference from
        // before would point to a destroyed one.
        const TranscriptionSnapshot end = rig.session().snapshot();
        if (outcome == QLatin1String("completed")) {
            QCOMPARE(end.state.kind, Kind::Completed);
            const QStringList jobs = standin::transcriptionJobs(rig.net.server);
            for (int i = 0; i < files.size(); ++i)
                QCOMPARE(standin::transcriptionUpload(rig.net.server, jobs.at(i)), SessionRig::contents(files.at(i)));
        } else {
            QCOMPARE(end.state, NativeTranscriptionState::failed(outcome));
            QVERIFY(!end.canResume);
        }
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), presigns);
        QCOMPARE(rig.count("POST", "/transcribe/complete-multipart/*"), completions);
        QCOMPARE(rig.count("POST", "/transcribe/start-s3/*"), starts);
        // Upper bounds instead of exact counts, because rows with one file send no merge and the
        // presign row does not get as far as the analysis. What matters is that none of the three
        // is sent twice.
        QVERIFY(rig.count("POST", "/transcribe/merge") <= 1);
        QVERIFY(rig.count("POST", "/analyze") <= 1);
        QVERIFY(rig.count("POST", "/transcribe/identify-speakers/*") <= 1);
    }

    // A request refused for want of a session (a 401 the renewal could not cure) was not acted on: the flag saved
    // before it is cleared, so a resume after signing in again sends it once more instead of stopping for good.
    void unauthenticatedRequestsCountAsNotSent_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("presigns");
        QTest::addColumn<int>("starts");
        // The refused request is part of the count: the presign goes out twice, once refused and
        // once on resume, while the start, reached only after that, goes out once. The other row
        // is the reverse.
        QTest::newRow("upload plan") << "/transcribe/presign-multipart" << 2 << 1;
        QTest::newRow("start") << "/transcribe/start-s3/*" << 1 << 2;
    }
    void unauthenticatedRequestsCountAsNotSent()
    {
        QFETCH(QString, pattern);
        QFETCH(int, presigns);
        QFETCH(int, starts);
        SessionRig rig;
        rig.net.server.script("POST", pattern, Reply::detail(401, QStringLiteral("Token expired")));
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state,
                 NativeTranscriptionState::failed(QStringLiteral("Please sign in to continue.")));
        QVERIFY(rig.session().snapshot().canResume);
        QCOMPARE(rig.net.refresher.calls, 1); // renewed once before giving up
        const auto stored = rig.stored();
        // One check for both rows. When the presign was refused, the creation flag must be clear
        // again; when the start was refused, creation had succeeded, so the flag may stay as long
        // as the job ID is there with it.
        QVERIFY(!stored->parts.at(0).creationRequested || stored->parts.at(0).jobID);
        QVERIFY(!stored->parts.at(0).submissionRequested);
        // Resumes in the same process; unlike a relaunch, this session still holds the failed
        // run's state.
        rig.session().restore();
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Completed);
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), presigns);
        QCOMPARE(rig.count("POST", "/transcribe/start-s3/*"), starts);
    }

    // A failed upload is reported once; its notice does not start the upload again.
    void failedUploadIsNotRetriedByItsNotice()
    {
        SessionRig rig;
        QSignalSpy notices(&rig.net.events, &AppEvents::posted);
        standin::scriptTranscriptionFault(rig.net.server, "PUT", QStringLiteral("/_parts/*/*"),
                                          TranscriptionFault{TranscriptionFault::Kind::ServerError, 403}, 100);
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        // The notice may be posted after the session has settled, so it is waited for separately.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(1).toMap().value(QStringLiteral("succeeded")), QVariant(false));
        // Lets handlers of the posted notice run before the state is looked at, so a retry set off
        // by the notice would already be visible in the checks below.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.session().snapshot().state,
                 NativeTranscriptionState::failed(QStringLiteral("The audio upload failed (HTTP 403). Please try again.")));
        QVERIFY(rig.session().snapshot().canResume);
        QVERIFY(!rig.session().isRunning());
        QCOMPARE(rig.count("POST", "/transcribe/abort-multipart/*"), 0); // left open for a resume
        // The number of PUTs so far is only a baseline and its exact value does not matter. After
        // outstanding replies have been handled it must be unchanged, and so must the single
        // presign.
        const int puts = rig.count("PUT", "/_parts/*/*");
        QVERIFY(repliesHandled(rig.net.network, rig.net.server.baseUrl()));
        QCOMPARE(rig.count("PUT", "/_parts/*/*"), puts);
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), 1);
    }

    // A merge the service refused was not acted on: the run fails with the refusal, and Resume sends the merge again
    // instead of looking for a merged result that cannot exist.
    void refusedMergeIsAskedAgainOnResume_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A 422 shows the service's own text. For the 401 the same text is sent, but the session
        // replaces it with its request to sign in.
        QTest::newRow("refused") << 422 << "Merge refused";
        QTest::newRow("session not renewed") << 401 << "Please sign in to continue.";
    }
    void refusedMergeIsAskedAgainOnResume()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        SessionRig rig;
        rig.net.server.script("POST", QStringLiteral("/transcribe/merge"), Reply::detail(status, QStringLiteral("Merge refused")));
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500), rig.recording(QStringLiteral("b.m4a"), 800)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state, NativeTranscriptionState::failed(message));
        QVERIFY(rig.session().snapshot().canResume);
        // Back in Transcribing, not left in Merging: this is how the resume knows that the merge
        // was not taken on and can simply be sent. Compare unansweredMergeIsSentAgainOnResume,
        // where the phase stays at Merging.
        QCOMPARE(rig.stored()->phase, TranscriptionCheckpoint::Phase::Transcribing);

        rig.session().restore(); // Resume
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Completed);
        QCOMPARE(rig.session().snapshot().result->segments.size(), 6);
        // One refused merge and one accepted. The starts stay at one per recording, so the
        // finished jobs are reused and not run again.
        QCOMPARE(rig.count("POST", "/transcribe/merge"), 2);
        QCOMPARE(rig.count("POST", "/transcribe/start-s3/*"), 2);
    }

    // A merge answered with a server error never took effect: Resume checks, finds the parts unmerged and sends the
    // merge again instead of stopping on "not confirmed" for good.
    void unansweredMergeIsSentAgainOnResume()
    {
        SessionRig rig;
        standin::scriptTranscriptionFault(rig.net.server, "POST", QStringLiteral("/transcribe/merge"),
                                          TranscriptionFault{TranscriptionFault::Kind::ServerError, 503});
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500), rig.recording(QStringLiteral("b.m4a"), 800)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Failed);
        QVERIFY(rig.session().snapshot().canResume);
        // A 503 does not tell whether the merge happened, so the phase stays at Merging and the
        // resume has to find out before it sends the request again.
        QCOMPARE(rig.stored()->phase, TranscriptionCheckpoint::Phase::Merging);

        rig.session().restore(); // Resume
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Completed);
        QCOMPARE(rig.session().snapshot().result->segments.size(), 6);
        QCOMPARE(rig.count("POST", "/transcribe/merge"), 2);
    }

    // A step that fails after the upload plan was saved leaves the multipart upload open: pressing Resume sends the
    // saved plan into it again (or finds it complete) and the job completes. Nothing aborts the upload on the way,
    // and a completed upload is never asked to abort (storage refuses that, as the stand-in does).
    void failedStepResumesIntoTheOpenUpload_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("status");
        QTest::newRow("a part answered 500") << QByteArray("PUT") << "/_parts/*/*" << 500;
        // The upload is already complete when the start is refused, so the resume must go on from
        // there without touching the upload.
        QTest::newRow("start refused after completion") << QByteArray("POST") << "/transcribe/start-s3/*" << 400;
    }
    void failedStepResumesIntoTheOpenUpload()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pattern);
        QFETCH(int, status);
        SessionRig rig;
        const NativeAudioFile file = rig.recording(QStringLiteral("a.m4a"), 2500);
        QList<int> abortAnswers;
        // Records the answer to any abort request from the first run on, so a stray abort is
        // caught together with the status it received.
        connect(&rig.net.server, &standin::StandIn::replySent, &rig.net.server,
                [&abortAnswers](const standin::Request& request, int answer) {
                    if (standin::StandIn::matches(QStringLiteral("/transcribe/abort-multipart/*"), request.path()))
                        abortAnswers.append(answer);
                });
        standin::scriptTranscriptionFault(rig.net.server, method, pattern,
                                          TranscriptionFault{TranscriptionFault::Kind::ServerError, status});
        rig.session().start({file});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Failed);
        QVERIFY(rig.session().snapshot().canResume);
        QCOMPARE(rig.session().snapshot().resumeTitle, QStringLiteral("Resume Transcription"));

        rig.session().restore(); // Resume
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Completed);
        const QStringList jobs = standin::transcriptionJobs(rig.net.server);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(standin::transcriptionUpload(rig.net.server, jobs.at(0)), SessionRig::contents(file));
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), 1);
        // One completion in both rows. After a failed part the first run never reached completion;
        // after a refused start it had completed, and the resume does not repeat that.
        QCOMPARE(rig.count("POST", "/transcribe/complete-multipart/*"), 1);
        QCOMPARE(abortAnswers, QList<int>{});
    }

    // Cancelling asks the service to drop the job; a refusal is not taken for success, and the workflow can be
    // retried or dropped here alone.
    void cancellationOutcomes_data()
    {
        QTest::addColumn<int>("status"); // the cancel call's answer
        QTest::addColumn<bool>("ended");
        QTest::newRow("accepted") << 200 << true;
        QTest::newRow("gone") << 404 << true;
        // 404 and 409 both mean that there is no running job left to cancel, so the workflow ends
        // as it does after a 200.
        QTest::newRow("already finished") << 409 << true;
        QTest::newRow("refused") << 500 << false;
    }
    void cancellationOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, ended);
        SessionRig rig;
        // Far more status checks than the test waits for, so the job cannot finish before the
        // cancel arrives.
        standin::transcriptionSettings(rig.net.server).pollsToComplete = 1000; // stays "processing"
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.session().snapshot().state.kind, Kind::Transcribing, 10000);
        QTRY_VERIFY(rig.count("GET", "/transcribe/status/*") >= 3);
        if (status != 200)
            rig.net.server.script("POST", QStringLiteral("/transcribe/cancel/*"), Reply::detail(status, "No"));
        rig.session().cancel();
        // Checked before any event loop runs: the Cancelling phase is shown and saved before the
        // service has answered, so a cancellation that is cut short can still be picked up from
        // disk.
        QCOMPARE(rig.session().snapshot().state.kind, Kind::Cancelling);
        QCOMPARE(rig.stored()->phase, TranscriptionCheckpoint::Phase::Cancelling);
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.count("POST", "/transcribe/cancel/*"), 1);
        QCOMPARE(rig.count("POST", "/transcribe/abort-multipart/*"), 0); // the upload was completed
        const TranscriptionSnapshot end = rig.session().snapshot();
        if (ended) {
            // Equal to a default snapshot, so no file names, message or resume offer is left over
            // from the cancelled run.
            QCOMPARE(end, TranscriptionSnapshot{});
            QVERIFY(!rig.stored());
            return;
        }
        QCOMPARE(end.state, NativeTranscriptionState::failed(QStringLiteral("No")));
        QCOMPARE(end.resumeTitle, QStringLiteral("Retry Cancellation"));
        QVERIFY(end.canResume);
        QVERIFY(end.canDiscard);
        QVERIFY(end.hasPendingWorkflow);
        QCOMPARE(rig.stored()->phase, TranscriptionCheckpoint::Phase::Cancelling);
        // A new start resumes the cancellation rather than starting over; refused again, then dropped here.
        rig.net.server.script("POST", QStringLiteral("/transcribe/cancel/*"), Reply::detail(status, "Still no"));
        rig.session().start({rig.recording(QStringLiteral("b.m4a"), 100)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot().state, NativeTranscriptionState::failed(QStringLiteral("Still no")));
        // Still the one presign from the first recording: b.m4a was not uploaded, because the
        // pending cancellation goes before a new start.
        QCOMPARE(rig.count("POST", "/transcribe/presign-multipart"), 1);
        rig.session().discard();
        QCOMPARE(rig.session().snapshot(), TranscriptionSnapshot{});
        QVERIFY(!rig.stored());
        // One request from cancel() and one from the second start(). Discarding removes the local
        // workflow without asking the service again.
        QCOMPARE(rig.count("POST", "/transcribe/cancel/*"), 2);
    }

    // Cancelling while parts go out stops them and aborts the upload on the service; the stale run shows nothing.
    void cancelDuringUpload()
    {
        SessionRig rig;
        // Each slow PUT is held for two seconds, which leaves time to cancel while parts of the
        // 3500-byte file (four of them) are still under way.
        standin::scriptTranscriptionFault(rig.net.server, "PUT", QStringLiteral("/_parts/*/*"),
                                          TranscriptionFault{TranscriptionFault::Kind::Slow, 0, 2000}, 10);
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 3500)});
        QTRY_VERIFY_WITH_TIMEOUT(rig.count("PUT", "/_parts/*/*") >= 1, 10000);
        rig.session().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot(), TranscriptionSnapshot{});
        // The upload is still open here, so it is aborted in addition to cancelling the job. In
        // cancellationOutcomes it was already complete and no abort is sent.
        QCOMPARE(rig.count("POST", "/transcribe/abort-multipart/*"), 1);
        QCOMPARE(rig.count("POST", "/transcribe/cancel/*"), 1);
        QCOMPARE(rig.count("POST", "/transcribe/start-s3/*"), 0);
        QVERIFY(!rig.stored());
        // The uploader must have dropped its own record of the job as well, or it would still
        // report an upload for a workflow that no longer exists.
        QCOMPARE(rig.app->uploader.uploadState(standin::transcriptionJobs(rig.net.server).at(0)),
                 TranscriptionUploadState::missing());
    }

    // A cancel ends the run's wait at once, whichever wait it is in and however long it would last: the stopped run
    // unwinds while the cancellation runs, not an interval later.
    void cancelEndsTheWait_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("between status checks") << "status";
        QTest::newRow("before a status retry") << "retry";
        QTest::newRow("between upload progress reads") << "upload";
    }
    void cancelEndsTheWait()
    {
        QFETCH(QString, wait);
        const auto hour = std::chrono::milliseconds(std::chrono::hours(1));
        // Only the wait under test lasts an hour, the other stays at 1 ms so the run gets there
        // quickly. With an hour to go, a run that ends within seconds can only have been woken by
        // the cancel.
        SessionRig rig(wait == QLatin1String("upload") ? FileTranscriptionSession::Timings{1ms, hour, 15}
                                                       : FileTranscriptionSession::Timings{hour, 1ms, 15});
        standin::transcriptionSettings(rig.net.server).pollsToComplete = 1000;
        if (wait == QLatin1String("upload"))
            standin::scriptTranscriptionFault(rig.net.server, "PUT", QStringLiteral("/_parts/*/*"),
                                              TranscriptionFault{TranscriptionFault::Kind::Slow, 0, 60000}, 10);
        if (wait == QLatin1String("retry"))
            standin::scriptTranscriptionFault(rig.net.server, "GET", QStringLiteral("/transcribe/status/*"),
                                              TranscriptionFault{TranscriptionFault::Kind::ServerError, 503, 0}, 10);
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 1500)});
        if (wait == QLatin1String("status")) // the first check found the upload to do; then the start, then the wait
            QTRY_VERIFY_WITH_TIMEOUT(rig.count("POST", "/transcribe/start-s3/*") == 1, 10000);
        else if (wait == QLatin1String("retry"))
            QTRY_VERIFY_WITH_TIMEOUT(rig.count("GET", "/transcribe/status/*") == 1, 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(rig.count("PUT", "/_parts/*/*") >= 1, 10000);
        QVERIFY(repliesHandled(rig.net.network, rig.net.server.baseUrl())); // the run is in its wait now
        QCOMPARE(rig.session().liveRuns(), 1);
        // Taken once the run is waiting, so that any status check after the cancel would raise the
        // count.
        const int checks = rig.count("GET", "/transcribe/status/*");

        rig.session().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(rig.session()), 10000);
        QCOMPARE(rig.session().snapshot(), TranscriptionSnapshot{});
        // Waited for apart from settled(), because the cancellation can finish and the session
        // look idle while the old run is still unwinding. Three seconds is far below the hour it
        // would otherwise wait.
        QTRY_COMPARE_WITH_TIMEOUT(rig.session().liveRuns(), 0, 3000);
        QCOMPARE(rig.count("GET", "/transcribe/status/*"), checks); // the stopped run asked nothing more
        QCOMPARE(rig.count("POST", "/transcribe/cancel/*"), 1);
    }

    // A user who signs out mid-run: the run stops at its next check and forgets the workflow in memory only.
    void ownerLeavingEndsIdleAndKeepsTheCheckpoint()
    {
        SessionRig rig;
        standin::transcriptionSettings(rig.net.server).pollsToComplete = 1000;
        rig.session().start({rig.recording(QStringLiteral("a.m4a"), 500)});
        QTRY_COMPARE_WITH_TIMEOUT(rig.session().snapshot().state.kind, Kind::Transcribing, 10000);
        QTRY_VERIFY(rig.count("GET", "/transcribe/status/*") >= 3);
        // Nothing is called on the session. It notices the missing owner the next time it asks,
        // which is soon because status checks follow each other at 1 ms.
        rig.owner.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.session().isRunning(), 10000);
        QCOMPARE(rig.session().snapshot(), TranscriptionSnapshot{});
        QVERIFY(!rig.session().checkpoint());
        rig.owner = QStringLiteral("ann");
        // The checkpoint is untouched and still in the phase the run had reached, so the work can
        // be resumed when the same user returns.
        QCOMPARE(rig.stored()->phase, TranscriptionCheckpoint::Phase::Transcribing);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a source file, so its
// generated code has to be compiled as part of this one.
BOARDLYN_TEST(SessionTest)
#include "SessionTest.moc"
