/*
 * Drives an AppModel inside a rig of doubles (a scripted server, preferences, a clock, a live
 * capture and a transcription session that note their calls) and checks what the model does over
 * navigation, sign-in, consent, picked files, history, the addendum and the greeting. A test that
 * needs a model builds its own AppRig, so no state passes from one test to the next. Server
 * replies and stored preferences are mostly set before the sign-in, because signing in starts the
 * loads that read them. Results that arrive through the event loop are waited for with QTRY
 * macros, await() or placeSettled(), while checks placed straight after a call prove that its
 * effect is immediate.
 */
#include "AppRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "editor/MinutesCache.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThreadPool>

namespace {
// Keeps every thread of the shared pool busy until it goes: work sent there waits meanwhile.
class SharedPoolHeld {
public:
    // One blocking task is started for each thread the pool may run. The semaphore begins with no
    // permits, so each task stops in acquire() and whatever is started later can only queue behind
    // them.
    SharedPoolHeld() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] { m_held.acquire(); });
    }
    // The blocked tasks use the semaphore through this, so they have to end before the members are
    // destroyed. release() waits for that.
    ~SharedPoolHeld() { release(); }
    // The started lambdas hold the address of this object, so it must neither be copied nor moved
    // while they wait.
    SharedPoolHeld(const SharedPoolHeld&) = delete;
    SharedPoolHeld& operator=(const SharedPoolHeld&) = delete;
    // Hands out one permit for each blocked task, then waits until the pool has run everything,
    // including work that queued up behind the blockers. Setting the count to zero lets the
    // destructor call this again after an explicit release: the second call adds no permits and
    // only waits.
    void release()
    {
        m_held.release(m_threads);
        m_threads = 0;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    QSemaphore m_held;
    // Permits still owed to the blocked tasks; zero once they have been let go.
    int m_threads;
};

// Makes a reference by id alone, with no result held in memory and no title. The tab is part of
// the value, so two references with the same id and different tabs compare as different.
TranscriptRef ref(const QString& id, std::optional<QString> tab = std::nullopt)
{
    return TranscriptRef{id, std::nullopt, std::nullopt, std::move(tab)};
}
} // namespace

// Qt Test runs each private slot as a test of its own; a slot with the suffix _data only fills the
// rows that the slot of the same name then runs through, one at a time.
class AppModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The numbers are raw Section values, as the row names show: 0 is home, 1 meetings, 3 history
    // and 4 profile.
    void sectionRule_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("same section keeps meeting and job") << 1 << 1;
        QTest::newRow("home to history") << 0 << 3;
        QTest::newRow("meetings to home") << 1 << 0;
        QTest::newRow("profile again") << 4 << 4;
    }
    // Moving to a different section closes both the meeting and the job page, while setting the
    // section already shown leaves them alone. For 0 to 3 both are gone afterwards; for 1 to 1
    // both remain.
    void sectionRule()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        AppRig rig;
        AppModel& model = rig.make();
        // The starting section comes first: set after the meeting and the job, it could close them
        // itself and the second change would prove nothing.
        model.setSection(Section(from));
        model.setMeeting(ref(QStringLiteral("m1")));
        model.setJobOpen(true);
        model.setSection(Section(to));
        QCOMPARE(int(model.section()), to);
        QCOMPARE(model.meeting().has_value(), from == to);
        QCOMPARE(model.jobOpen(), from == to);
    }

    // Raw values 0 to 4 must map to a section and back to the same number. The neighbours on both
    // sides, 5 and -1, must give an empty optional and not a section cast from a bad number.
    void sectionsAndRawValues()
    {
        QCOMPARE(kAllSections.size(), 5);
        for (int raw = 0; raw < 5; ++raw)
            QCOMPARE(int(*sectionFromRaw(raw)), raw);
        QVERIFY(!sectionFromRaw(5));
        QVERIFY(!sectionFromRaw(-1));
    }

    // Each change here is followed by a wait, so each one becomes a place of its own. The back
    // stack holds the places left behind, not the one being shown.
    void backAndForwardOverSettledPlaces()
    {
        AppRig rig;
        AppModel& model = rig.make();
        // The starting place has to settle first, so that it counts as a place that the next
        // navigation can leave behind.
        QVERIFY(placeSettled(model));
        QVERIFY(!model.canGoBack());
        QVERIFY(!model.canGoForward());

        model.setSection(Section::meetings);
        QVERIFY(placeSettled(model));
        model.setMeeting(ref(QStringLiteral("m1")));
        QVERIFY(placeSettled(model));
        // Two places have been left: home, and meetings with no meeting open. The open meeting m1
        // is the shown place and is not counted.
        QCOMPARE(model.backStack().size(), 2);
        QVERIFY(model.canGoBack());

        model.goBack();
        // The section and the meeting change within goBack() itself, so they are read before the
        // wait; the stacks are read after it.
        QCOMPARE(model.section(), Section::meetings);
        QVERIFY(!model.meeting());
        QVERIFY(placeSettled(model));
        QCOMPARE(model.backStack().size(), 1);
        QVERIFY(model.canGoForward());

        model.goForward();
        QVERIFY(placeSettled(model));
        QCOMPARE(model.meeting(), std::optional(ref(QStringLiteral("m1"))));
        QVERIFY(!model.canGoForward());

        // The same meeting on another tab is another place; re-selecting the shown section is none.
        model.setMeeting(ref(QStringLiteral("m1"), QStringLiteral("minutes")));
        QVERIFY(placeSettled(model));
        // Home, the bare meetings section and m1 without a tab are now behind the shown minutes
        // tab.
        QCOMPARE(model.backStack().size(), 3);
        model.setSection(Section::meetings);
        QVERIFY(placeSettled(model));
        QCOMPARE(model.backStack().size(), 3);

        // A new navigation after Back empties the forward stack.
        model.goBack();
        QVERIFY(placeSettled(model));
        // The minutes tab that was just left is what Forward would open.
        QVERIFY(model.canGoForward());
        model.setSection(Section::history);
        QVERIFY(placeSettled(model));
        QVERIFY(!model.canGoForward());
        QCOMPARE(model.shownPlace().section, Section::history);
    }

    // The two setters run with no event loop turn between them, so the bare meetings section never
    // settles and never becomes a place. One Back therefore leads from m1 straight to the starting
    // place.
    void changesWithinTheSettleTimeMakeOnePlace()
    {
        AppRig rig;
        AppModel& model = rig.make();
        QVERIFY(placeSettled(model));
        model.setSection(Section::meetings);
        model.setMeeting(ref(QStringLiteral("m1")));
        QVERIFY(placeSettled(model));
        QCOMPARE(model.backStack().size(), 1);
        // A default Place equals the one a new model starts on: home with nothing open.
        QCOMPARE(model.backStack().first(), AppModel::Place{});
        QCOMPARE(model.shownPlace().meeting, std::optional(ref(QStringLiteral("m1"))));
        model.goBack();
        QVERIFY(placeSettled(model));
        QCOMPARE(model.currentPlace(), AppModel::Place{});
    }

    // A long day keeps the newest places for Back and drops the oldest. A place opened on a fresh result keeps the
    // job id it opens again by, not the result: Back opens it by that id.
    void backKeepsBoundedPlacesWithoutResults()
    {
        AppRig rig;
        AppModel& model = rig.make();
        // Turns the event loop until the model says the place is settled. The loop below calls
        // this once for each place it opens, which is more than fifty times.
        const auto settle = [&model] {
            while (model.placeSettling())
                QCoreApplication::processEvents();
        };
        settle();
        NativeTranscriptionResult fresh{QStringLiteral("job-1"), QStringLiteral("board.m4a")};
        fresh.segments.append(NativeTranscriptSegment{{}, QStringLiteral("Ann"), QStringLiteral("00:00"),
                                                      QString(4096, QLatin1Char('x')), {}});
        // The reference has no id of its own; only the result inside it knows the job id. The
        // place that is kept must take its id from there.
        model.setMeeting(TranscriptRef{std::nullopt, fresh, QStringLiteral("Board"), std::nullopt});
        settle();
        model.setSection(Section::history);
        settle();
        // What the stack should hold: the job id moved into the id field, the title kept and the
        // result gone.
        const TranscriptRef byId{QStringLiteral("job-1"), std::nullopt, QStringLiteral("Board"), std::nullopt};
        QCOMPARE(model.backStack().last().meeting, std::optional(byId));
        model.goBack();
        settle();
        // Back hands the stripped reference to the model too, so the open meeting no longer
        // carries the result and has to be found by its id.
        QCOMPARE(model.meeting(), std::optional(byId));
        QCOMPARE(model.shownPlace().meeting, std::optional(byId));

        // Overfills the stack. The limit is 50, so the loop opens m0 to m54, and m54 ends up as
        // the shown place.
        for (int i = 0; i < AppModel::kBackLimit + 5; ++i) {
            model.setMeeting(ref(QStringLiteral("m%1").arg(i)));
            settle();
        }
        QCOMPARE(model.backStack().size(), AppModel::kBackLimit);
        // Before trimming, the places left behind are home, job-1 and m0 to m53, which makes 56.
        // Dropping the six oldest (home, job-1, m0, m1, m2 and m3) leaves m4 to m53, exactly 50.
        QCOMPARE(model.backStack().first().meeting, std::optional(ref(QStringLiteral("m4"))));
        QCOMPARE(model.backStack().last().meeting, std::optional(ref(QStringLiteral("m53"))));
        for (const AppModel::Place& place : model.backStack())
            QVERIFY(!place.meeting || !place.meeting->result);
    }

    // A cached minutes write still running when the account is deleted lands before the removal, never after it:
    // once the file work has drained no minutes are left. The shared pool is kept busy meanwhile, so a write that
    // ran there would land last.
    void deletedAccountKeepsNoMinutesWrittenMeanwhile()
    {
        AppRig rig;
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("gone"));
        // The pool must be full before the write starts, or a write sent there could finish early
        // and the order under test would never arise.
        SharedPoolHeld busy;
        // The cache gets the rig's own file work, the same object that is drained below, so
        // waiting for it covers this write as well.
        const MinutesCache cache(rig.paths.minutes(), rig.fileWork);
        // A QCoro task starts running when it is called, so the write is already under way here.
        // It is kept and awaited only after the removal.
        QCoro::Task<QString> writing = cache.writeAsync("docx bytes", QStringLiteral("meeting-1"),
                                                        QStringLiteral("text"), MinutesCache::Mark::unsaved);
        await(model.forgetDeletedAccount());
        // Frees the pool and waits for it before the folder is read, so that a write that had gone
        // there would have landed by now and would show up in the listing.
        busy.release();
        QVERIFY(rig.fileWork.waitForDone(5000));
        // The write still finishes and can be awaited, but it has no file path to report.
        QCOMPARE(await(std::move(writing)), QString());
        // Hidden files are listed as well, so a leftover whose name begins with a dot would also
        // fail the test. A folder that no longer exists gives the same empty list.
        QCOMPARE(QDir(rig.paths.minutes()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Fills nearly everything a session can hold, signs out once, and then sorts the state into
    // what must be gone and what must survive.
    void signOutClearsWhatLeaksAndKeepsTheRest()
    {
        AppRig rig;
        // The history is put in place before the sign-in because signing in triggers the load.
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Board"))});
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        QTRY_VERIFY(rig.historyStore->loaded());
        QCOMPARE(rig.historyStore->items().size(), 1);
        model.consent().accept();
        // The section is chosen before the meeting and the job page are opened, since changing the
        // section closes both.
        model.setSection(Section::history);
        QVERIFY(placeSettled(model));
        model.setMeeting(TranscriptRef{std::nullopt, NativeTranscriptionResult{QStringLiteral("job"), QStringLiteral("a.m4a")},
                                       QStringLiteral("In memory"), std::nullopt});
        model.setJobOpen(true);
        QVERIFY(placeSettled(model));
        model.setChatOpen(true);
        model.addRecordRequest();
        model.addTranscribeRequest();
        model.setPendingCompany(QStringLiteral("c1"));
        // A session id together with the Recording phase gives the sign-out a live capture to end.
        rig.capture.setSessionId(QStringLiteral("cap-1"));
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        QVERIFY(model.canGoBack());

        model.signOut();
        // From here to the forward check nothing is waited for: the account's data and the open
        // pages must be gone when signOut() returns.
        QCOMPARE(rig.auth->state().kind(), AuthState::Kind::Unauthenticated);
        QVERIFY(rig.historyStore->items().isEmpty());
        QVERIFY(!rig.historyStore->loaded());
        QCOMPARE(model.section(), Section::home);
        QVERIFY(!model.meeting());
        QVERIFY(!model.jobOpen());
        QVERIFY(!model.chatOpen());
        QVERIFY(!model.canGoBack());
        QVERIFY(!model.canGoForward());
        // Signing out changes the section and the meeting, and such a change normally settles into
        // a new place. After the wait the stack must still be empty, or Back would lead into the
        // old session.
        QVERIFY(placeSettled(model));
        QVERIFY(model.backStack().isEmpty());
        // With an empty stack goBack() must do nothing; in particular it must not bring back the
        // meeting that was open.
        model.goBack();
        QVERIFY(!model.meeting());
        QVERIFY(rig.transcription.calls.contains(QStringLiteral("cancel")));
        // The order matters: the capture is discarded and torn down locally, then the server is
        // told to cancel cap-1. The reset follows only when that cancel has been answered, which
        // is why this check waits.
        QTRY_COMPARE(rig.capture.calls,
                     (QStringList{QStringLiteral("discard"), QStringLiteral("teardown"),
                                  QStringLiteral("postAction:cancel:cap-1"), QStringLiteral("reset")}));
        // Kept: counters, the pending company, and the consent of that user.
        QCOMPARE(model.recordRequest(), 1);
        QCOMPARE(model.transcribeRequest(), 1);
        QCOMPARE(model.pendingCompany(), std::optional(QStringLiteral("c1")));
        // Consent belongs to a user, so it can only be seen to have survived once the same user is
        // signed in again.
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(model.consent().hasAccepted());
    }

    // The cancel of the signed-out user's capture answers after the next capture began: that one is left running.
    void lateCaptureCancelLeavesTheNextCapture()
    {
        AppRig rig;
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        rig.capture.setSessionId(QStringLiteral("cap-1"));
        rig.capture.setPhase(LiveCapturePhase::of(LiveCapturePhase::Kind::Recording));
        // Holds back the answer to the cancel, so the sign-out stops just before its last step,
        // the reset.
        rig.capture.holdActions();
        model.signOut();
        QCOMPARE(rig.capture.calls, (QStringList{QStringLiteral("discard"), QStringLiteral("teardown"),
                                                 QStringLiteral("postAction:cancel:cap-1")}));

        rig.signIn(QStringLiteral("bob"));
        // The next capture takes over before the old cancel is answered, so the resumed sign-out
        // work meets a session id other than cap-1.
        rig.capture.setSessionId(QStringLiteral("cap-2"));
        rig.capture.releaseActions();
        QVERIFY(postedEventsHandled()); // the held cancel has resumed by now
        // A reset at this point would wipe cap-2, so it must be left out altogether and not merely
        // come late.
        QVERIFY(!rig.capture.calls.contains(QStringLiteral("reset")));
        QCOMPARE(rig.capture.sessionId(), std::optional(QStringLiteral("cap-2")));
        QCOMPARE(rig.capture.phase().kind, LiveCapturePhase::Kind::Recording);
    }

    // The section is already home, so going home is no change of section and the section rule
    // would leave the job page open. Signing out has to close it by itself.
    void signOutOnHomeClosesTheJobPageToo()
    {
        AppRig rig;
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        model.setJobOpen(true);
        model.signOut();
        QVERIFY(!model.jobOpen());
    }

    // Here one user follows another with no sign-out between them. The model has to notice the
    // different user id and clear the session on its own.
    void anotherUsersSessionStartsClean()
    {
        AppRig rig;
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Ann's board"))});
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        QTRY_COMPARE(rig.historyStore->items().size(), 1);
        model.setSection(Section::history);
        QVERIFY(placeSettled(model));
        model.setMeeting(ref(QStringLiteral("h1")));
        QVERIFY(placeSettled(model));
        QVERIFY(model.canGoBack());

        // The same user again (a renewed session) keeps everything.
        rig.auth->setState(AuthState::pendingVerification(AppRig::user(QStringLiteral("ann"))));
        // The state passes through pending verification and back with the same user id, so neither
        // step may count as a new session.
        rig.auth->setState(AuthState::authenticated(AppRig::user(QStringLiteral("ann"))));
        QVERIFY(model.meeting());
        QVERIFY(model.canGoBack());

        standin::setHistory(rig.server, {});
        rig.signIn(QStringLiteral("bob"));
        QVERIFY(!model.meeting());
        QCOMPARE(model.section(), Section::home);
        QVERIFY(!model.canGoBack());
        // Read before the new user's load can answer: the old list must go with the change of
        // user, not when the next reply replaces it.
        QVERIFY(rig.historyStore->items().isEmpty());
        QTRY_VERIFY(rig.historyStore->loaded());
        QVERIFY(rig.historyStore->items().isEmpty());
    }

    // Follows the prompt through its three ways out. Closing it stores nothing, dismissing it is
    // remembered for that user, and accepting it stores the consent. Each is checked by signing
    // out and in again.
    void consentPromptAtSignInUntilAllowOrNotNow()
    {
        AppRig rig;
        AppModel& model = rig.make();
        QVERIFY(!model.consent().promptShown());
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(model.consent().promptShown());
        QVERIFY(!model.consent().hasAccepted());
        // Without consent an earlier transcription must not be picked up again.
        QVERIFY(!rig.transcription.calls.contains(QStringLiteral("restore")));

        // "Privacy Policy" stores nothing: raised again at the next sign-in.
        model.consent().setPromptShown(false);
        model.signOut();
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(model.consent().promptShown());

        model.consent().dismiss();
        QVERIFY(!model.consent().promptShown());
        // Unlike the plain close above, a dismissal has to outlast the session, so the next
        // sign-in stays quiet.
        model.signOut();
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(!model.consent().promptShown());
        // Transcribing without consent still asks.
        model.recordings().transcribe({QStringLiteral("/nowhere.m4a")});
        // The path does not exist, yet the prompt appears: consent is asked for before the file
        // itself matters.
        QVERIFY(model.consent().promptShown());

        model.consent().accept();
        QVERIFY(!model.consent().promptShown());
        QVERIFY(model.consent().hasAccepted());
        // The keys end in the user id, which keeps the answers of several accounts on one machine
        // apart.
        QCOMPARE(rig.prefs.value(QStringLiteral("aiDataSharingAcceptedVersion.ann")).toInt(), 1);
        // The time is stored in seconds with a fraction: 1500 milliseconds would be stored as 1.5.
        QCOMPARE(rig.prefs.value(QStringLiteral("aiDataSharingAcceptedAt.ann")).toDouble(),
                 rig.clock.now().toMSecsSinceEpoch() / 1000.0);
        // Accepting restores the session at once, without waiting for another sign-in.
        QVERIFY(rig.transcription.calls.contains(QStringLiteral("restore")));

        // Another account on the same machine has not consented.
        model.signOut();
        rig.signIn(QStringLiteral("bob"));
        QVERIFY(!model.consent().hasAccepted());
        QVERIFY(model.consent().promptShown());
        model.consent().dismiss();
        model.signOut();
        // Empties the noted calls, so that the restore looked for below can only come from this
        // sign-in.
        rig.transcription.calls.clear();
        rig.signIn(QStringLiteral("ann"));
        QVERIFY(model.consent().hasAccepted());
        QVERIFY(!model.consent().promptShown());
        QVERIFY(rig.transcription.calls.contains(QStringLiteral("restore")));

        model.consent().revoke();
        QVERIFY(!model.consent().hasAccepted());
        QVERIFY(!rig.prefs.contains(QStringLiteral("aiDataSharingAcceptedVersion.ann")));
        // Revoking also stops the transcription, and the cancel must be the last call, with
        // nothing started after it.
        QCOMPARE(rig.transcription.calls.last(), QStringLiteral("cancel"));
    }

    // A stored version of 1 or higher counts as consent, so 2 passes too. Zero, a negative number
    // and a missing key do not.
    void storedConsentVersion_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("2") << QVariant(2) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("-1") << QVariant(-1) << false;
        QTest::newRow("absent") << QVariant() << false;
    }
    void storedConsentVersion()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, accepted);
        AppRig rig;
        if (stored.isValid())
            rig.prefs.setValue(QStringLiteral("aiDataSharingAcceptedVersion.ann"), stored);
        // The sign-in comes before the model is made, so the model must take up a session that
        // already exists at construction and not just react to a later change.
        rig.signIn(QStringLiteral("ann"));
        AppModel& model = rig.make();
        QCOMPARE(model.consent().hasAccepted(), accepted);
        QCOMPARE(model.consent().promptShown(), !accepted);
        QCOMPARE(rig.transcription.calls.contains(QStringLiteral("restore")), accepted);
        // History loads whether or not consent was given. Waiting for it also lets the running
        // request finish before the rig goes away.
        QTRY_VERIFY(rig.historyStore->loaded());
    }

    void transcribeFiles_data()
    {
        QTest::addColumn<bool>("consent");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected"); // names handed to the session, in order; "-" for no start
        QTest::addColumn<bool>("prompt");
        // Both files have the same name in different folders, so their copies would overwrite each
        // other if the name alone were used.
        const QStringList two{QStringLiteral("a/board.m4a"), QStringLiteral("b/board.m4a")};
        const int idle = int(NativeTranscriptionState::Kind::Idle);
        QTest::newRow("with consent") << true << idle << two << QStringList{QStringLiteral("board.m4a"), QStringLiteral("board.m4a")} << false;
        QTest::newRow("without consent") << false << idle << two << QStringList{QStringLiteral("-")} << true;
        QTest::newRow("uploading") << true << int(NativeTranscriptionState::Kind::Uploading) << two << QStringList{QStringLiteral("-")} << false;
        QTest::newRow("transcribing") << true << int(NativeTranscriptionState::Kind::Transcribing) << two << QStringList{QStringLiteral("-")} << false;
        QTest::newRow("after a failure") << true << int(NativeTranscriptionState::Kind::Failed) << two << QStringList{QStringLiteral("board.m4a"), QStringLiteral("board.m4a")} << false;
        QTest::newRow("empty") << true << idle << QStringList{} << QStringList{QStringLiteral("-")} << false;
        // A path under missing/ is never created, so its copy fails. The files before and after it
        // must still be handed over, in their order.
        QTest::newRow("one copy fails")
            << true << idle << QStringList{QStringLiteral("a/one.wav"), QStringLiteral("missing/two.wav"), QStringLiteral("b/three.mp3")}
            << QStringList{QStringLiteral("one.wav"), QStringLiteral("three.mp3")} << false;
        QTest::newRow("no copy made") << true << idle << QStringList{QStringLiteral("missing/x.wav")} << QStringList{QStringLiteral("-")} << false;
        QTest::newRow("files of other types skipped")
            << true << idle << QStringList{QStringLiteral("a/notes.txt"), QStringLiteral("b/talk.opus"), QStringLiteral("c/clip.mkv")}
            << QStringList{QStringLiteral("talk.opus"), QStringLiteral("clip.mkv")} << false;
        QTest::newRow("only other types") << true << idle << QStringList{QStringLiteral("a/notes.txt")} << QStringList{QStringLiteral("-")} << false;
    }
    void transcribeFiles()
    {
        QFETCH(bool, consent);
        QFETCH(int, state);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QFETCH(bool, prompt);
        AppRig rig;
        QTemporaryDir picked;
        QStringList paths;
        for (const QString& file : files) {
            const QString path = picked.filePath(file);
            // Files under missing/ get a path but no file on disk; the rest are written with their
            // own relative path as content.
            if (!file.startsWith(QLatin1String("missing/"))) {
                QDir().mkpath(QFileInfo(path).path());
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(file.toUtf8());
            }
            paths.append(path);
        }
        // Without consent the disclosure is marked as seen, which keeps the sign-in from raising
        // the prompt. A prompt seen later must then come from transcribe().
        if (consent)
            rig.prefs.setValue(QStringLiteral("aiDataSharingAcceptedVersion.ann"), 1);
        else
            rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        AppModel& model = rig.make();
        rig.transcription.setState({NativeTranscriptionState::Kind(state), 0, {}});
        QSignalSpy copied(&model.recordings(), &PickedRecordings::recordingsCopied);

        model.recordings().transcribe(paths);
        // The prompt is decided within transcribe(), before any copying, so no wait is needed.
        QCOMPARE(model.consent().promptShown(), prompt);
        const bool starts = expected != QStringList{QStringLiteral("-")};
        // A refused pick starts no copy and may never send the signal, so the wait applies only
        // while a copy is running.
        if (model.recordings().isCopying())
            QTRY_COMPARE(copied.size(), 1);
        QCOMPARE(rig.transcription.started.size(), starts ? 1 : 0);
        if (!starts) {
            // Where nothing starts, either no copy was reported at all or the report gives zero
            // copied files.
            QVERIFY(copied.isEmpty() || copied.first().first().toInt() == 0);
            return;
        }
        const QList<NativeAudioFile> handed = rig.transcription.started.first();
        QStringList names;
        QSet<QString> copies;
        for (const NativeAudioFile& file : handed) {
            names.append(file.name);
            copies.insert(file.url);
            QCOMPARE(QFileInfo(file.url).path(), rig.paths.uploads());
            const QString base = QFileInfo(file.url).fileName();
            // A copy is named with an upper-case UUID, a dash and the picked name, and lies
            // directly in the uploads folder. The name is escaped because the dot in board.m4a
            // would otherwise match any character.
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-")
                                        + QRegularExpression::escape(file.name) + QLatin1Char('$'))
                         .match(base)
                         .hasMatch(),
                     qPrintable(base));
            QVERIFY(QFile::exists(file.url));
        }
        QCOMPARE(names, expected);
        // A set drops duplicates, so equal sizes prove that two files both called board.m4a got
        // separate copies.
        QCOMPARE(copies.size(), handed.size());
    }

    void busyWhileCopyingAndClearUploads()
    {
        AppRig rig;
        QTemporaryDir picked;
        const QString path = writeFile(picked, QStringLiteral("talk.wav"), "riff");
        rig.prefs.setValue(QStringLiteral("aiDataSharingAcceptedVersion.ann"), 1);
        rig.signIn(QStringLiteral("ann"));
        AppModel& model = rig.make();
        // Counts the changes of the copying state: one when the copy begins and a second, carrying
        // false, when it ends.
        QSignalSpy copying(&model.recordings(), &PickedRecordings::copyingChanged);
        model.recordings().transcribe({path});
        model.recordings().transcribe({path}); // a second pick while the first is copying is ignored
        QCOMPARE(copying.size(), 1);   // only one copy began
        QTRY_COMPARE(rig.transcription.started.size(), 1);
        QTRY_COMPARE(copying.size(), 2);
        QVERIFY(!copying.last().first().toBool());
        QCOMPARE(rig.transcription.started.size(), 1);
        QVERIFY(QDir(rig.paths.uploads()).exists());

        // Three snapshots are tried in turn. Completed with the last flag true keeps the uploads,
        // and so does Transcribing with it false; Completed with the flag false removes them.
        rig.transcription.setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed), std::nullopt, true});
        model.recordings().clearUploads();
        QVERIFY(QDir(rig.paths.uploads()).exists());
        rig.transcription.setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Transcribing), std::nullopt, false});
        model.recordings().clearUploads();
        QVERIFY(QDir(rig.paths.uploads()).exists());
        rig.transcription.setSnapshot({NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed), std::nullopt, false});
        model.recordings().clearUploads();
        // The folder goes some time after the call returns, so its removal is waited for.
        QTRY_VERIFY(!QDir(rig.paths.uploads()).exists());
    }

    void historyLoadAndFailure()
    {
        AppRig rig;
        // The middle entry has nothing but an id and cannot be read as a meeting. It must be
        // skipped without losing its neighbours, so two items remain and AGM moves up to index 1.
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Board")),
                                         QJsonObject{{QStringLiteral("id"), QStringLiteral("bad")}},
                                         AppRig::meeting(QStringLiteral("h2"), QStringLiteral("AGM"))});
        rig.make();
        // Making the model must not ask for history while nobody is signed in.
        QCOMPARE(rig.server.count("GET", QStringLiteral("/history")), 0);
        rig.signIn(QStringLiteral("ann"));
        QTRY_VERIFY(rig.historyStore->loaded());
        QCOMPARE(rig.historyStore->items().size(), 2);
        QCOMPARE(rig.historyStore->items().at(1).title, QStringLiteral("AGM"));
        const standin::Request request = rig.server.requests("GET", QStringLiteral("/history")).first();
        QCOMPARE(request.target, QByteArray("/history?limit=100&offset=0"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-ann"));

        // A scripted reply is used once, ahead of the standing data, so only the next load fails.
        rig.server.script("GET", QStringLiteral("/history"), standin::Reply::detail(500, QStringLiteral("History is down")));
        rig.events.post(AppEventName::transcriptHistoryDidChange);
        QTRY_VERIFY(rig.historyStore->error().has_value());
        // The history service shows the reply body (capped, as plain text).
        QCOMPARE(*rig.historyStore->error(), QStringLiteral(R"({"detail":"History is down"})"));
        // A failed reload reports the error but leaves the last good list on show.
        QCOMPARE(rig.historyStore->items().size(), 2);

        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h3"), QStringLiteral("Audit"))});
        rig.historyStore->refresh();
        // A later success clears the error and replaces the whole list, so only h3 is left.
        QTRY_VERIFY(!rig.historyStore->error());
        QCOMPARE(rig.historyStore->items().size(), 1);
    }

    // Two loads in one session: the reply of the older load, arriving last, does not overwrite the newer list, and
    // neither does its failure.
    void overlappingHistoryLoadsKeepTheNewest_data()
    {
        QTest::addColumn<int>("olderStatus");
        QTest::newRow("older load succeeds late") << 200;
        QTest::newRow("older load fails late") << 500;
    }
    void overlappingHistoryLoadsKeepTheNewest()
    {
        QFETCH(int, olderStatus);
        AppRig rig;
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h0"), QStringLiteral("First"))});
        rig.make();
        rig.signIn(QStringLiteral("ann"));
        QTRY_VERIFY(rig.historyStore->loaded());

        const QJsonArray older{AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Older"))};
        // The older load gets a reply held back by 300 milliseconds, which leaves time for the
        // newer one to overtake it.
        rig.server.script("GET", QStringLiteral("/history"),
                          (olderStatus == 200 ? standin::Reply::json(QJsonObject{{QStringLiteral("items"), older}})
                                              : standin::Reply::detail(olderStatus, QStringLiteral("late failure")))
                              .after(300));
        const int before = rig.server.count("GET", QStringLiteral("/history"));
        QCoro::Task<void> first = rig.historyStore->load();
        // The older request must have reached the server before the second load starts; otherwise
        // the newer one could take the scripted reply.
        QTRY_COMPARE(rig.server.count("GET", QStringLiteral("/history")), before + 1);
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h2"), QStringLiteral("Newer"))});
        await(rig.historyStore->load());
        QCOMPARE(rig.historyStore->items().size(), 1);
        QCOMPARE(rig.historyStore->items().first().title, QStringLiteral("Newer"));

        // The older load still has to run to its end, and in the failing row it must end without
        // throwing to its caller.
        await(std::move(first));
        QCOMPARE(rig.historyStore->items().size(), 1);
        QCOMPARE(rig.historyStore->items().first().title, QStringLiteral("Newer"));
        QVERIFY(!rig.historyStore->error());
    }

    void lateRepliesOfAnEarlierSessionAreDropped()
    {
        AppRig rig;
        standin::setHistory(rig.server, {AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Ann's board"))});
        standin::setPendingAddendum(rig.server, QStringLiteral("v1"));
        // Both replies are delayed by 300 milliseconds, so the sign-out below happens while they
        // are still on their way.
        rig.server.script("GET", QStringLiteral("/history"),
                          standin::Reply::json(QJsonObject{{QStringLiteral("items"), QJsonArray{AppRig::meeting(QStringLiteral("h1"), QStringLiteral("Ann's board"))}}}).after(300));
        rig.server.script("GET", QStringLiteral("/me"),
                          standin::Reply::json(QJsonObject{{QStringLiteral("sa_addendum"),
                                                            QJsonObject{{QStringLiteral("required"), true},
                                                                        {QStringLiteral("version"), QStringLiteral("v1")},
                                                                        {QStringLiteral("pdf_url"), QStringLiteral("https://x.test/a.pdf")},
                                                                        {QStringLiteral("page_url"), QStringLiteral("https://x.test/a")}}}})
                              .after(300));
        // The spy is set up before the sign-in, so neither reply can be sent unnoticed.
        QSignalSpy sent(&rig.server, &standin::StandIn::replySent);
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        model.signOut();
        // The standing data is emptied, so a meeting or an addendum found at the end can only have
        // come from the two late replies.
        standin::setHistory(rig.server, {});
        rig.server.data().remove(QStringLiteral("app.addendum"));
        // Both late replies went out and the model has had them.
        const auto answered = [&sent](const QByteArray& path) {
            return std::any_of(sent.cbegin(), sent.cend(),
                               [&](const QList<QVariant>& s) { return s.at(0).value<standin::Request>().path() == path; });
        };
        QTRY_VERIFY(answered("/history") && answered("/me"));
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(rig.historyStore->items().isEmpty());
        QVERIFY(!rig.historyStore->loaded());
        QVERIFY(!model.addendum().status());
    }

    // The rows separate three outcomes while v1 is already held. A status that is not required,
    // absent or null clears it; a body of plain null leaves it; an incomplete status fails and
    // leaves it as well.
    void addendumStatus_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("held"); // a status is held afterwards (one was held before)
        const QByteArray status = R"({"required":true,"version":"v2","pdf_url":"https://l.test/a.pdf","page_url":"https://l.test/a"})";
        QTest::newRow("required") << QByteArray(R"({"sa_addendum":)" + status + "}") << false << true;
        // The server's field names are accepted in camel case as well as with underscores.
        QTest::newRow("camel case") << QByteArray(R"({"saAddendum":{"required":true,"version":"v2","pdfUrl":"p","pageUrl":"q"}})") << false << true;
        QTest::newRow("not required") << QByteArray(R"({"sa_addendum":{"required":false,"version":"v2","pdf_url":"p","page_url":"q"}})") << false << false;
        QTest::newRow("absent") << QByteArray(R"({"uid":"ann"})") << false << false;
        QTest::newRow("null status") << QByteArray(R"({"sa_addendum":null})") << false << false;
        QTest::newRow("null body") << QByteArray("null") << false << true;
        QTest::newRow("missing page_url") << QByteArray(R"({"sa_addendum":{"required":true,"version":"v2","pdf_url":"p"}})") << true << true;
    }
    void addendumStatus()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(bool, held);
        AppRig rig;
        standin::setPendingAddendum(rig.server, QStringLiteral("v1"));
        rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        // Waits until v1 has been taken in, so that each row begins with a status it could lose.
        QTRY_VERIFY(model.addendum().status().has_value());
        QCOMPARE(model.addendum().status()->version, QStringLiteral("v1"));

        // Only the next request for /me gets this body, which is the one made by the refresh
        // below.
        rig.server.script("GET", QStringLiteral("/me"), standin::Reply::text(body, 200, "application/json"));
        if (fails)
            awaitError<UserError>(model.addendum().refresh());
        else
            await(model.addendum().refresh());
        QCOMPARE(model.addendum().status().has_value(), held);
    }

    void acceptAddendum()
    {
        AppRig rig;
        standin::setPendingAddendum(rig.server, QStringLiteral("v1"));
        AppModel& model = rig.make();
        rig.signIn(QStringLiteral("ann"));
        QTRY_VERIFY(model.addendum().status().has_value());

        // The first attempt fails once with a detail text, and that text must reach the caller as
        // the error message.
        rig.server.script("POST", QStringLiteral("/me/sa-addendum/accept"), standin::Reply::detail(500, QStringLiteral("Try later")));
        const UserError error = awaitError<UserError>(model.addendum().accept());
        QCOMPARE(error.text(), QStringLiteral("Try later"));
        // After a failure the status has to stay, or the user could no longer accept.
        QVERIFY(model.addendum().status().has_value());

        await(model.addendum().accept());
        QVERIFY(!model.addendum().status());
        // Both attempts reached the server: the failed one was not repeated behind the scenes, and
        // the second was really sent.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/me/sa-addendum/accept")), 2);
        QVERIFY(rig.server.last().body.isEmpty());
    }

    // The greeting is the first word of the name as typed, otherwise the part of the address
    // before the @ with its first letter raised, otherwise Counsel. Initials take the first letter
    // of up to two words, in upper case.
    void greetingAndInitials_data()
    {
        QTest::addColumn<QVariant>("name");  // invalid: none
        QTest::addColumn<QVariant>("email"); // invalid: none
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("initials");
        // Leading and doubled spaces must not count as words, so the second initial is L and not a
        // blank.
        QTest::newRow("two words, two spaces") << QVariant(QStringLiteral("  Ada  Lovelace")) << QVariant() << "Ada" << "AL";
        // A name made only of spaces is treated in two ways: the greeting moves on to the e-mail
        // address, while the initials go straight to BL and not to J.
        QTest::newRow("spaces only") << QVariant(QStringLiteral("   ")) << QVariant(QStringLiteral("jane.doe@x.test")) << "Jane.doe" << "BL";
        // The greeting keeps the lower case of a typed name, while the initials are raised; the
        // third word is ignored.
        QTest::newRow("three lower-case words") << QVariant(QStringLiteral("ann bea cid")) << QVariant() << "ann" << "AB";
        QTest::newRow("e-mail only") << QVariant() << QVariant(QStringLiteral("zed@x.test")) << "Zed" << "Z";
        QTest::newRow("empty name") << QVariant(QString()) << QVariant(QStringLiteral("kim@x.test")) << "Kim" << "K";
        QTest::newRow("nothing") << QVariant() << QVariant() << "Counsel" << "BL";
        // Letters outside the basic plane and emoji sequences are taken whole.
        QTest::newRow("astral letters") << QVariant(QStringLiteral("\U0001D49Clice \U00010428ee")) << QVariant()
                                        << "\U0001D49Clice" << "\U0001D49C\U00010400";
        // Two emoji joined by a zero-width joiner are seen as one character, so the first initial
        // is the whole sequence, followed by D.
        QTest::newRow("emoji sequence") << QVariant(QStringLiteral("\U0001F469\u200D\U0001F4BB Dev")) << QVariant()
                                        << "\U0001F469\u200D\U0001F4BB" << "\U0001F469\u200D\U0001F4BBD";
        QTest::newRow("astral e-mail") << QVariant() << QVariant(QStringLiteral("\U00010428ee@x.test"))
                                       << "\U00010400ee" << "\U00010400";
    }
    void greetingAndInitials()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, email);
        QFETCH(QString, greeting);
        QFETCH(QString, initials);
        AppRig rig;
        rig.prefs.setValue(QStringLiteral("aiDataSharingDisclosureSeen.u"), true);
        AppModel& model = rig.make();
        // With no user at all, the fallbacks already apply.
        QCOMPARE(model.greetingName(), QStringLiteral("Counsel"));
        QCOMPARE(model.initials(), QStringLiteral("BL"));
        AuthUser user{QStringLiteral("u"), email.isValid() ? std::optional(email.toString()) : std::nullopt,
                      name.isValid() ? std::optional(name.toString()) : std::nullopt, false};
        // A user whose verification is still pending is greeted by name too, so no full sign-in is
        // needed here.
        rig.auth->setState(AuthState::pendingVerification(user));
        QCOMPARE(model.greetingName(), greeting);
        QCOMPARE(model.initials(), initials);
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included in that same
// file, below the class.
BOARDLYN_TEST(AppModelTest)
#include "AppModelTest.moc"
