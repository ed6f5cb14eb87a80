// Decoding a large board pack reply into records, timed against parsing the same bytes with QJsonDocument alone.
// Prints both times and their ratio; exits 1 when decoding takes more than three times as long as parsing.
//
//   bench_boardpack [items=300] [rounds=200]

#include "BenchTiming.h"
#include "book/records/BoardPackRecords.h"
#include "json/Json.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A pack as a busy board sees it: per agenda item two papers, three comments (one a reply), a declaration every
// tenth item and a resolution every fifth, with readers, attendance and actions across the board.
QByteArray makePack(int items)
{
    // The names are picked by index modulo the list size, so the list may grow; the vote loop
    // below indexes 0 to 3 directly and needs at least four.
    const QStringList board{QStringLiteral("Ada Obi"), QStringLiteral("Tunde Bello"), QStringLiteral("Chidi Okafor"),
                            QStringLiteral("Sade Musa"), QStringLiteral("Zainab Yusuf"), QStringLiteral("Emeka Nwosu")};
    QJsonArray itemList, documents, comments, declarations, resolutions, actions, readers, rsvps;
    QStringList docIds;
    // The ids are built from the loop index, which is how the parts refer to each other: item 7 is
    // it_7, its papers dc_7_0 and dc_7_1, its comments cm_7_0 to cm_7_2. The same item count gives
    // the same pack on each run.
    for (int i = 0; i < items; ++i) {
        const QString item = QStringLiteral("it_%1").arg(i);
        itemList.append(QJsonObject{{"id", item},
                                    {"position", i + 1},
                                    {"title", QStringLiteral("Agenda item %1: report of the audit committee").arg(i + 1)},
                                    {"presenter", board[i % board.size()]},
                                    {"purpose", i % 3 == 0 ? "decision" : i % 3 == 1 ? "discussion" : "noting"}});
        // With the default 300 items this makes 600 papers. Their ids are also kept in docIds, in
        // agenda order, for the reader lists built after the loop.
        for (int d = 0; d < 2; ++d) {
            const QString doc = QStringLiteral("dc_%1_%2").arg(i).arg(d);
            docIds.append(doc);
            documents.append(QJsonObject{{"id", doc},
                                         {"item_id", item},
                                         {"name", QStringLiteral("Paper %1-%2 management accounts.pdf").arg(i).arg(d)},
                                         {"mime", "application/pdf"},
                                         {"size", 100000 + i * 37 + d},
                                         {"url", QStringLiteral("https://files.example.com/packs/bp_1/%1").arg(doc)},
                                         {"version", 1 + d}});
        }
        // The three comments hang on the item's first paper. Their authors step through the board
        // from the item's index: item 4 has board members 4, 5 and, wrapping round, 0.
        for (int c = 0; c < 3; ++c) {
            QJsonObject comment{{"id", QStringLiteral("cm_%1_%2").arg(i).arg(c)},
                                {"document_id", QStringLiteral("dc_%1_0").arg(i)},
                                {"author", board[(i + c) % board.size()]},
                                {"author_kind", c == 2 ? "secretary" : "member"},
                                {"body", QStringLiteral("Could the committee explain the movement in line %1?").arg(c)},
                                {"page", c + 1},
                                {"resolved", c == 2},
                                {"created_at", "2025-06-15T08:30:00Z"}};
            // Only the third comment carries the key, so the decoder meets both a present and an
            // absent parent_id. It names the item's first comment, appended two passes earlier.
            if (c == 2)
                comment.insert("parent_id", QStringLiteral("cm_%1_0").arg(i));
            comments.append(comment);
        }
        // Items 0, 10, 20 and so on; they are multiples of five too, so they also get a resolution
        // and an action. 300 items give 30 declarations, 60 resolutions and 60 actions.
        if (i % 10 == 0)
            declarations.append(QJsonObject{{"id", QStringLiteral("dl_%1").arg(i)},
                                            {"item_id", item},
                                            {"name", board[i % board.size()]},
                                            {"interest", "Director of a supplier named in the paper."}});
        if (i % 5 == 0) {
            QJsonArray votes;
            // Voters 0 to 2 vote for and voter 3 against, which agrees with the tally below: 3
            // for, 1 against, 4 in total. Change the two together.
            for (int v = 0; v < 4; ++v)
                votes.append(QJsonObject{{"name", board[v]}, {"choice", v == 3 ? "against" : "for"}, {"signed", false}});
            resolutions.append(QJsonObject{{"id", QStringLiteral("rs_%1").arg(i)},
                                           {"item_id", item},
                                           {"title", QStringLiteral("Resolution on item %1").arg(i + 1)},
                                           {"text", "That the report be received and its recommendations adopted."},
                                           {"kind", "ordinary"},
                                           {"status", "open"},
                                           {"closes_at", "2025-06-19T23:59"},
                                           {"show_results", true},
                                           {"reminders", true},
                                           {"tally", QJsonObject{{"for", 3}, {"against", 1}, {"abstain", 0}, {"total", 4}}},
                                           {"votes", votes}});
            actions.append(QJsonObject{{"id", QStringLiteral("ac_%1").arg(i)},
                                       {"title", "Circulate the revised paper"},
                                       {"owner", board[i % board.size()]},
                                       {"due_on", "2025-07-01"},
                                       {"status", "open"}});
        }
    }
    // Each reader has opened the first half of the papers. At 300 items that is 300 ids for each
    // of six readers, so 1,800 strings in nested arrays, a good share of the decoder's work.
    for (const QString& name : board) {
        QJsonArray opened;
        for (const QString& doc : docIds.mid(0, docIds.size() / 2))
            opened.append(doc);
        readers.append(QJsonObject{{"name", name}, {"documents", opened}, {"last_at", "2025-06-16T17:55:00Z"}});
        rsvps.append(QJsonObject{{"name", name}, {"status", "in_person"}});
    }
    QJsonObject pack{{"id", "bp_1"},
                     {"title", "Annual strategy board meeting"},
                     {"meeting_at", "2025-06-20T10:00:00+01:00"},
                     {"venue", "12 Marina Road, Lagos"},
                     {"note", "Please read the papers before the meeting."},
                     {"status", "published"},
                     {"pelmar_meeting_id", "mt_2"},
                     {"items", itemList},
                     {"documents", documents},
                     {"comments", comments},
                     {"readers", readers},
                     {"board", QJsonArray::fromStringList(board)},
                     {"rsvps", rsvps},
                     {"declarations", declarations},
                     {"resolutions", resolutions},
                     {"actions", actions}};
    // The pack sits under a "pack" key because the decoded reply is read through its pack member.
    // Compact output keeps indentation out of the bytes both paths have to parse.
    return QJsonDocument(QJsonObject{{"pack", pack}}).toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, and the lower bound lifts that to 1, so there is
    // an item to decode and a round to take the median of.
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    const QByteArray bytes = makePack(items);

    // Sizes read from every result are added up here and the sum is tested at the end, so the
    // compiler cannot drop the timed work as unused.
    qsizetype sink = 0;
    // Warm both paths once so the first-use key tables are not timed.
    sink += json::decodeBytes<BoardPackResponse>(bytes, json::snakeCaseReplies).pack.items.size();
    sink += QJsonDocument::fromJson(bytes).object().size();

    // The baseline. The temporary document is destroyed inside the lambda, so freeing it is part
    // of the time, as freeing the records is in the decoding run.
    const double parseOnly = medianMicros(rounds, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); });
    // Starts from the same bytes as the baseline, not from a parsed document, so the ratio covers
    // the whole way from reply to records.
    const double decode = medianMicros(rounds, [&] {
        const BoardPackResponse reply = json::decodeBytes<BoardPackResponse>(bytes, json::snakeCaseReplies);
        sink += reply.pack.items.size() + reply.pack.comments.size();
    });
    // A ratio of two medians from one run, so the goal does not depend on how fast the machine is:
    // 2,000 us to parse and 5,000 us to decode give 2.5, which meets it.
    const double ratio = decode / parseOnly;

    std::printf("board pack: %d items, %lld bytes, median of %d rounds\n", items, static_cast<long long>(bytes.size()),
                rounds);
    std::printf("QJsonDocument::fromJson  %10.1f us\n", parseOnly);
    std::printf("decode to BoardPackDetail %9.1f us\n", decode);
    // Exactly 3 still meets the goal. The verdict call also records a miss, so it has to run
    // before exitCode() is read.
    std::printf("ratio %.2fx (goal <= 3x, %s)\n", ratio, bench::verdict(ratio <= 3.0));
    // Each successful parse adds at least the one "pack" key, so the sum is above zero and nothing
    // more is printed; the test is there to use it.
    if (sink == 0)
        std::printf("\n");
    return bench::exitCode();
}
