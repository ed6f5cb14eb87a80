/*
 * Checks how a byte stream is framed into lines and named data events, and that the cuts between
 * incoming blocks make no difference to the result. Each test passes its pieces through frameAll,
 * which feeds one framing object and returns everything its receiver heard as one ordered list of
 * texts. The tables state that list in full, so a missing, extra or misplaced call fails the
 * comparison. The last cases cover the end of a stream and a limit on the bytes held.
 */
#include "TestRegistry.h"

#include "net/EventStream.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// What a receiver heard, one entry per call, so a table can state it whole.
class HeardFrames final : public EventStreamFraming::Receiver {
public:
    // Order matters here: a blank line is heard as "line:" before the event it completes, so the
    // expected lists show both in that sequence.
    QStringList heard;
    void line(QByteArrayView line) override { heard.append(QStringLiteral("line:") + QString::fromUtf8(line)); }
    void event(QByteArrayView name, const QByteArray& data) override
    {
        // The bar parts name from data, so an event without a name reads "event:|a" and cannot be
        // mistaken for one named "a".
        heard.append(QStringLiteral("event:") + QString::fromUtf8(name) + u'|' + QString::fromUtf8(data));
    }
    void overflow() override { heard.append(QStringLiteral("overflow")); }
};

// Uses a new framing object and receiver for each call, so nothing held from one run reaches the
// next. With finish left false, the list shows what came out while the stream was still open.
QStringList frameAll(const QList<QByteArray>& pieces, qsizetype limit = EventStreamFraming::kDefaultLimit,
                     bool finish = false)
{
    EventStreamFraming framing(limit);
    HeardFrames frames;
    for (const QByteArray& piece : pieces)
        framing.feed(piece, frames);
    if (finish)
        framing.finish(frames);
    return frames.heard;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the rows for
// the slot it is named after.
class EventStreamTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever the blocks the bytes arrive in, the same lines and events come out: split at every byte, in two
    // pieces at every point, and in random pieces.
    void sameFramesAtEverySplit_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("one event") << QByteArray("event: chunk\ndata: {\"a\":1}\n\n")
                                   << QStringList{"line:event: chunk", "line:data: {\"a\":1}", "line:",
                                                  "event:chunk|{\"a\":1}"};
        QTest::newRow("CRLF and a comment between fields")
            << QByteArray(": hi\r\nevent: x\r\n: mid\r\ndata: 1\r\n\r\n")
            << QStringList{"line:: hi", "line:event: x", "line:: mid", "line:data: 1", "line:", "event:x|1"};
        // The one space after the colon is optional and not part of the value, and a block's data
        // lines are joined by a newline: "data: a" and "data:b" give "a\nb".
        QTest::newRow("data over two lines, no name")
            << QByteArray("data: a\ndata:b\n\n") << QStringList{"line:data: a", "line:data:b", "line:", "event:|a\nb"};
        // A blank line closes the block either way, but with only a name or an id collected it is
        // reported as a line and nothing more.
        QTest::newRow("a block without data is no event")
            << QByteArray("event: done\n\nid: 4\n\n") << QStringList{"line:event: done", "line:", "line:id: 4", "line:"};
        // These characters take two, three and four bytes, so the byte-by-byte run cuts through
        // each of them. Decoding a piece on arrival would damage them; the text has to be whole
        // first.
        QTest::newRow("multi-byte characters")
            << QByteArray("data: Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D\n\n")
            << QStringList{QString::fromUtf8("line:data: Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D"), "line:",
                           QString::fromUtf8("event:|Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x9D")};
        // The byte FF can never occur in UTF-8. It comes out as the replacement character, whose
        // own encoding is EF BF BD, and the line and event still arrive.
        QTest::newRow("ill-formed UTF-8 replaced")
            << QByteArray("data: a\xFF\n\n")
            << QStringList{QString::fromUtf8("line:data: a\xEF\xBF\xBD"), "line:",
                           QString::fromUtf8("event:|a\xEF\xBF\xBD")};
        QTest::newRow("an unfinished last block and line stay held")
            << QByteArray("data: kept\n\ndata: held\npartial") << QStringList{"line:data: kept", "line:", "event:|kept",
                                                                              "line:data: held"};
    }
    void sameFramesAtEverySplit()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, frames);
        QCOMPARE(frameAll({stream}), frames);
        QList<QByteArray> bytes;
        for (char c : stream)
            bytes.append(QByteArray(1, c));
        QCOMPARE(frameAll(bytes), frames);
        // Cuts run from 1 to size - 1, so neither piece is empty. This includes a cut between CR
        // and LF, which must not yield an extra blank line.
        for (qsizetype cut = 1; cut < stream.size(); ++cut)
            QCOMPARE(frameAll({stream.left(cut), stream.mid(cut)}), frames);
        // The fixed seed gives the same pieces on each run, so a failure can be repeated. The
        // upper bound is exclusive: pieces are 1 to 8 bytes long, and mid() shortens the last one.
        QRandomGenerator random(11);
        for (int round = 0; round < 20; ++round) {
            QList<QByteArray> pieces;
            for (qsizetype at = 0; at < stream.size();) {
                const qsizetype size = random.bounded(1, 9);
                pieces.append(stream.mid(at, size));
                at += size;
            }
            QCOMPARE(frameAll(pieces), frames);
        }
    }

    // The end of the stream hands on an unfinished last line, never an unfinished block.
    void finishTakesTheLastLine()
    {
        // The data is complete JSON, yet no event is heard, because no blank line closed its
        // block.
        QCOMPARE(frameAll({"data: {\"done\":1}"}, EventStreamFraming::kDefaultLimit, true),
                 (QStringList{"line:data: {\"done\":1}"}));
        QCOMPARE(frameAll({"data: a\n"}, EventStreamFraming::kDefaultLimit, true), (QStringList{"line:data: a"}));
    }

    // Held bytes past the cap, in one endless line or in a block's data, end the stream once; nothing follows.
    void overflowEndsTheStream_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("frames");
        // The first 40 bytes fit under the limit of 64 used by the test and the next 40 do not.
        // The event before them has already been delivered and stays in the list.
        QTest::newRow("endless line") << QList<QByteArray>{"data: ok\n\n", QByteArray(40, 'x'), QByteArray(40, 'x'),
                                                           "\ndata: later\n\n"}
                                      << QStringList{"line:data: ok", "line:", "event:|ok", "overflow"};
        // Each line is 16 bytes without its newline and adds 10 bytes of data. Four lines hold 43
        // bytes with the joining newlines, so the fifth line reaches 59 and fits; five hold 54,
        // and the sixth would reach 70.
        QList<QByteArray> lines;
        for (int i = 0; i < 10; ++i)
            lines.append("data: " + QByteArray(10, 'y') + '\n');
        lines.append("\n");
        QStringList heard;
        for (int i = 0; i < 5; ++i) // the sixth line with the data held before it passes 64 bytes
            heard.append(QStringLiteral("line:data: yyyyyyyyyy"));
        heard.append(QStringLiteral("overflow"));
        QTest::newRow("a block's data") << lines << heard;
    }
    void overflowEndsTheStream()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, frames);
        // Finishing after the overflow must add nothing, neither the held line nor a second
        // overflow.
        QCOMPARE(frameAll(pieces, 64, true), frames);
        // Whole, or byte by byte, the cap is met at the same place.
        const QByteArray whole = pieces.join();
        QCOMPARE(frameAll({whole}, 64, true), frames);
        QList<QByteArray> bytes;
        for (char c : whole)
            bytes.append(QByteArray(1, c));
        QCOMPARE(frameAll(bytes, 64, true), frames);
    }
};

BOARDLYN_TEST(EventStreamTest)
#include "EventStreamTest.moc"
