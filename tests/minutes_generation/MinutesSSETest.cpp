/*
 * Feeds byte pieces to MinutesSSEParser and checks the exact list of events that comes back. The
 * table rows and the split test both go through parseAll, which joins the events of successive
 * feeds, so the whole sequence is compared and not which feed gave which event. The split test
 * takes the events of the uncut stream as its reference, after pinning several of them to known
 * values. The cap test drives parsers directly, because it needs a small limit and looks at their
 * state after the failure.
 */
#include "TestRegistry.h"

#include "minutes/generation/MinutesSSE.h"

#include <QRandomGenerator>
#include <QTest>

using Event = MinutesSSEEvent;
// QTest columns and QFETCH carry values as metatypes, so the event list is declared as one.
Q_DECLARE_METATYPE(QList<MinutesSSEEvent>)

namespace {

// A new parser per call keeps one split from handing held bytes to the next. Nothing is called
// after the last piece, so a block still open at the end of the input leaves no event.
QList<Event> parseAll(const QList<QByteArray>& pieces)
{
    MinutesSSEParser parser;
    QList<Event> out;
    for (const QByteArray& piece : pieces)
        out += parser.feed(piece);
    return out;
}

// A stream with every kind of line: CRLF and LF endings, comments between fields, a payload over two data lines,
// multi-byte characters, and blocks that yield nothing.
QByteArray fixtureStream()
{
    return QByteArray(": connected\r\n\r\n"
                      "event: progress\ndata: {\"stage\":\"Reading the transcript\"}\n\n"
                      ":  heartbeat \n"
                      "event: chunk\n: between fields\ndata: {\"text\":\"Caf\xC3\xA9 \xE2\x82\xAC" "5 \xF0\x9F\x93\x9D\"}\n\n"
                      "event: chunk\r\ndata: {\"text\":\r\ndata: \"second \\u00fcber\"}\r\n\r\n"
                      "event: chunk\ndata: {\"text\":\"\"}\n\n"
                      "data: {\"text\":\"no name\"}\n\n"
                      "event: progress\ndata: {\"stage\":\"Checking the minutes\"}\n\n"
                      "event: done\ndata: {\"formattedMinutes\":\"# Minutes\\n\xE2\x80\x94 done\"}\n\n"
                      "event: chunk\ndata: {\"text\":\"never dispatched\"}\n");
}

} // namespace

class MinutesSSETest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<Event>>("events");
        const auto one = [](const char* s) { return QList<QByteArray>{QByteArray(s)}; };

        // The cuts fall inside the event name and inside the JSON key, so an unfinished line has
        // to be held from one feed to the next.
        QTest::newRow("chunk cut in the name and the JSON")
            << QList<QByteArray>{"event: chu", "nk\ndata: {\"te", "xt\":\"Hello\"}\n\n"}
            << QList<Event>{Event::chunk("Hello")};
        QTest::newRow("CRLF like LF") << one("event: chunk\r\ndata: {\"text\":\"a\"}\r\n\r\n")
                                      << QList<Event>{Event::chunk("a")};
        // A CR left over after the closing brace is whitespace to JSON, so the text is still "a".
        QTest::newRow("two CRs keep one") << one("event: chunk\ndata: {\"text\":\"a\"}\r\r\n\n")
                                          << QList<Event>{Event::chunk("a")};
        // A line ends only at LF. Without one the whole input stays a single unfinished line.
        QTest::newRow("CR-only endings give nothing") << one("event: chunk\rdata: {\"text\":\"a\"}\r\r")
                                                      << QList<Event>{};
        QTest::newRow("no space after the colon") << one("event:chunk\ndata:{\"text\":\"a\"}\n\n")
                                                  << QList<Event>{Event::chunk("a")};
        QTest::newRow("two spaces keep one") << one("event: progress\ndata: {\"stage\":\"  x\"}\n\n")
                                             << QList<Event>{Event::progress("  x")};
        // The break between the two data lines falls after the colon, where JSON allows
        // whitespace.
        QTest::newRow("payload over two data lines") << one("event: chunk\ndata: {\"text\":\ndata: \"joined\"}\n\n")
                                                     << QList<Event>{Event::chunk("joined")};
        // An empty text and a payload that is not JSON are both dropped without an event, and
        // neither may disturb the block that follows.
        QTest::newRow("empty text, then a normal block")
            << one("event: chunk\ndata: {\"text\":\"\"}\n\nevent: chunk\ndata: not json\n\nevent: chunk\ndata: {\"text\":\"ok\"}\n\n")
            << QList<Event>{Event::chunk("ok")};
        // Unlike a chunk, a done block gives its event even when it has no text or an empty one.
        QTest::newRow("done empty object") << one("event: done\ndata: {}\n\n") << QList<Event>{Event::done()};
        QTest::newRow("done empty text") << one("event: done\ndata: {\"formattedMinutes\":\"\"}\n\n")
                                         << QList<Event>{Event::done(QString())};
        // An error block must never vanish: when no usable message can be read, because it is not
        // JSON, empty, missing or not a string, the event carries the fixed text.
        QTest::newRow("error not JSON") << one("event: error\ndata: oops\n\n")
                                        << QList<Event>{Event::error("Minutes generation failed")};
        QTest::newRow("error empty message") << one("event: error\ndata: {\"message\":\"\"}\n\n")
                                             << QList<Event>{Event::error("Minutes generation failed")};
        QTest::newRow("error message") << one("event: error\ndata: {\"message\":\"Quota\"}\n\n")
                                       << QList<Event>{Event::error("Quota")};
        QTest::newRow("no event name") << one("data: {\"text\":\"x\"}\n\n") << QList<Event>{};
        QTest::newRow("named message") << one("event: message\ndata: {\"text\":\"x\"}\n\n") << QList<Event>{};
        // The blank line closes the block and clears its name, so the data after it belongs to a
        // block without a name.
        QTest::newRow("name forgotten at a blank line") << one("event: chunk\n\ndata: {\"text\":\"x\"}\n\n")
                                                        << QList<Event>{};
        // Comments give their event at the end of their own line, with no blank line needed.
        // Surrounding blanks are trimmed before the text is matched, but case counts.
        QTest::newRow("heartbeat with blanks") << one(":  heartbeat\t\n") << QList<Event>{Event::heartbeat()};
        QTest::newRow("capital Heartbeat") << one(":Heartbeat\n") << QList<Event>{Event::comment("Heartbeat")};
        QTest::newRow("colon alone") << one(":\n") << QList<Event>{Event::comment(QString())};
        QTest::newRow("connected") << one(": connected\n") << QList<Event>{Event::connected()};
        // The comment comes out first because the chunk waits for its blank line; the pending
        // event name survives the comment.
        QTest::newRow("comment between fields")
            << one("event: chunk\n: hi\ndata: {\"text\":\"x\"}\n\n")
            << QList<Event>{Event::comment("hi"), Event::chunk("x")};
        QTest::newRow("final done never closed") << one("event: done\ndata: {}\n") << QList<Event>{};
        // Field names match exactly: " data" with its leading space and "DATA" are unknown fields,
        // which leaves the chunk without a payload.
        QTest::newRow("spaced or capital field names ignored")
            << one("event: chunk\n data: {\"text\":\"x\"}\nDATA: {\"text\":\"y\"}\n\n") << QList<Event>{};
        QTest::newRow("connected as an event name") << one("event: connected\ndata: {}\n\n") << QList<Event>{};
        // The plain one-member payloads and the general JSON reader agree.
        QTest::newRow("escaped quote") << one("event: chunk\ndata: {\"text\":\"a\\\"b\"}\n\n")
                                       << QList<Event>{Event::chunk("a\"b")};
        QTest::newRow("escaped tab") << one("event: chunk\ndata: {\"text\":\"a\\tb\"}\n\n")
                                     << QList<Event>{Event::chunk("a\tb")};
        QTest::newRow("blank inside the object") << one("event: chunk\ndata: { \"text\" : \"sp\" }\n\n")
                                                 << QList<Event>{Event::chunk("sp")};
        // A chunk reads only "text" and a progress event only "stage"; the other's key does not
        // stand in.
        QTest::newRow("another key") << one("event: chunk\ndata: {\"stage\":\"x\"}\n\nevent: progress\ndata: {\"text\":\"x\"}\n\n")
                                     << QList<Event>{};
        QTest::newRow("error with another key") << one("event: error\ndata: {\"other\":\"x\"}\n\n")
                                                << QList<Event>{Event::error("Minutes generation failed")};
        QTest::newRow("done with text") << one("event: done\ndata: {\"formattedMinutes\":\"f\"}\n\n")
                                        << QList<Event>{Event::done(QStringLiteral("f"))};
        // Taking everything up to the last quote would give a","text2":"b here, so a quick path
        // for simple payloads must notice the second member.
        QTest::newRow("two members") << one("event: chunk\ndata: {\"text\":\"a\",\"text2\":\"b\"}\n\n")
                                     << QList<Event>{Event::chunk("a")};
        QTest::newRow("text not a string") << one("event: chunk\ndata: {\"text\":5}\n\n") << QList<Event>{};
        QTest::newRow("text null beside a stage")
            << one("event: chunk\ndata: {\"text\":null,\"stage\":\"x\"}\n\n") << QList<Event>{};
        QTest::newRow("stage beside members of other types")
            << one("event: progress\ndata: {\"n\":1,\"stage\":\"Writing\",\"list\":[true]}\n\n")
            << QList<Event>{Event::progress("Writing")};
        QTest::newRow("error message not a string") << one("event: error\ndata: {\"message\":{\"a\":1}}\n\n")
                                                    << QList<Event>{Event::error("Minutes generation failed")};
        QTest::newRow("done payload not an object")
            << one("event: done\ndata: [\"f\"]\n\n") << QList<Event>{Event::done()};
        QTest::newRow("done text not a string")
            << one("event: done\ndata: {\"formattedMinutes\":false}\n\n") << QList<Event>{Event::done()};
        // The byte FF cannot occur in UTF-8; it becomes one U+FFFD and the rest of the text is
        // kept. The literal is split so that the b is not read as part of the hex escape.
        QTest::newRow("ill-formed UTF-8 repaired")
            << one("event: chunk\ndata: {\"text\":\"a\xFF" "b\"}\n\n") << QList<Event>{Event::chunk(QStringLiteral("a\uFFFDb"))};
    }
    void parses()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<Event>, events);
        QCOMPARE(parseAll(pieces), events);
    }

    // The same bytes give the same events however they are cut: at every single point, and in random pieces.
    void anySplitGivesTheSameEvents()
    {
        const QByteArray stream = fixtureStream();
        const QList<Event> whole = parseAll({stream});
        // One connected, two progress, one heartbeat, one comment, two chunks and one done make 8.
        // The empty chunk, the unnamed block and the unclosed last block add nothing.
        QCOMPARE(whole.size(), 8);
        QCOMPARE(whole.at(3), Event::comment(QStringLiteral("between fields")));
        QCOMPARE(whole.at(4), Event::chunk(QStringLiteral("Caf\u00e9 \u20ac5 \U0001F4DD")));
        QCOMPARE(whole.at(5), Event::chunk(QStringLiteral("second \u00fcber")));
        QCOMPARE(whole.last(), Event::done(QStringLiteral("# Minutes\n\u2014 done")));
        // Both ends are included, so an empty first or last piece is covered too. In between, the
        // cuts pass through CRLF pairs, multi-byte characters and JSON escapes.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut)
            QCOMPARE(parseAll({stream.left(cut), stream.mid(cut)}), whole);

        // The fixed seed gives the same pieces on each run, so a failure can be repeated.
        QRandomGenerator random(20261216);
        for (int run = 0; run < 200; ++run) {
            QList<QByteArray> pieces;
            for (qsizetype at = 0; at < stream.size();) {
                // The upper bound is exclusive, so sizes run from 1 to 64; a size of 0 would never
                // advance the loop.
                const int size = random.bounded(1, 65);
                pieces.append(stream.mid(at, size));
                at += size;
            }
            QCOMPARE(parseAll(pieces), whole);
        }
    }

    // A line that never ends, or a block that never closes, stops at the cap with one error and nothing after it.
    void heldBytesAreCapped()
    {
        MinutesSSEParser parser(1024);
        QList<Event> events = parser.feed("event: chunk\ndata: {\"text\":\"");
        QVERIFY(events.isEmpty());
        // The open line already holds 15 bytes, and 2000 more take it past 1024 although no LF has
        // come.
        events = parser.feed(QByteArray(2000, 'x'));
        QCOMPARE(events, QList<Event>{Event::error(MinutesSSEParser::overflowText)});
        QVERIFY(parser.failed());
        QCOMPARE(parser.heldBytes(), 0);
        // These bytes would close the chunk and add a done event, but a failed parser gives
        // nothing more.
        QVERIFY(parser.feed("\"}\n\nevent: done\ndata: {}\n\n").isEmpty());

        // Each line here is complete and short, so the cap must also count the data collected for
        // an open block. The loop's 100 lines carry 3000 payload bytes, enough to pass 1024, and
        // it stops at the first event.
        MinutesSSEParser blocks(1024);
        QList<Event> got;
        for (int i = 0; i < 100 && got.isEmpty(); ++i)
            got = blocks.feed("data: " + QByteArray(30, 'y') + "\n");
        QCOMPARE(got, QList<Event>{Event::error(MinutesSSEParser::overflowText)});

        // Well inside the cap, a long line is fine.
        MinutesSSEParser roomy(1024);
        // The data line is 15 + 900 + 2 = 917 bytes, below 1024.
        const QByteArray text(900, 'z');
        QCOMPARE(roomy.feed("event: chunk\ndata: {\"text\":\"" + text + "\"}\n\n"),
                 QList<Event>{Event::chunk(QString::fromLatin1(text))});
    }
};
BOARDLYN_TEST(MinutesSSETest)
#include "MinutesSSETest.moc"
