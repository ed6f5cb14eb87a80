/*
 * Takes a live room capture through its life with a scripted server, a test microphone and a test
 * permission prompt. start() asks for the microphone, has the token refreshed, creates the session
 * by POST, starts the microphone and only then opens the audio socket. Polling the session brings
 * the transcript lines and the final state; stop() or a lost socket moves the capture to
 * Finishing, and a later poll ends it. Tests that must act in the middle of a start run it
 * detached and wait for a phase or a request count, since awaiting it would let the moment pass.
 */
#include "CaptureRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QTcpServer>

#include "platform/AppEvents.h"
#include "platform/Detached.h"

#include <QWebSocket>

using Kind = LiveCapturePhase::Kind;
using standin::Reply;

namespace {
// Written out here in full, so a change to the service's wording must be made here too.
const QString kMicDenied = QStringLiteral(
    "Microphone access is needed to record a meeting. Allow it for Boardlyn in Settings, then try again.");

// Starts a capture and waits until it records; returns its session id.
QString startRecording(CaptureRig& rig, const QString& title = QStringLiteral("Board meeting"))
{
    // Run detached, so the wait below watches the phase and the microphone rather than the end of
    // start().
    detached(rig.capture.get(), rig.capture->start(title), "test start");
    // Both conditions are needed, as callers push audio or end the capture straight away. After
    // five seconds without them the id comes back empty, which callers can check.
    if (!QTest::qWaitFor([&] { return rig.kind() == Kind::Recording && rig.mic.isRunning(); }, 5000))
        return {};
    return rig.session();
}
} // namespace

// Each test builds a fresh rig, so session ids, request counts and posted events never carry over
// from one to the next.
class RoomCaptureServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The full good path: create, stream, poll, stop, finish, reset. The order is part of the
    // test, as each step relies on the phase left by the one before.
    void startsStreamsAndEndsAsDone()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        QVERIFY(!id.isEmpty());
        const auto created = rig.server.requests("POST", QStringLiteral("/meetings/capture/live"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().json().toObject(),
                 (QJsonObject{{QStringLiteral("title"), QStringLiteral("Board meeting")},
                              {QStringLiteral("email_summary"), true}}));
        QCOMPARE(created.first().header("Content-Type"), QByteArray("application/json"));
        // One start refreshes the token once.
        QCOMPARE(rig.refresher.calls, 1);
        QCOMPARE(rig.capture->title(), QStringLiteral("Board meeting"));
        // The inhibitor is taken once for the recording and must be released again by stop().
        QVERIFY(rig.inhibitor.isHeld());
        QCOMPARE(rig.inhibitor.reasons, QStringList{QStringLiteral("Recording a meeting")});

        // One 16 kHz buffer of 4,096 frames goes out as its own frame, over a socket that offered the token.
        const QByteArray pcm = rampSamples(4096);
        // 4,096 frames at 16 kHz are 256 ms of sound, enough to fill one outgoing frame.
        QVERIFY(rig.mic.push(pcm));
        // The socket may still be connecting when the audio is pushed, so the frame is waited for
        // rather than expected at once.
        QTRY_COMPARE(standin::captureFrames(rig.server, id).size(), 1);
        QCOMPARE(standin::captureFrames(rig.server, id).first(),
                 QStringLiteral("{\"audio\":\"%1\"}").arg(QString::fromLatin1(pcm.toBase64())));
        // The token travels as the second subprotocol, after the word "bearer".
        QCOMPARE(standin::captureSubprotocols(rig.server, id), (QStringList{QStringLiteral("bearer"), QStringLiteral("tok-1")}));

        // Live lines follow the poll; stop sends "stop" and the service finishes the transcript.
        rig.setStatus(id, QStringLiteral("recording"),
                      {{QStringLiteral("segments"),
                        QJsonArray{QJsonObject{{QStringLiteral("speaker"), QStringLiteral("A")},
                                               {QStringLiteral("text"), QStringLiteral("Welcome")}},
                                   QJsonObject{{QStringLiteral("speaker"), QJsonValue::Null}}}}});
        QTRY_COMPARE(rig.capture->segments().size(), 2);
        // The second line has a null speaker and no text at all; both become empty strings and the
        // line is kept, so the count still matches the service's.
        QCOMPARE(rig.capture->segments().at(1), (LiveCaptureSegment{QString(), QString()}));
        await(rig.capture->stop());
        // stop() returns while the transcript is still being made; only a later poll moves the
        // phase on.
        QCOMPARE(rig.kind(), Kind::Finishing);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/%1/stop").arg(id)), 1);
        QVERIFY(!rig.mic.isRunning());
        QVERIFY(!rig.inhibitor.isHeld());
        // Closing takes a round trip, so the state is waited for before the close code is read. A
        // normal code tells an intended end from a broken connection.
        QTRY_VERIFY(rig.server.webSockets().last()->state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(rig.server.webSockets().last()->closeCode(), QWebSocketProtocol::CloseCodeNormal);

        rig.setStatus(id, QStringLiteral("completed"), {{QStringLiteral("transcript_id"), QStringLiteral("tr-9")}});
        QTRY_COMPARE(rig.capture->phase(), LiveCapturePhase::done(QStringLiteral("tr-9")));
        // Exactly one event, and only after the transcript exists, so that a listener finds
        // something to load.
        QCOMPARE(rig.posted, QStringList{AppEventName::transcriptHistoryDidChange});
        // The session id is dropped once the capture is done, but the lines stay readable until
        // reset().
        QVERIFY(!rig.capture->sessionId());
        QCOMPARE(rig.capture->segments().size(), 2);

        rig.capture->reset();
        QCOMPARE(rig.kind(), Kind::Idle);
        // reset() clears the lines and the phase but keeps the title.
        QCOMPARE(rig.capture->title(), QStringLiteral("Board meeting"));
        QVERIFY(rig.capture->segments().isEmpty());
    }

    // A second start during a recording is ignored: no new session is made and the first title
    // stays.
    void startWhileActiveDoesNothing()
    {
        CaptureRig rig;
        QVERIFY(!startRecording(rig).isEmpty());
        await(rig.capture->start(QStringLiteral("Second")));
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/live")), 1);
        QCOMPARE(rig.capture->title(), QStringLiteral("Board meeting"));
    }

    // The server refuses a second capture for the same user; takeOver() then stops the old one and
    // starts again.
    void conflictThenTakeOver()
    {
        CaptureRig rig;
        rig.setStatus(QStringLiteral("cap-old"), QStringLiteral("recording"),
                      {{QStringLiteral("source"), QStringLiteral("live_mic")}});
        await(rig.capture->start(QStringLiteral("Audit")));
        // The second argument marks the failure as a conflict, which sets it apart from failures
        // that a take-over can't help with.
        QCOMPARE(rig.capture->phase(),
                 LiveCapturePhase::failed(QStringLiteral("You already have a meeting capture in progress."), true));
        QVERIFY(!rig.mic.isRunning());

        // No title is passed: takeOver() reuses the one from the refused start, which is why
        // "Audit" is expected below.
        detached(rig.capture.get(), rig.capture->takeOver(), "test take-over");
        QTRY_VERIFY(rig.kind() == Kind::Recording && rig.mic.isRunning());
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/cap-old/stop")), 1);
        // Two creates in all: the refused one and the one after the old session was stopped.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/live")), 2);
        QCOMPARE(rig.capture->title(), QStringLiteral("Audit"));
        QVERIFY(rig.session() != QLatin1String("cap-old"));
    }

    // A failed look-up of the active session is treated like finding none: the capture just
    // starts, without a stop call or a wait.
    void takeOverWithNothingToStopStartsAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("no running session") << 200;
        QTest::newRow("active unreachable") << 503;
    }
    void takeOverWithNothingToStopStartsAtOnce()
    {
        QFETCH(int, status);
        // A long wait that must not happen: the test would time out if it did.
        RoomCaptureService::Timings timings = CaptureRig::quick();
        // Five minutes is far beyond what the checks below wait for, so taking the waiting path
        // can't go unnoticed.
        timings.takeOverWait = std::chrono::minutes(5);
        CaptureRig rig(timings);
        rig.server.script("GET", QStringLiteral("/meetings/capture/active"),
                          status == 200 ? Reply::json(QJsonObject{{QStringLiteral("session"), QJsonValue::Null}})
                                        : Reply::detail(status, QStringLiteral("down")));
        await(rig.capture->takeOver());
        QTRY_COMPARE(rig.kind(), Kind::Recording);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/*/stop")), 0);
    }

    // Each row makes the create call fail in its own way and gives the message to show and whether
    // it counts as a conflict.
    void failedStartsSayWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("service detail") << 403 << QByteArray(R"({"detail":"Capture is not in your plan."})")
                                        << "Capture is not in your plan." << false;
        // The wording decides, not the status: this row and the next are both 400, but only this
        // one is a conflict.
        QTest::newRow("conflict text") << 400 << QByteArray(R"({"detail":"You already have a meeting capture running."})")
                                       << "You already have a meeting capture running." << true;
        // The capital A is enough to miss the phrase, so the comparison heeds case.
        QTest::newRow("conflict text in other case") << 400 << QByteArray(R"({"detail":"Already have a meeting capture"})")
                                                     << "Already have a meeting capture" << false;
        // With no detail to show, a general text with the status code is used.
        QTest::newRow("bare 500") << 500 << QByteArray() << "Something went wrong (500). Try again." << false;
        QTest::newRow("no session id") << 200 << QByteArray(R"({"title":"x"})")
                                       << DataFormatError(DataFormatError::Direction::Reading).text() << false;
        // An empty id passes decoding but can't form a session address, so the failure comes one
        // step later than in the row above.
        QTest::newRow("empty session id") << 200 << QByteArray(R"({"session_id":""})") << "Bad address" << false;
    }
    void failedStartsSayWhy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, conflict);
        CaptureRig rig;
        rig.server.script("POST", QStringLiteral("/meetings/capture/live"),
                          Reply::text(body, status, "application/json"));
        await(rig.capture->start(QStringLiteral("T")));
        QCOMPARE(rig.capture->phase(), LiveCapturePhase::failed(message, conflict));
        // The microphone starts only after a usable session exists, so no row may have touched it.
        QCOMPARE(rig.mic.starts(), 0);
        QVERIFY(!rig.capture->sessionId());
        QVERIFY(rig.server.webSockets().isEmpty());
    }

    // Permission comes before any network call, so a refusal leaves no session on the server to
    // clean up.
    void deniedMicrophoneSendsNothing()
    {
        CaptureRig rig;
        rig.permission.answer = false;
        await(rig.capture->start(QStringLiteral("Board")));
        QCOMPARE(rig.capture->phase(), LiveCapturePhase::failed(kMicDenied, false));
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(rig.capture->segments().isEmpty());
        // The title is set before the prompt is answered and survives the failure.
        QCOMPARE(rig.capture->title(), QStringLiteral("Board"));
    }

    // The session already exists when the microphone fails, so it must be cancelled; left running,
    // it could make the next start fail as a conflict.
    void streamFailurePostsCancel_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("engineError");
        QTest::addColumn<QString>("message");
        // A sample rate of 0 is how this row says there is no input, so the service has its own
        // message for it.
        QTest::newRow("no input") << 0 << QString() << "The microphone isn't available right now.";
        // The format is fine here but opening fails; the engine's text is passed on unchanged.
        QTest::newRow("engine refuses") << 48000 << "The microphone couldn't be opened. Another app may be using it."
                                        << "The microphone couldn't be opened. Another app may be using it.";
    }
    void streamFailurePostsCancel()
    {
        QFETCH(int, rate);
        QFETCH(QString, engineError);
        QFETCH(QString, message);
        CaptureRig rig;
        rig.mic.format.sampleRate = rate;
        rig.mic.startError = engineError;
        await(rig.capture->start(QStringLiteral("Board")));
        QCOMPARE(rig.capture->phase(), LiveCapturePhase::failed(message, false));
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/cap-1/cancel")), 1);
        QVERIFY(!rig.capture->sessionId());
        QVERIFY(!rig.inhibitor.isHeld());
        // The socket is only opened once the microphone runs.
        QVERIFY(rig.server.requests("GET", QStringLiteral("/meetings/capture/cap-1/audio")).isEmpty());
        QVERIFY(rig.server.webSockets().isEmpty());
    }

    void signedOutBeforeTheStreamOpens()
    {
        CaptureRig rig;
        // The token disappears during the refresh, after start() has begun but before the create
        // call, so that call is the one to notice it.
        rig.refresher.onRefresh = [&] { rig.tokens.removeTokens(); };
        await(rig.capture->start(QStringLiteral("Board")));
        // The create call itself needs the token: nothing is sent.
        QCOMPARE(rig.capture->phase(), LiveCapturePhase::failed(QStringLiteral("Please sign in again."), false));
        QVERIFY(rig.server.requests().isEmpty());
    }

    // When the service keeps saying "processing", waiting must end at some point. The capture then
    // counts as done without a transcript id, not as failed.
    void finishingAllowanceEndsAsDone()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        QVERIFY(!id.isEmpty());
        // Polls made while recording are taken off the total later, so only those of the finishing
        // stage are counted.
        const int before = rig.polls(id);
        // Two failed polls do not count towards the allowance.
        rig.server.script("GET", QStringLiteral("/meetings/capture/") + id, Reply::detail(503, QStringLiteral("busy")), 2);
        rig.setStatus(id, QStringLiteral("processing"));
        // Over eighty polls may need longer than the five seconds QTRY_COMPARE allows by default.
        QTRY_COMPARE_WITH_TIMEOUT(rig.kind(), Kind::Done, 8000);
        QCOMPARE(rig.capture->phase(), LiveCapturePhase::done(std::nullopt));
        // "processing" ended the audio without a stop call; 81 decoded replies were waited for.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/*/stop")), 0);
        QVERIFY(!rig.mic.isRunning());
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        // 81 decoded replies plus the 2 failed ones make 83 polls. Counting failures towards the
        // allowance would give a smaller number.
        QCOMPARE(rig.polls(id) - before, 81 + 2);
        // The event is posted even without a transcript id, so listeners look again anyway.
        QCOMPARE(rig.posted, QStringList{AppEventName::transcriptHistoryDidChange});
    }

    // A poll with fewer lines than are shown must not take lines away; a list of equal length
    // replaces them, so corrected text gets through.
    void shorterSegmentListIsIgnored()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        const auto line = [](const QString& s, const QString& t) {
            return QJsonObject{{QStringLiteral("speaker"), s}, {QStringLiteral("text"), t}};
        };
        rig.setStatus(id, QStringLiteral("recording"),
                      {{QStringLiteral("segments"), QJsonArray{line("A", "one"), line("B", "two")}}});
        QTRY_COMPARE(rig.capture->segments().size(), 2);
        rig.setStatus(id, QStringLiteral("recording"), {{QStringLiteral("segments"), QJsonArray{line("A", "x")}}});
        const int seen = rig.polls(id);
        // Two more polls make sure that the short list has reached the service. Checked at once,
        // the old lines would still be there and prove nothing.
        QTRY_VERIFY(rig.polls(id) >= seen + 2);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.capture->segments().at(0).text, QStringLiteral("one"));
        rig.setStatus(id, QStringLiteral("recording"),
                      {{QStringLiteral("segments"), QJsonArray{line("A", "one!"), line("B", "two")}}});
        // Still two lines, but the first has changed from "one" to "one!", so the update is taken.
        QTRY_COMPARE(rig.capture->segments().at(0).text, QStringLiteral("one!"));
    }

    // "failed" and "cancelled" from the service both end in the Failed phase, with the service's
    // text if it sends one.
    void serviceFailureEndsTheCapture_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonValue>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed with text") << "failed" << QJsonValue(QStringLiteral("Audio was silent.")) << "Audio was silent.";
        // QJsonValue() is a JSON null, not undefined, so this row sends "error": null and expects
        // the general text.
        QTest::newRow("cancelled bare") << "cancelled" << QJsonValue() << "The recording stopped unexpectedly.";
    }
    void serviceFailureEndsTheCapture()
    {
        QFETCH(QString, status);
        QFETCH(QJsonValue, error);
        QFETCH(QString, message);
        CaptureRig rig;
        const QString id = startRecording(rig);
        QJsonObject more;
        if (!error.isUndefined())
            more.insert(QStringLiteral("error"), error);
        rig.setStatus(id, status, more);
        QTRY_COMPARE(rig.capture->phase(), LiveCapturePhase::failed(message, false));
        QVERIFY(!rig.mic.isRunning());
        // No transcript came out of it, so listeners must not be told to reload the history.
        QVERIFY(rig.posted.isEmpty());
    }

    void serverCloseStopsAndSaves()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        // The socket opens after the microphone starts, so it may not be there yet when
        // startRecording() returns.
        QTRY_COMPARE(rig.server.webSockets().size(), 1);
        rig.server.webSockets().first()->close(QWebSocketProtocol::CloseCodeGoingAway);
        // The test never calls stop(): the service posts it by itself when the server closes the
        // socket, so that the sound already sent is saved.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/%1/stop").arg(id)), 1);
        QCOMPARE(rig.kind(), Kind::Finishing);
        QVERIFY(!rig.mic.isRunning());
        rig.setStatus(id, QStringLiteral("completed"), {{QStringLiteral("transcript_id"), QStringLiteral("tr-1")}});
        // The capture still ends as done with its transcript, and the added message tells that the
        // sound was cut off.
        QTRY_COMPARE(rig.capture->phase(), LiveCapturePhase::done(QStringLiteral("tr-1"), RoomCaptureService::kAudioLost));
    }

    // An audio socket whose handshake is never answered: within the handshake limit the capture counts the stream as
    // lost and stops and saves, instead of recording on while the queued audio waits for a connection that never comes.
    void unansweredHandshakeStopsAndSaves()
    {
        CaptureRig rig;
        QTcpServer silent; // accepts the connection, never answers the upgrade
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QUrl socketBase = rig.server.baseUrl();
        // Only the port changes, and this address is used for the audio socket alone; the HTTP
        // calls still reach the rig's server through its own client.
        socketBase.setPort(silent.serverPort());
        RoomCaptureService::Timings timings = CaptureRig::quick();
        timings.handshake = std::chrono::milliseconds(200);
        // A second service next to the rig's idle one, sharing its microphone, events and
        // inhibitor. It is declared after the silent server and so is destroyed before it.
        RoomCaptureService capture(RoomCaptureService::Parts{*rig.general, rig.refresher, rig.tokens, socketBase,
                                                             rig.events, rig.clock, rig.permission, rig.inhibitor,
                                                             rig.mic.factory()},
                                   timings);
        detached(&capture, capture.start(QStringLiteral("Board")), "test start");
        // Recording begins without waiting for the handshake, which is why a limit on it is
        // needed.
        QTRY_COMPARE(capture.phase().kind, Kind::Recording);
        const QString id = capture.sessionId().value_or(QString());
        QVERIFY(rig.mic.push(rampSamples(1600))); // audio that has nowhere to go yet
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/%1/stop").arg(id)), 1);
        QCOMPARE(capture.phase().kind, Kind::Finishing);
        QVERIFY(!rig.mic.isRunning());
        // The saved recording says plainly that none of its sound got through.
        rig.setStatus(id, QStringLiteral("completed"), {{QStringLiteral("transcript_id"), QStringLiteral("tr-1")}});
        // A connection that never opened has its own message, apart from kAudioLost, which is for
        // one that broke off later.
        QTRY_COMPARE(capture.phase(), LiveCapturePhase::done(QStringLiteral("tr-1"), RoomCaptureService::kNoAudioAnswer));
        // The next recording starts with nothing to tell.
        capture.reset();
        QVERIFY(capture.phase().message.isEmpty());
    }

    void staleSocketReportIsIgnored()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        // Reports the close of another session's socket, as a late signal from an earlier
        // recording would. Only the current session's id may end the recording.
        rig.capture->socketClosed(QStringLiteral("cap-other"));
        // A reaction might be queued, so pending events run before the test claims that nothing
        // happened.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.kind(), Kind::Recording);
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/*/stop")), 0);
        QVERIFY(!id.isEmpty());
    }

    // A start that is waiting for the prompt must notice on waking that it was reset, and go no
    // further even though permission was granted.
    void resetWhileAskingForTheMicrophoneStartsNothing()
    {
        CaptureRig rig;
        rig.permission.held = true;
        detached(rig.capture.get(), rig.capture->start(QStringLiteral("Board")), "test start");
        // start() runs straight through to the held prompt, so Starting can be checked without a
        // wait.
        QCOMPARE(rig.kind(), Kind::Starting);
        rig.capture->reset(); // sign-out while starting
        rig.permission.release();
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.kind(), Kind::Idle);
        QVERIFY(rig.server.requests().isEmpty());
        QCOMPARE(rig.mic.starts(), 0);
    }

    void discardWhileTheSessionIsMadeCancelsIt()
    {
        CaptureRig rig;
        rig.server.script("POST", QStringLiteral("/meetings/capture/live"),
                          Reply::json(QJsonObject{{QStringLiteral("session_id"), QStringLiteral("cap-late")}}).after(150));
        detached(rig.capture.get(), rig.capture->start(QStringLiteral("Board")), "test start");
        // The discard has to fall between sending the create request and its answer, when the
        // session id is still unknown.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/live")), 1);
        await(rig.capture->discard());
        QCOMPARE(rig.kind(), Kind::Idle);
        // The late id is used only to cancel the session; otherwise it would stay active on the
        // server with nothing here to end it.
        QTRY_COMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/cap-late/cancel")), 1);
        // Checks the phase again after all replies are in, as the late answer must not revive the
        // capture.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(rig.kind(), Kind::Idle);
        QCOMPARE(rig.mic.starts(), 0);
        QVERIFY(rig.server.webSockets().isEmpty());
        QVERIFY(!rig.capture->sessionId());
    }

    void discardWhileRecordingCancelsAndResets()
    {
        CaptureRig rig;
        const QString id = startRecording(rig);
        await(rig.capture->discard());
        // Throwing a recording away sends cancel, where stop() would send stop and wait for a
        // transcript.
        QCOMPARE(rig.server.count("POST", QStringLiteral("/meetings/capture/%1/cancel").arg(id)), 1);
        QCOMPARE(rig.kind(), Kind::Idle);
        QVERIFY(!rig.mic.isRunning());
        QVERIFY(!rig.inhibitor.isHeld());
        // Nothing to throw away: no request.
        rig.server.clearRequests();
        await(rig.capture->discard());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void sessionIdsTravelAsOneSegment()
    {
        CaptureRig rig;
        rig.server.script("POST", QStringLiteral("/meetings/capture/live"),
                          Reply::json(QJsonObject{{QStringLiteral("session_id"), QStringLiteral("a/b?c")}}));
        detached(rig.capture.get(), rig.capture->start(QStringLiteral("Board")), "test start");
        QTRY_COMPARE(rig.kind(), Kind::Recording);
        // "a/b?c" becomes a%2Fb%3Fc. A bare "?" would cut the path short and turn the rest into a
        // query.
        QTRY_VERIFY(rig.server.count("GET", QStringLiteral("/meetings/capture/a%2Fb%3Fc")) >= 1);
        QTRY_COMPARE(rig.server.webSockets().size(), 1);
        // The fully encoded path is read, because a decoded one would look the same with or
        // without escaping. The socket address is built apart from the HTTP one, so it gets its
        // own check.
        QCOMPARE(rig.server.webSockets().first()->requestUrl().path(QUrl::FullyEncoded),
                 QStringLiteral("/meetings/capture/a%2Fb%3Fc/audio"));
    }

    // stop() acts only on a recording: it does nothing when idle, and during a start it neither
    // ends nor marks it.
    void stopOutsideRecordingDoesNothing()
    {
        CaptureRig rig;
        await(rig.capture->stop());
        rig.permission.held = true;
        detached(rig.capture.get(), rig.capture->start(QStringLiteral("Board")), "test start");
        await(rig.capture->stop());
        QCOMPARE(rig.kind(), Kind::Starting);
        QVERIFY(rig.server.requests().isEmpty());
        rig.permission.release();
        // Once permission comes, the start carries on to Recording, so the earlier stop() was not
        // remembered.
        QTRY_COMPARE(rig.kind(), Kind::Recording);
    }
};

BOARDLYN_TEST(RoomCaptureServiceTest)
#include "RoomCaptureServiceTest.moc"
