/*
 * Drives a minutes session against a scripted local server and checks the log it keeps of a
 * generation. Stream pieces sent at set delays go through the router to the session, which turns
 * them into log entries and keeps chunk and character totals beside them. The first test cancels
 * in mid-stream to see the log as it stands; the second lets one run fail and the next succeed.
 * Both read the log by position, so a change in what is logged shifts the indexes.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/generation/NativeMinutesSession.h"

#include <QJsonObject>

using standin::Reply;
using namespace std::chrono_literals;

namespace {
QByteArray chunk(const QString& text)
{
    return standin::minutesEvent("chunk", QJsonObject{{"text", text}});
}

QList<MinutesProcessEventKind> kinds(const NativeMinutesSession& session)
{
    QList<MinutesProcessEventKind> out;
    for (const MinutesProcessEvent& e : session.processLog())
        out.append(e.kind);
    return out;
}
} // namespace

class ProcessLogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Signs of life merge into one entry while they come within the coalescing window; another entry ends the run.
    void heartbeatsCoalesce()
    {
        NetFixture f;
        MinutesStreamRouter router(f.network, f.server.baseUrl(), f.tokens, f.refresher);
        NativeMinutesSession session(router, [&f] { return f.tokens.token(); },
                                     MinutesSessionTiming{.heartbeatCoalesce = 250ms});
        // The number in each pair is the delay before that piece. Against the 250 ms window, the
        // gaps of 20 ms merge and the gap of 400 ms starts a new entry. The closing 3000 ms keeps
        // the stream open, so the checks below see a log that stands still and a session that can
        // still be cancelled.
        f.server.script("POST", standin::kMinutesStreamPath,
                        standin::minutesStreamReply({{": connected\n\n", 0},
                                                     {": heartbeat\n\n", 20},
                                                     {": still going\n\n", 20},
                                                     {": heartbeat\n\n", 400}, // past the window: a new entry
                                                     {standin::minutesEvent("progress", QJsonObject{{"stage", "Drafting"}}), 10},
                                                     {": heartbeat\n\n", 10}, // after another entry: a new one
                                                     {chunk("Hello "), 10},
                                                     {": heartbeat\n\n", 10},
                                                     {": \n\n", 10},
                                                     {"event: chunk\ndata: {\"text\":\"w\xC3\xB6rld \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD\"}\n\n", 10},
                                                     {": heartbeat\n\n", 3000}}));
        session.generate({});
        QTRY_COMPARE(session.chunkCount(), 2);
        using K = MinutesProcessEventKind;
        // The second chunk adds no entry after the last heartbeat: it updates the writing entry
        // already at index 8.
        QCOMPARE(kinds(session), (QList<K>{K::started, K::requestSent, K::streamOpen, K::heartbeat, K::heartbeat,
                                           K::progress, K::heartbeat, K::firstToken, K::writing, K::heartbeat}));
        const QList<MinutesProcessEvent>& log = session.processLog();
        QCOMPARE(log.at(3).message, QStringLiteral("still going"));
        QCOMPARE(log.at(4).message, QStringLiteral("Pelmar AI still thinking\u2026"));
        QCOMPARE(log.at(9).message, QStringLiteral("Pelmar AI is writing\u2026"));
        // One writing entry, where the first piece came, with the totals; the emoji with its skin tone is one
        // character.
        QCOMPARE(log.at(8).message, QStringLiteral("Pelmar AI writing \u2014 13 chars, 2 chunks"));
        // "Hello " gives 6, the second piece gives 6 up to and including its space, and the emoji
        // gives 1: 13.
        QCOMPARE(session.characterCount(), 13);
        QVERIFY(log.at(8).elapsedMs >= log.at(7).elapsedMs);
        QVERIFY(log.at(3).elapsedMs > log.at(2).elapsedMs);
        // Cancelling appends one entry to the ten above, hence 11.
        session.cancel(session.isLoading());
        QCOMPARE(session.processLog().constLast().kind, K::cancelled);
        QCOMPARE(session.processLog().size(), 11);
    }

    // A new generation starts its log and its clock afresh; success empties the log.
    void logRestartsAndEmptiesOnSuccess()
    {
        NetFixture f;
        standin::installMinutesRoutes(f.server);
        standin::setMinutesStreamPacing(f.server, 200, 1);
        MinutesStreamRouter router(f.network, f.server.baseUrl(), f.tokens, f.refresher);
        NativeMinutesSession session(router, [&f] { return f.tokens.token(); });
        // The scripted reply serves one request; the second generate() gets the installed demo
        // stream.
        f.server.script("POST", standin::kMinutesStreamPath, Reply::detail(500, "down"));
        session.generate({});
        QTRY_VERIFY(!session.isLoading());
        QCOMPARE(session.processLog().constLast().message, QStringLiteral("Minutes request failed (HTTP 500)."));
        session.generate({});
        // Read before the event loop runs again, so no reply has come in: the log holds just its
        // two opening entries.
        QVERIFY(session.processLog().first().elapsedMs < 1000);
        QCOMPARE(session.processLog().size(), 2);
        QTRY_VERIFY(!session.isLoading());
        QVERIFY(session.didComplete());
        QVERIFY(session.processLog().isEmpty());
        // The chunk total outlives the emptied log.
        QCOMPARE(session.chunkCount(), int(standin::demoMinutesStream().count("event: chunk\n")));
    }
};
BOARDLYN_TEST(ProcessLogTest)
#include "ProcessLogTest.moc"
