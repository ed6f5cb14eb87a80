/*
 * Checks how board packs are sorted into upcoming and past, and the wording of the lines shown for
 * a pack and for the library. Rows are built by a small helper and handed straight to the
 * functions, together with a fixed current time or a time zone where one is needed, so results do
 * not depend on the machine's clock. The status line runs from a table; the other checks go step
 * by step through one slot, some of them changing the same row as they go.
 */
#include "TestRegistry.h"
#include "board/BoardListTexts.h"

#include <QTest>
#include <QTimeZone>

namespace {
// The id doubles as the title, and the counts, documents and venue stay at their defaults until a
// check sets them. With nullopt the pack has no date.
BoardPackRow pack(const QString& id, std::optional<QString> at, const QString& status = QStringLiteral("draft"))
{
    BoardPackRow row;
    row.id = id;
    row.title = id;
    row.meetingAt = std::move(at);
    row.status = status;
    return row;
}

// Reduces rows to their ids in the order found, so that a comparison covers both which packs are
// there and how they are sorted.
QStringList ids(const QList<BoardPackRow>& rows)
{
    QStringList out;
    for (const BoardPackRow& row : rows)
        out.append(row.id);
    return out;
}

} // namespace

class BoardTextsTest : public QObject {
    Q_OBJECT
private slots:
    void upcomingAndPast()
    {
        // Noon on 10 March puts the dividing line, one day back, at noon on 9 March.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
        const QList<BoardPackRow> packs{
            pack("past-by-a-second", "2026-03-09T11:59:59Z"),
            pack("undated", std::nullopt),
            pack("23h-ago", "2026-03-09T13:00:00Z"),
            pack("unreadable", "soon"),
            pack("later", "2026-04-01T09:00:00Z"),
            pack("undated-2", std::nullopt),
            pack("long-past", "2025-12-01"),
            pack("exactly-a-day", "2026-03-09T12:00:00Z"),
        };
        // A pack stays upcoming for a full day after its meeting. 12:00:00 on 9 March is exactly
        // 24 hours ago and stays, 11:59:59 is one second more and goes to the past. Packs whose
        // date is missing or cannot be read count as upcoming.
        const BoardPackSplit split = splitBoardPacks(packs, now, QTimeZone::utc());
        // By text, undated as "9" (service order kept among them), a letter after that.
        QCOMPARE(ids(split.upcoming),
                 QStringList({"exactly-a-day", "23h-ago", "later", "undated", "undated-2", "unreadable"}));
        // Past packs run the other way, latest first.
        QCOMPARE(ids(split.past), QStringList({"past-by-a-second", "long-past"}));
        QVERIFY(isMarkedNext(split.upcoming.first()));
        // Offsets sort as written, not as instants.
        const BoardPackSplit texts = splitBoardPacks(
            {pack("b", "2026-05-01T10:00:00+05:00"), pack("a", "2026-05-01T09:00:00Z")}, now, QTimeZone::utc());
        // As text 09:00 comes before 10:00, although 10:00+05:00 is 05:00 in UTC and so the
        // earlier instant.
        QCOMPARE(ids(texts.upcoming), QStringList({"a", "b"}));
        // Every upcoming pack undated: none is next; an unreadable first one still is.
        QVERIFY(!isMarkedNext(splitBoardPacks({pack("u", std::nullopt)}, now, QTimeZone::utc()).upcoming.first()));
        QVERIFY(isMarkedNext(splitBoardPacks({pack("x", "tbc")}, now, QTimeZone::utc()).upcoming.first()));
    }

    void statusLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("documents");
        QTest::addColumn<QList<qint64>>("counts"); // readers, attending, votes, questions; -1 absent
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("expected");
        // With a board size of 0 the "of N" part is left out, and so are votes and questions that
        // are zero.
        QTest::newRow("no board") << "published" << 0ll << QList<qint64>{2, 3, 0, 0} << 0 << "Read by 2 \u00B7 3 attending";
        QTest::newRow("board of five") << "published" << 0ll << QList<qint64>{2, 3, 1, 2} << 5
                                       << "Read by 2 of 5 \u00B7 3 of 5 attending \u00B7 1 vote open \u00B7 2 questions";
        QTest::newRow("plural votes, one question") << "published" << 0ll << QList<qint64>{0, 0, 3, 1} << 0
                                                    << "Read by 0 \u00B7 0 attending \u00B7 3 votes open \u00B7 1 question";
        // Missing reader and attendance counts read as 0, while missing votes and questions are
        // left out just as zeros are.
        QTest::newRow("absent counts") << "published" << 0ll << QList<qint64>{-1, -1, -1, -1} << 0
                                       << "Read by 0 \u00B7 0 attending";
        // An unpublished pack shows its number of papers in place of the counts, and the board
        // size of 5 plays no part.
        QTest::newRow("draft, one paper") << "draft" << 1ll << QList<qint64>{-1, -1, -1, -1} << 5
                                          << "1 paper \u00B7 not yet sent to the board";
        QTest::newRow("draft, none") << "draft" << 0ll << QList<qint64>{-1, -1, -1, -1} << 0
                                     << "0 papers \u00B7 not yet sent to the board";
        // The capital P makes this a different status from "published", so the row gets the unsent
        // wording even though it has counts.
        QTest::newRow("status compared exactly") << "Published" << 2ll << QList<qint64>{1, 1, 0, 0} << 0
                                                 << "2 papers \u00B7 not yet sent to the board";
    }
    void statusLine()
    {
        QFETCH(QString, status);
        QFETCH(qint64, documents);
        QFETCH(QList<qint64>, counts);
        QFETCH(int, board);
        QFETCH(QString, expected);
        BoardPackRow row = pack("p", std::nullopt, status);
        row.documents = documents;
        // Turns the table's -1 into no value, so that one column can hold missing counts as well
        // as real zeros.
        const auto count = [&](int i) { return counts.at(i) < 0 ? std::nullopt : std::optional<qint64>(counts.at(i)); };
        row.readers = count(0);
        row.attending = count(1);
        row.openVotes = count(2);
        row.openComments = count(3);
        QCOMPARE(packStatusLine(row, board), expected);
    }

    void dateAndLibraryLines()
    {
        // A date without a time is read as midnight in the given zone, and the line then shows
        // 00:00.
        BoardPackRow row = pack("p", "2026-11-20");
        QCOMPARE(packDateLine(row, QTimeZone::utc()), QStringLiteral("Fri, 20 November 2026 at 00:00"));
        row.venue = QStringLiteral("Head office");
        QCOMPARE(packDateLine(row, QTimeZone::utc()),
                 QStringLiteral("Fri, 20 November 2026 at 00:00 \u00B7 Head office"));
        // Without a date the venue must still appear, after the words that stand in for the date.
        row.meetingAt.reset();
        QCOMPARE(packDateLine(row, QTimeZone::utc()), QStringLiteral("No date yet \u00B7 Head office"));
        // Zero gives a prompt to add documents, one takes the singular, and larger numbers take
        // the plural.
        QCOMPARE(libraryLine(0), QStringLiteral("Add the MEMART, policies and board charter so directors always have them"));
        QCOMPARE(libraryLine(1), QStringLiteral("1 standing document \u2014 MEMART, policies, charter"));
        QCOMPARE(libraryLine(4), QStringLiteral("4 standing documents \u2014 MEMART, policies, charter"));
    }
};

BOARDLYN_TEST(BoardTextsTest)
#include "BoardTextsTest.moc"
