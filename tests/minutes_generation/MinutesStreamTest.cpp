#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/generation/MinutesStreamRouter.h"
#include "minutes/generation/NativeMinutesSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;
using namespace std::chrono_literals;
// The data tables below hold replies and chunk lists as column values, which QTest needs as
// metatypes.
Q_DECLARE_METATYPE(standin::Reply)
Q_DECLARE_METATYPE(QList<standin::Reply::Chunk>)

namespace {

// A router and a session on a stand-in, with test-sized limits.
struct StreamRig {
    // The order of these members matters: the router is built from parts of the fixture and the
    // session from the router. Destruction runs the other way, so the session goes first and the
    // fixture last.
    NetFixture f;
    MinutesStreamRouter router;
    NativeMinutesSession session;

    // The session gets a function that looks the token up when called, so tokens changed or
    // removed later in a test are seen. It captures this, so a rig has to stay where it was built.
    explicit StreamRig(MinutesSessionTiming timing = {}, MinutesStreamLimits limits = {})
        : router(f.network, f.server.baseUrl(), f.tokens, f.refresher, limits)
        , session(router, [this] { return f.tokens.token(); }, timing)
    {
        standin::installMinutesRoutes(f.server);
        // Pieces of 29 bytes ignore event boundaries, so the demo stream also tests lines that are
        // split between reads.
        standin::setMinutesStreamPacing(f.server, 29, 1);
    }

    // Instructions, template id and segment sources are left unset, and bodyKeys relies on that.
    static MinutesRequest request()
    {
        MinutesRequest r;
        r.title = QStringLiteral("Board meeting");
        r.templateName = QStringLiteral("Board Meeting Template");
        NativeTranscriptSegment a;
        a.speaker = QStringLiteral("Ama");
        a.timestamp = QStringLiteral("00:00:01");
        a.text = QStringLiteral("We open.");
        a.part = QStringLiteral("1");
        r.segments = {a};
        return r;
    }

    // Runs one generation to its end.
    bool run(const MinutesRequest& r = request())
    {
        QSignalSpy loading(&session, &NativeMinutesSession::loadingChanged);
        // True means only that loading ended in time. A failed generation returns true as well, so
        // callers must check error() and didComplete() themselves.
        session.generate(r);
        // The whole demo minutes in 29-byte pieces: generous for a sanitizer build on a busy machine.
        return QTest::qWaitFor([&] { return !session.isLoading(); }, 60000);
    }

    // Queues one reply. Several calls are answered in the order they were made, after which the
    // demo stream is served again, so a test can script a refusal and let the retry succeed.
    void answer(Reply reply) { f.server.script("POST", standin::kMinutesStreamPath, std::move(reply)); }
};

QByteArray chunkEvent(const QString& text)
{
    return standin::minutesEvent("chunk", QJsonObject{{"text", text}});
}

} // namespace

class MinutesStreamTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo stream, cut in small pieces, writes the whole text and completes; the request carries the form's fields.
    void writesTheDemoStream()
    {
        StreamRig rig;
        MinutesRequest r = StreamRig::request();
        r.instructions = {QStringLiteral("Use initials")};
        r.minutesTemplateId = QStringLiteral("tpl-7");
        QVERIFY(rig.run(r));
        QCOMPARE(rig.session.error(), std::nullopt);
        QVERIFY(rig.session.didComplete());
        QCOMPARE(rig.session.text(), standin::demoMinutesText());
        // A completed generation leaves the log empty, whereas failed and cancelled ones keep
        // theirs, ending with the entry that says why.
        QVERIFY(rig.session.processLog().isEmpty());
        // Guards against the demo text arriving as one large event, which would leave the joining
        // of chunks untested.
        QVERIFY(rig.session.chunkCount() > 5);

        const standin::Request sent = rig.f.server.requests("POST", standin::kMinutesStreamPath).constLast();
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(sent.header("Accept"), QByteArray("text/event-stream"));
        // Asks for an uncompressed body, so that the bytes can be parsed as they arrive.
        QCOMPARE(sent.header("Accept-Encoding"), QByteArray("identity"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject body = sent.json().toObject();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Board meeting"));
        QCOMPARE(body.value("templateName").toString(), QStringLiteral("Board Meeting Template"));
        QCOMPARE(body.value("minutesTemplateId").toString(), QStringLiteral("tpl-7"));
        QCOMPARE(body.value("instructions").toArray(), QJsonArray{"Use initials"});
        // The whole array is compared, so an extra key such as "source" would fail here. The outer
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(body.value("segments").toArray(),
                 (QJsonArray{QJsonObject{{"speaker", "Ama"}, {"timestamp", "00:00:01"}, {"text", "We open."},
                                         {"part", "1"}}}));
        // Template fields that were not set are left out of the body, not sent as empty strings.
        for (const char* absent : {"templateContent", "templateFileBase64", "templateMimeType", "templateFileName"})
            QVERIFY(!body.contains(QLatin1String(absent)));
    }

    // Sources go with every segment only when given; no instructions, no key.
    void bodyKeys()
    {
        MinutesRequest r = StreamRig::request();
        // The second segment equals the first, so only its position can decide which source it
        // gets.
        r.segments.append(r.segments.first());
        QVERIFY(!r.body().contains("instructions"));
        QVERIFY(!r.body().value("segments").toArray().at(0).toObject().contains("source"));
        r.segmentSources = QStringList{"0", "1"};
        const QJsonArray segments = r.body().value("segments").toArray();
        QCOMPARE(segments.at(0).toObject().value("source").toString(), QStringLiteral("0"));
        QCOMPARE(segments.at(1).toObject().value("source").toString(), QStringLiteral("1"));
    }

    // How each refused or broken stream ends, with the text received so far kept.
    void failures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        const QByteArray twoChunks = chunkEvent("Part one. ") + chunkEvent("Part two.");

        // The text shown is built from the status alone; "boom" from the body must not appear in
        // it.
        QTest::newRow("500 with a body") << Reply::detail(500, "boom") << "Minutes request failed (HTTP 500)." << "";
        // A status of 200 is not enough: a reply of another content type is refused before any
        // text is taken from it.
        QTest::newRow("200 JSON") << Reply::json(QJsonObject{{"minutes", "x"}})
                                  << "The server did not return a minutes stream." << "";
        QTest::newRow("error event after chunks")
            << standin::minutesStreamReply(standin::cutInto(
                   twoChunks + standin::minutesEvent("error", QJsonObject{{"message", "Model overloaded"}}), 11, 1))
            << "Model overloaded" << "Part one. Part two.";
        // The connection closes in good order here, so only the absence of a done event shows that
        // the text is incomplete. The next row breaks the connection instead and expects a
        // different error.
        QTest::newRow("closed without done")
            << standin::minutesStreamReply(standin::cutInto(twoChunks, 7, 1))
            << "Minutes stream ended before completion. Please try again." << "Part one. Part two.";
        // The unfinished "event: chu" at the end must add nothing to the text of the two complete
        // chunks.
        Reply cut = standin::minutesStreamReply(standin::cutInto(twoChunks + "event: chu", 13, 1));
        cut.closeMidStream = true;
        QTest::newRow("cut mid-stream") << cut << "The network connection was lost." << "Part one. Part two.";
        // A done event completes a generation only if there is some text; otherwise it ends as an
        // error.
        QTest::newRow("done without any text")
            << standin::minutesStreamReply({{standin::minutesEvent("done", {}), 0}})
            << "No minutes result received from stream" << "";
        QTest::newRow("dropped before an answer") << Reply{.drop = true} << "The network connection was lost." << "";
    }
    void failures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        QFETCH(QString, text);
        StreamRig rig;
        // Three times: the network layer sends a request again by itself when a connection closes before any answer.
        rig.f.server.script("POST", standin::kMinutesStreamPath, reply, 3);
        QVERIFY(rig.run());
        // The placeholder makes a missing error show up as a readable mismatch instead of an
        // access to an empty optional.
        QCOMPARE(rig.session.error().value_or(QStringLiteral("<none>")), error);
        QCOMPARE(rig.session.text(), text);
        QVERIFY(!rig.session.didComplete());
        // The log must still hold its entries at this point, since constLast() needs a list that
        // is not empty.
        QCOMPARE(rig.session.processLog().constLast().kind, MinutesProcessEventKind::error);
        QVERIFY(!rig.session.currentTask());
    }

    // A stream that never ends its line stops at the parser's cap with a clear text, keeping what came before.
    void endlessLineIsCut()
    {
        MinutesStreamLimits limits;
        // The limit has to be set before the rig is built, because the router receives its limits
        // in the constructor.
        limits.parserLimit = 4096;
        StreamRig rig({}, limits);
        // The first chunk is closed by its blank line and already delivered when the second one
        // starts a string that never ends. By the ninth piece of 500 that line has 15 + 4500
        // bytes, more than 4096.
        QList<Reply::Chunk> chunks{{chunkEvent("Before. ") + "event: chunk\ndata: {\"text\":\"", 0}};
        for (int i = 0; i < 20; ++i)
            chunks.append({QByteArray(500, 'x'), 5});
        rig.answer(standin::minutesStreamReply(chunks));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error().value_or(QString()), MinutesSSEParser::overflowText);
        QCOMPARE(rig.session.text(), QStringLiteral("Before. "));
    }

    // The type is read without its parameters and in any case.
    void capitalisedTypeIsAccepted()
    {
        StreamRig rig;
        // The chunk and the done event come in one piece, so completion must not overtake text
        // that has yet to be shown.
        rig.answer(standin::minutesStreamReply({{chunkEvent("Hi") + standin::minutesEvent("done", {}), 0}},
                                               "TEXT/Event-Stream; charset=UTF-8"));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::nullopt);
        QCOMPARE(rig.session.text(), QStringLiteral("Hi"));
        QVERIFY(rig.session.didComplete());
    }

    // "done" with formatted minutes replaces the pieces; without, the pieces stay.
    void doneReplacesOnlyWithText()
    {
        StreamRig rig;
        rig.answer(standin::minutesStreamReply(
            {{chunkEvent("draft") + standin::minutesEvent("done", QJsonObject{{"formattedMinutes", "# Final"}}), 0}}));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.text(), QStringLiteral("# Final"));
        // An empty formattedMinutes counts as no text. The session is used a second time here, so
        // this also shows that "# Final" from the first run does not stay in front of the new
        // text.
        rig.answer(standin::minutesStreamReply(
            {{chunkEvent("kept") + standin::minutesEvent("done", QJsonObject{{"formattedMinutes", ""}}), 0}}));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.text(), QStringLiteral("kept"));
        QVERIFY(rig.session.didComplete());
    }

    // The first piece shows at once; pieces that follow within the flush delay show together in one append.
    void textIsBatched()
    {
        StreamRig rig(MinutesSessionTiming{.flushDelay = 300ms});
        // The second number of each chunk is its delay in milliseconds after the one before. B, C
        // and D come 20 ms after A, and done 400 ms after them, which leaves the 300 ms flush time
        // to happen first. An earlier done could end the generation before the flush is seen.
        rig.answer(standin::minutesStreamReply({{chunkEvent("A"), 0},
                                                {chunkEvent("B") + chunkEvent("C") + chunkEvent("D"), 20},
                                                {standin::minutesEvent("done", {}), 400}}));
        QSignalSpy appends(&rig.session, &NativeMinutesSession::textChanged);
        rig.session.generate(StreamRig::request());
        QTRY_COMPARE(rig.session.text(), QStringLiteral("A"));
        // Characters are counted when they are received, not when they are shown, so a count of 4
        // proves that B, C and D have arrived while the text is still "A".
        QTRY_COMPARE(rig.session.characterCount(), 4);
        QCOMPARE(rig.session.text(), QStringLiteral("A")); // B, C and D wait for the flush
        QTRY_COMPARE(rig.session.text(), QStringLiteral("ABCD"));
        // One append for "A" and one for "BCD". The spy is created before generate so that the
        // first is not missed.
        QCOMPARE(appends.size(), 2);
        QTRY_VERIFY(!rig.session.isLoading());
    }

    // Stopping keeps the text and writes the cancelled entry; later bytes and stale deliveries change nothing, and a
    // new generation starts at once.
    void stopIgnoresLateData()
    {
        StreamRig rig;
        rig.answer(standin::minutesStreamReply({{chunkEvent("Early. "), 0},
                                                {chunkEvent("Late.") + standin::minutesEvent("done", {}), 300}}));
        rig.session.generate(StreamRig::request());
        QTRY_COMPARE(rig.session.text(), QStringLiteral("Early. "));
        // The id is copied while the generation runs, because afterwards the session no longer
        // holds it as its current task.
        const NativeMinutesSession::TaskId old = *rig.session.currentTask();
        rig.session.cancel(rig.session.isLoading());
        QVERIFY(!rig.session.isLoading());
        QVERIFY(!rig.router.isRegistered(old));
        QCOMPARE(rig.session.processLog().constLast().message, QStringLiteral("Generation cancelled"));
        // Calls the two handlers directly with the old id, as a delivery already queued at the
        // time of the stop would. Both must compare the id with the current task and do nothing;
        // the second must not turn the stop into an error or a completion.
        rig.session.handle(MinutesSSEEvent::chunk("stale"), old);
        rig.session.streamCompleted({}, old);
        QCOMPARE(rig.session.text(), QStringLiteral("Early. "));
        QCOMPARE(rig.session.error(), std::nullopt);

        QVERIFY(rig.run()); // the demo stream
        QCOMPARE(rig.session.text(), standin::demoMinutesText());
        // Lets events that are still posted run, then compares again, so that a late piece from
        // the stopped stream would show up in the new text.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.session.text(), standin::demoMinutesText());
    }

    // A second generate while one runs sends nothing.
    void generateWhileRunningIsIgnored()
    {
        StreamRig rig;
        rig.session.generate(StreamRig::request());
        // The event loop has not turned since the first call, so loading must already be set when
        // generate returns.
        rig.session.generate(StreamRig::request());
        QTRY_VERIFY(!rig.session.isLoading());
        QCOMPARE(rig.f.server.count("POST", standin::kMinutesStreamPath), 1);
    }

    void withoutTokenNothingIsSent()
    {
        StreamRig rig;
        rig.f.tokens.removeTokens();
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::optional<QString>(QStringLiteral("Not authenticated")));
        QCOMPARE(rig.f.server.count("POST", standin::kMinutesStreamPath), 0);
        QList<MinutesProcessEventKind> kinds;
        for (const MinutesProcessEvent& e : rig.session.processLog())
            kinds.append(e.kind);
        // The log holds requestSent although the server saw no request, so that entry alone does
        // not show that anything left the client.
        QCOMPARE(kinds, (QList<MinutesProcessEventKind>{MinutesProcessEventKind::started,
                                                        MinutesProcessEventKind::requestSent,
                                                        MinutesProcessEventKind::error}));
    }

    // An expired session is renewed once before the stream starts and the request sent again with the new token.
    void expiredSessionIsRenewedOnce()
    {
        StreamRig rig;
        rig.f.refresher.result = true;
        rig.f.refresher.onRefresh = [&rig] { rig.f.tokens.setTokens(QStringLiteral("tok-2")); };
        // Only one refusal is queued, so the repeated request gets the demo stream.
        rig.answer(Reply::detail(401, "expired"));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::nullopt);
        QCOMPARE(rig.session.text(), standin::demoMinutesText());
        const QList<standin::Request> sent = rig.f.server.requests("POST", standin::kMinutesStreamPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer tok-2"));
        // The body has to be kept until the stream starts, because the second request must send
        // the same bytes.
        QCOMPARE(sent.at(0).body, sent.at(1).body);

        // Refused again after the renewal: no third try.
        rig.answer(Reply::detail(401, "expired"));
        rig.answer(Reply::detail(401, "still expired"));
        rig.f.refresher.onRefresh = [&rig] { rig.f.tokens.setTokens(QStringLiteral("tok-3")); };
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::optional<QString>(QStringLiteral("Minutes request failed (HTTP 401).")));
        // Two requests from the first run and two from this one make 4. The single renewal is
        // counted per generation, so the earlier one does not prevent this one.
        QCOMPARE(rig.f.server.count("POST", standin::kMinutesStreamPath), 4);

        // A renewal that fails ends with the 401 text.
        rig.f.refresher.result = false;
        rig.answer(Reply::detail(401, "expired"));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::optional<QString>(QStringLiteral("Minutes request failed (HTTP 401).")));
        // With no new token there is no second attempt: this run adds one request to the 4 before
        // it.
        QCOMPARE(rig.f.server.count("POST", standin::kMinutesStreamPath), 5);
    }

    // The router's own limits: no byte for the idle limit, or a stream longer than the whole limit.
    void routerLimits_data()
    {
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("totalMs");
        // In each row the other limit is 60 seconds, far out of reach, so only the one under test
        // can fire.
        QTest::newRow("idle") << 150 << 60000;
        QTest::newRow("whole stream") << 60000 << 250;
    }
    void routerLimits()
    {
        QFETCH(int, idleMs);
        QFETCH(int, totalMs);
        MinutesStreamLimits limits;
        limits.idle = std::chrono::milliseconds(idleMs);
        limits.total = std::chrono::milliseconds(totalMs);
        StreamRig rig({}, limits);
        // For the whole limit the stream would run 40 x 100 ms = 4 seconds, well past 250 ms, and
        // no pause comes near the idle limit of 60 seconds.
        QList<Reply::Chunk> chunks{{": connected\n\n" + chunkEvent("Kept."), 0}};
        for (int i = 0; i < 40; ++i) // signs of life every 100 ms keep the idle limit away, not the whole limit
            chunks.append({": heartbeat\n\n", 100});
        // The idle row needs silence instead. The heartbeat due after 5 seconds keeps the
        // connection open, since a stream that simply ended would give the error for a missing
        // done event.
        if (idleMs < 1000)
            chunks = {{chunkEvent("Kept."), 0}, {": heartbeat\n\n", 5000}};
        rig.answer(standin::minutesStreamReply(chunks));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::optional<QString>(QStringLiteral("The request timed out.")));
        QCOMPARE(rig.session.text(), QStringLiteral("Kept."));
    }

    // The watchdog: no first piece in time; no text for the idle limit while writing, or while checking.
    void watchdog_data()
    {
        QTest::addColumn<QList<Reply::Chunk>>("chunks");
        QTest::addColumn<QString>("error");
        // Heartbeats at 100 and 200 ms do not count as a first piece, so the limit of 250 ms still
        // runs out. The last entry of each row, 5 seconds later, holds the connection open so that
        // the watchdog and not the end of the stream stops the generation.
        QTest::newRow("never starts writing")
            << QList<Reply::Chunk>{{": connected\n\n", 0}, {": heartbeat\n\n", 100}, {": heartbeat\n\n", 100},
                                   {": heartbeat\n\n", 100}, {": heartbeat\n\n", 5000}}
            << NativeMinutesSession::stillPreparingText;
        // Heartbeats at 80, 160 and 240 ms arrive well within the 200 ms limit of each other, yet
        // while text is being written only text resets it.
        QTest::newRow("stops writing")
            << QList<Reply::Chunk>{{chunkEvent("One."), 0}, {": heartbeat\n\n", 80}, {": heartbeat\n\n", 80},
                                   {": heartbeat\n\n", 80}, {": heartbeat\n\n", 5000}}
            << NativeMinutesSession::stoppedRespondingText;
        // A progress event after the first text moves the session from writing to checking, which
        // has its own error text. No heartbeat follows in time, so 200 ms of silence end it.
        QTest::newRow("checks too long")
            << QList<Reply::Chunk>{{chunkEvent("One.") + standin::minutesEvent("progress", QJsonObject{{"stage", "Checking"}}), 0},
                                   {": heartbeat\n\n", 5000}}
            << NativeMinutesSession::checkingTooLongText;
    }
    void watchdog()
    {
        QFETCH(QList<Reply::Chunk>, chunks);
        QFETCH(QString, error);
        // The limits are checked on a 50 ms tick, so one can fire somewhat later than its own
        // value. Scripted delays need more room than that on either side.
        StreamRig rig(MinutesSessionTiming{.firstToken = 250ms, .contentIdle = 200ms, .watchdogTick = 50ms});
        rig.answer(standin::minutesStreamReply(chunks));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error().value_or(QStringLiteral("<none>")), error);
    }

    // While the service checks, its heartbeats keep the generation alive past the idle limit; while writing they do
    // not (the row above).
    void checkingHeartbeatsKeepAlive()
    {
        StreamRig rig(MinutesSessionTiming{.firstToken = 250ms, .contentIdle = 200ms, .watchdogTick = 50ms});
        QList<Reply::Chunk> chunks{
            {chunkEvent("Draft.") + standin::minutesEvent("progress", QJsonObject{{"stage", "Checking the minutes"}}), 0}};
        // Eight heartbeats 80 ms apart last 640 ms, more than three times the idle limit, while no
        // single gap reaches 200 ms. The generation survives only if each heartbeat restarts the
        // limit.
        for (int i = 0; i < 8; ++i)
            chunks.append({": heartbeat\n\n", 80});
        chunks.append({standin::minutesEvent("done", {}), 0});
        rig.answer(standin::minutesStreamReply(chunks));
        QVERIFY(rig.run());
        QCOMPARE(rig.session.error(), std::nullopt);
        QVERIFY(rig.session.didComplete());
    }
};
BOARDLYN_TEST(MinutesStreamTest)
#include "MinutesStreamTest.moc"
