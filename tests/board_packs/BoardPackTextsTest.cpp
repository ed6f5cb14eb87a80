/*
 * Checks the text and counting helpers that turn a stored board pack into the wording on its
 * screens: labels, sizes, dates, file names, checklist steps, tiles and tallies. Most tests are
 * tables, where a data function lists inputs with the exact text expected and its partner builds a
 * pack or record from the row and compares. Many start from the one pack built by textsPack and
 * overwrite just the fields under test, so its counts and order are part of their expected
 * results. Times and zones are passed in explicitly, which keeps the results independent of the
 * machine's clock and zone.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/BoardPackTexts.h"

#include <QTest>
#include <QTimeZone>

using namespace boardpack;

// Lets PaperKind travel through QVariant, which is how Qt Test stores table cells. It has to stand
// at global scope and before kindTags_data uses the type as a column.
Q_DECLARE_METATYPE(boardpack::PaperKind)

namespace {
// The shared draft pack. Its four papers cover the cases of belonging to an item: d1 and d4 sit on
// real items, d2 has none, and d3 names an item that is not in the agenda. Adding, removing or
// reordering entries changes expected values in the grouping, checklist, read receipt and
// declaration tests.
BoardPackDetail textsPack()
{
    BoardPackDetail pack;
    pack.id = QStringLiteral("bp-1");
    pack.status = QStringLiteral("draft");
    // The second title is longer than 30 characters on purpose, so that groupingAndTargets can see
    // where it is cut.
    pack.items = {BoardItem{QStringLiteral("i1"), std::nullopt, QStringLiteral("Minutes"), std::nullopt, std::nullopt},
                  BoardItem{QStringLiteral("i2"), std::nullopt, QStringLiteral("A title well over thirty characters long, cut"),
                            std::nullopt, std::nullopt},
                  BoardItem{QStringLiteral("i3"), std::nullopt, QStringLiteral("Audit"), std::nullopt, std::nullopt}};
    auto doc = [](const char* id, std::optional<QString> item) {
        BoardDoc d;
        d.id = QString::fromLatin1(id);
        d.itemId = std::move(item);
        d.name = d.id + QStringLiteral(".pdf");
        d.mime = QStringLiteral("application/pdf");
        // 2048 bytes is exactly 2 KB, the size that opens each line expected by paperDetails.
        d.size = 2048;
        return d;
    };
    pack.documents = {doc("d1", QStringLiteral("i1")), doc("d2", std::nullopt), doc("d3", QStringLiteral("gone")),
                      doc("d4", QStringLiteral("i3"))};
    // Both readers opened d1 and neither opened d2. That gives paperDetails its "read by 2" for
    // document 0 and "read by 0" for document 1.
    pack.readers = QList<BoardReader>{{QStringLiteral("Ada"), {QStringLiteral("d1"), QStringLiteral("d4")}, QString()},
                                      {QStringLiteral("Tunde"), {QStringLiteral("d1")}, QString()}};
    return pack;
}

// Builds one comment. With the defaults it is an unresolved root on the pack as a whole; a
// document id ties it to a paper, and a parent id makes it a reply.
BoardComment comment(const char* id, const char* kind, std::optional<QString> doc = std::nullopt,
                     std::optional<QString> parent = std::nullopt, bool resolved = false)
{
    BoardComment c;
    c.id = QString::fromLatin1(id);
    c.authorKind = QString::fromLatin1(kind);
    // The author follows from the kind, so each member comment is by "Ada". A reply of kind
    // "member" therefore tests the kind of its author, not a difference in names.
    c.author = c.authorKind == QLatin1String("secretary") ? QStringLiteral("Secretary") : QStringLiteral("Ada");
    c.documentId = std::move(doc);
    c.parentId = std::move(parent);
    c.resolved = resolved;
    return c;
}

// Reduces comments to their ids in the same order, so a comparison checks both selection and
// sequence and a failure is readable.
QList<QString> idsOf(const QList<BoardComment>& comments)
{
    QList<QString> ids;
    for (const BoardComment& c : comments)
        ids << c.id;
    return ids;
}
} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to fill the table. The test then runs once per row, so packs built
// inside it start fresh each time. QFETCH finds a column by its name and needs the exact type
// given to addColumn, so the two must be changed together.
class BoardPackTextsTest : public QObject {
    Q_OBJECT
private slots:
    // The table column picks the function to call. The three treat an unknown key differently: a
    // purpose gives no label, an RSVP falls back to "No reply", and a resolution kind is shown as
    // stored.
    void labels_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("decision") << "purpose" << "decision" << "For decision";
        QTest::newRow("discussion") << "purpose" << "discussion" << "For discussion";
        QTest::newRow("noting") << "purpose" << "noting" << "For noting";
        // Keys match by exact case, so "Decision" is not "decision" and yields no label.
        QTest::newRow("capitalised purpose has none") << "purpose" << "Decision" << "";
        QTest::newRow("in person") << "rsvp" << "in_person" << "In person";
        QTest::newRow("online") << "rsvp" << "online" << "Online";
        QTest::newRow("apologies") << "rsvp" << "apologies" << "Apologies";
        QTest::newRow("unknown rsvp") << "rsvp" << "maybe" << "No reply";
        QTest::newRow("ordinary") << "kind" << "ordinary" << "Ordinary resolution";
        QTest::newRow("special") << "kind" << "special" << "Special resolution";
        QTest::newRow("written") << "kind" << "written" << "Written resolution";
        QTest::newRow("unknown kind as stored") << "kind" << "unanimous" << "unanimous";
    }
    void labels()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, label);
        // purposeLabel returns an optional. An absent label is turned into an empty string here,
        // which is what the empty cell in the table stands for.
        if (table == QLatin1String("purpose"))
            QCOMPARE(purposeLabel(key).value_or(QString()), label);
        else if (table == QLatin1String("rsvp"))
            QCOMPARE(rsvpLabel(key), label);
        else
            QCOMPARE(resolutionKindLabel(key), label);
    }

    void kindTags_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<PaperKind>("kind");
        QTest::newRow("pdf") << "application/pdf"
                             << "PDF" << PaperKind::pdf;
        QTest::newRow("word") << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                              << "DOC" << PaperKind::document;
        QTest::newRow("sheet") << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
                               << "XLS" << PaperKind::sheet;
        QTest::newRow("excel") << "application/vnd.ms-excel"
                               << "XLS" << PaperKind::sheet;
        QTest::newRow("slides") << "application/vnd.openxmlformats-officedocument.presentationml.presentation"
                                << "PPT" << PaperKind::slides;
        QTest::newRow("image") << "image/png"
                               << "IMG" << PaperKind::image;
        QTest::newRow("text") << "text/plain"
                              << "TXT" << PaperKind::text;
        // An empty type is not an error: it takes the same TXT fallback as a type that is not
        // recognised.
        QTest::newRow("empty") << ""
                               << "TXT" << PaperKind::text;
        QTest::newRow("capitals are not pdf") << "APPLICATION/PDF"
                                              << "TXT" << PaperKind::text;
    }
    void kindTags()
    {
        QFETCH(QString, mime);
        QFETCH(QString, tag);
        QFETCH(PaperKind, kind);
        // Tag and kind are compared together as one KindTag. The outer parentheses are needed
        // because the preprocessor would otherwise split the braces at the comma into two macro
        // arguments.
        QCOMPARE(fileKindTag(mime), (KindTag{tag, kind}));
    }

    // Sizes are rounded to whole KB with a floor of 1 KB, and switch to MB with one decimal only
    // above 1048576 bytes. So 511 bytes, just under half a KB, still shows 1 KB, and 1536 / 1024 =
    // 1.5 rounds up to 2 KB.
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "1 KB";
        QTest::newRow("511") << qint64(511) << "1 KB";
        QTest::newRow("half up") << qint64(1536) << "2 KB";
        // The boundary belongs to KB: exactly 1048576 bytes reads 1024 KB, and one byte more reads
        // 1.0 MB.
        QTest::newRow("one mebibyte") << qint64(1048576) << "1024 KB";
        QTest::newRow("just over") << qint64(1048577) << "1.0 MB";
        // 5033165 / 1048576 is 4.8 to within a byte, which pins the divisor to 1024 * 1024;
        // dividing by a million would give 5.0.
        QTest::newRow("4.8 MB") << qint64(5033165) << "4.8 MB";
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(fileSizeText(bytes), text);
    }

    // Minutes and hours are rounded to the nearest, not cut off. 29 s rounds to 0 minutes and
    // reads "just now", while 30 s rounds to 1. 59 min 30 s rounds to 60 minutes and so moves on
    // to "1 h ago".
    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("29 s") << qint64(29) << "just now";
        // A negative age is a stamp ahead of now, here by ten minutes. It reads "just now" instead
        // of a negative count.
        QTest::newRow("future") << qint64(-600) << "just now";
        QTest::newRow("30 s") << qint64(30) << "1 min ago";
        QTest::newRow("59 m 29 s") << qint64(59 * 60 + 29) << "59 min ago";
        QTest::newRow("59 m 30 s") << qint64(59 * 60 + 30) << "1 h ago";
        // Just under a day rounds up to 24 hours and keeps the hour wording; from a full 24 hours
        // on, the date is shown instead.
        QTest::newRow("23 h 59 m") << qint64(23 * 3600 + 59 * 60) << "24 h ago";
        QTest::newRow("24 h") << qint64(24 * 3600) << "4 Mar";
    }
    void relativeTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // A fixed noon on 5 March, so that 24 hours earlier falls on 4 March, the date expected by
        // the last row.
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        const QString stamp = now.addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(relativeTimeText(stamp, now, QTimeZone::utc()), text);
        // Text that does not parse as a time gives an empty string. This does not depend on the
        // row and is simply repeated with each one.
        QCOMPARE(relativeTimeText(QStringLiteral("yesterday"), now, QTimeZone::utc()), QString());
    }

    // Date and venue are each optional and joined by a middle dot only when both are present. An
    // unreadable date counts as absent, and "No date yet" appears only when there is no venue to
    // show either.
    void dateVenueLines_data()
    {
        QTest::addColumn<QString>("meetingAt");
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "2026-11-20T09:30:00Z"
                              << "Lagos"
                              << "UTC"
                              << "Fri, 20 November 2026 at 09:30 \u00B7 Lagos";
        QTest::newRow("venue only") << ""
                                    << "Lagos"
                                    << "UTC"
                                    << "Lagos";
        QTest::newRow("unreadable date") << "soon"
                                         << "Lagos"
                                         << "UTC"
                                         << "Lagos";
        // A stored time without a zone names no definite instant, so only its day is used: 09:30
        // is dropped and midnight shown.
        QTest::newRow("zone-less day at midnight") << "2026-11-20T09:30:00"
                                                   << ""
                                                   << "UTC"
                                                   << "Fri, 20 November 2026 at 00:00";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "UTC"
                                 << "No date yet";
        // The clock's zone, not the device's: just after midnight in London is still the evening before in New York.
        QTest::newRow("evening before, west") << "2026-11-20T00:30:00Z"
                                              << ""
                                              << "America/New_York"
                                              << "Thu, 19 November 2026 at 19:30";
        QTest::newRow("morning after, east") << "2026-11-20T22:30:00Z"
                                             << ""
                                             << "Africa/Lagos"
                                             << "Fri, 20 November 2026 at 23:30";
        // A bare date is midnight in the given zone, not in UTC. Read as UTC midnight it would
        // show 13:00 here, since Auckland is at UTC+13 in November.
        QTest::newRow("midnight of the clock's day") << "2026-11-20"
                                                     << ""
                                                     << "Pacific/Auckland"
                                                     << "Fri, 20 November 2026 at 00:00";
    }
    void dateVenueLines()
    {
        QFETCH(QString, meetingAt);
        QFETCH(QString, venue);
        QFETCH(QString, zone);
        QFETCH(QString, line);
        BoardPackDetail pack;
        // An empty cell means the field is left unset, so these rows test an absent value and not
        // an empty string.
        if (!meetingAt.isEmpty())
            pack.meetingAt = meetingAt;
        if (!venue.isEmpty())
            pack.venue = venue;
        // QTimeZone takes its IANA id as a QByteArray, hence the conversion from the text column.
        QCOMPARE(dateVenueLine(pack, QTimeZone(zone.toLatin1())), line);
    }

    // The title is the user's: a "/" once made the save panel offer a path into another folder.
    void boardBookNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Q3 board meeting" << "Q3 board meeting - Board book.pdf";
        // Slashes are removed and not replaced, and dots stay. Without a separator the ".." parts
        // are ordinary characters in a single file name.
        QTest::newRow("slashes") << "Q3/Q4 ../../etc" << "Q3Q4 ....etc - Board book.pdf";
        // Control characters also vanish without a space in their place, so "Board" and "meeting"
        // run together.
        QTest::newRow("control characters") << "Board\nmeeting\t" << "Boardmeeting - Board book.pdf";
    }
    void boardBookNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(boardBookFileName(title), name);
        // U+00E9 takes two bytes in UTF-8, so this title alone is 800 bytes. The limit checked is
        // 255 bytes, the usual cap for one file name, and a cut that counted characters could
        // exceed it. The ending must survive the cut, so room for it has to be kept.
        const QString longName = boardBookFileName(QString(400, QChar(0x00E9)));
        QVERIFY(longName.toUtf8().size() <= 255);
        QVERIFY(longName.endsWith(QStringLiteral(".pdf")));
        QVERIFY(!longName.contains(QLatin1Char('/')));
    }

    void groupingAndTargets()
    {
        const BoardPackDetail pack = textsPack();
        // No item, and an item that is not in the pack, both count as without an item.
        QList<QString> loose;
        for (const BoardDoc& doc : papersWithoutItem(pack))
            loose << doc.id;
        // Papers come back in pack order: d2 for having no item, d3 because "gone" matches none.
        QCOMPARE(loose, (QList<QString>{"d2", "d3"}));
        QCOMPARE(papersOfItem(pack, "i1").size(), 1);

        // d1 is already on i1, so that item is not offered. The numbers are positions in the whole
        // agenda, which is why the list starts at 2, and the title is cut to its first 30
        // characters, ending in "chara".
        QCOMPARE(moveTargets(pack, pack.documents.at(0)),
                 (QList<MoveTarget>{{"i2", "Move to 2. A title well over thirty chara"}, {"i3", "Move to 3. Audit"}}));
        // d3 points at an item that does not exist, so no item is its current one and all three
        // are offered.
        QCOMPARE(moveTargets(pack, pack.documents.at(2)).size(), 3);
    }

    // The doc column is an index into the documents of textsPack. Version 1 is not mentioned,
    // later versions are, and the reader count appears once the pack is published, even when it is
    // 0.
    void paperDetails_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("doc");
        QTest::addColumn<QString>("line");
        QTest::newRow("draft, first version") << "draft" << 1 << 0 << "2 KB";
        QTest::newRow("draft, third version") << "draft" << 3 << 0 << "2 KB \u00B7 version 3";
        QTest::newRow("published, read twice") << "published" << 0 << 0 << "2 KB \u00B7 read by 2";
        QTest::newRow("published, unread") << "published" << 2 << 1 << "2 KB \u00B7 version 2 \u00B7 read by 0";
    }
    void paperDetails()
    {
        QFETCH(QString, status);
        QFETCH(int, version);
        QFETCH(int, doc);
        QFETCH(QString, line);
        BoardPackDetail pack = textsPack();
        pack.status = status;
        BoardDoc paper = pack.documents.at(doc);
        // A version of 0 in the table means the field is left unset, so the "read twice" row also
        // shows that a missing version adds no text.
        if (version > 0)
            paper.version = version;
        QCOMPARE(paperDetailsLine(pack, paper), line);
    }
    void questionsToAnswer()
    {
        BoardPackDetail pack = textsPack();
        // Each entry covers one reason for a question to count or not. The order matters too,
        // since the expected lists below follow it.
        pack.comments = {comment("q1", "member", "d1"),                   // unanswered
                         comment("q2", "member", "d1"),                   // answered by another director only
                         comment("r2", "member", "d1", "q2"),
                         comment("q3", "member", std::nullopt),           // answered by the secretary on another paper
                         comment("r3", "secretary", "d4", "q3"),
                         comment("q4", "member", "d4", std::nullopt, true), // resolved
                         comment("n1", "secretary", std::nullopt),        // a note
                         comment("q5", "member", "gone")};                // on a paper no longer there: still counts
        // A question is a member's root comment. It stays open until it is resolved or gets a
        // reply from the secretary, whichever paper that reply is on. So r2, written by a member,
        // leaves q2 open, while r3 settles q3 from another paper.
        QCOMPARE(idsOf(unansweredQuestions(pack)), (QList<QString>{"q1", "q2", "q5"}));

        const QList<CommentGroup> groups = commentGroups(pack);
        QList<QString> labels;
        for (const CommentGroup& group : groups)
            labels << group.label;
        // General comes last; the removed paper's comments show nowhere; d4 has only a reply to a root elsewhere
        // and q4.
        QCOMPARE(labels, (QList<QString>{"d1.pdf", "d4.pdf", "General"}));
        // Papers without comments, such as d2, get no group at all. Within a group only roots are
        // listed, so r2 appears under its parent instead.
        QCOMPARE(idsOf(groups.at(0).roots), (QList<QString>{"q1", "q2"}));
        // The two lists run in parallel: replies.at(i) belongs to roots.at(i). Index 1 is q2, so
        // its reply r2 is found there.
        QCOMPARE(idsOf(groups.at(0).replies.at(1)), QList<QString>{"r2"});
        // r3 is on d4 but its parent q3 is not, so it is neither a root nor a reply in this group.
        // The resolved q4 is still listed: resolving takes it out of the unanswered count, not out
        // of the conversation.
        QCOMPARE(idsOf(groups.at(1).roots), QList<QString>{"q4"});
        // Comments without a document are gathered here, questions and the secretary's notes
        // alike.
        QCOMPARE(idsOf(groups.at(2).roots), (QList<QString>{"q3", "n1"}));
        QVERIFY(groups.at(2).replies.at(0).isEmpty()); // the secretary's reply is on another paper
    }

    // Items and papers say how many of the fixture's entries to keep. A finished step changes its
    // wording as well as its flag, for example from "Upload the papers" to "4 papers uploaded".
    // The pack stays a draft throughout, so the publishing step is not done in any row.
    void checklist_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("papers");
        QTest::addColumn<int>("portal"); // -1 none, 0 off, 1 on
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("done");
        QTest::newRow("new pack") << 0 << 0 << -1
                                  << QStringList{"Add the agenda", "Upload the papers", "Set up the board portal (Board tab)",
                                                 "Publish to the board"}
                                  << QList<bool>{false, false, false, false};
        // A portal that is off gives the same unfinished step as one with no setting. A count of
        // one takes the singular.
        QTest::newRow("singulars, portal off") << 1 << 1 << 0
                                  << QStringList{"Agenda \u2014 1 item", "1 paper uploaded",
                                                 "Set up the board portal (Board tab)", "Publish to the board"}
                                  << QList<bool>{true, true, false, false};
        QTest::newRow("plurals, portal on") << 3 << 4 << 1
                                  << QStringList{"Agenda \u2014 3 items", "4 papers uploaded", "Board portal is on",
                                                 "Publish to the board"}
                                  << QList<bool>{true, true, true, false};
    }
    void checklist()
    {
        QFETCH(int, items);
        QFETCH(int, papers);
        QFETCH(int, portal);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, done);
        BoardPackDetail pack = textsPack();
        // mid(0, n) keeps the first n entries, and n = 0 gives an empty list. The row with 3 items
        // and 4 papers therefore uses the whole fixture.
        pack.items = pack.items.mid(0, items);
        pack.documents = pack.documents.mid(0, papers);
        // Turns the column's three values into an optional bool: -1 becomes no value, 0 false and
        // 1 true.
        const QList<Step> steps = checklistSteps(pack, portal < 0 ? std::nullopt : std::optional<bool>(portal == 1));
        QStringList gotTexts;
        QList<bool> gotDone;
        for (const Step& step : steps) {
            gotTexts << step.text;
            gotDone << step.done;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotDone, done);
    }

    // One fixed set of readers, answers, resolutions, actions and comments is counted with and
    // without a board list. Only the first two tiles depend on the board; the other three are the
    // same in both rows.
    void tiles_data()
    {
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<QStringList>("tiles"); // "value|caption|flagged" per tile
        // Ada and Tunde are the board members among the readers, giving 2 of 5; Outsider is not
        // counted. Chidi and Sade have sent no answer, hence "2 not replied", while Tunde's
        // apologies do count as a reply.
        QTest::newRow("board of five") << QStringList{"Ada", "Tunde", "Grace", "Chidi", "Sade"}
                                       << QStringList{"2 of 5|opened the papers|0", "3 of 5|2 not replied|0",
                                                      "2|open \u00B7 2 passed|0", "1|need a reply|1", "2|open|0"};
        // Without a board there is no total to measure against, so distinct readers are counted:
        // "ada" and "Ada" are one person, which makes 3 of the four entries.
        QTest::newRow("no board") << QStringList{}
                                  << QStringList{"3|opened the papers|0", "3|all replied|0", "2|open \u00B7 2 passed|0",
                                                 "1|need a reply|1", "2|open|0"};
    }
    void tiles()
    {
        QFETCH(QStringList, board);
        QFETCH(QStringList, tiles);
        BoardPackDetail pack = textsPack();
        pack.status = QStringLiteral("published");
        pack.board = QList<QString>(board.begin(), board.end());
        // The differing letter case, the repeated Ada and the name from outside the board are
        // deliberate: each would change the first tile if names were compared exactly or entries
        // merely counted.
        pack.readers = QList<BoardReader>{{"ada", {}, {}}, {"TUNDE", {}, {}}, {"Outsider", {}, {}}, {"Ada", {}, {}}};
        pack.rsvps = QList<BoardRsvp>{{"Ada", "in_person"}, {"Tunde", "apologies"}, {"Guest", "online"},
                                      {"Grace", "online"}};
        auto resolution = [](const char* status, std::optional<QString> outcome) {
            BoardResolution r;
            r.status = QString::fromLatin1(status);
            r.outcome = std::move(outcome);
            return r;
        };
        // The third resolution is open and already has the outcome "passed". It counts on both
        // sides of the tile, giving 2 open and 2 passed.
        pack.resolutions = QList<BoardResolution>{resolution("open", std::nullopt), resolution("closed", "passed"),
                                                  resolution("open", "passed"), resolution("closed", "failed")};
        auto action = [](const char* status) {
            BoardAction a;
            a.status = QString::fromLatin1(status);
            return a;
        };
        // Any status but "done" is open: "in_progress" once went uncounted.
        pack.actions = QList<BoardAction>{action("open"), action("in_progress"), action("done")};
        // One unanswered question makes the fourth tile read 1 and raises its flag, the only one
        // set in the table.
        pack.comments = {comment("q1", "member", "d1")};
        QStringList got;
        // Flattens a tile into the "value|caption|flagged" form of the table, so a whole strip is
        // compared as one list, order included.
        for (const Tile& tile : statusTiles(pack))
            got << tile.value + QLatin1Char('|') + tile.caption + QLatin1Char('|') + (tile.flagged ? "1" : "0");
        QCOMPARE(got, tiles);
    }

    void readReceipts()
    {
        BoardPackDetail pack = textsPack();
        pack.board = QList<QString>{"Ada", "Grace", "Grace", "Tunde"};
        pack.readers = QList<BoardReader>{{"ada", {"d1", "d2", "d3", "d4", "d5"}, "2026-03-04T10:00:00Z"},
                                          {"T. Bello", {"d1"}, "unknown"}};
        // Board order and repeated names are kept, so Grace appears twice. "ada" matches Ada
        // regardless of case, but "T. Bello" is not taken to be Tunde, who stays on the list.
        QCOMPARE(notOpenedYet(pack), (QList<QString>{"Grace", "Grace", "Tunde"}));
        // The first number is the count of ids in the reader's own list and the second the papers
        // now in the pack. They are not matched against each other, so 5 of 4 is possible.
        QCOMPARE(readerLine(pack, pack.readers->at(0), QTimeZone::utc()), QStringLiteral("5 of 4 papers \u00B7 4 Mar"));
        // "unknown" cannot be read as a time, so nothing follows the separator; the separator
        // itself stays.
        QCOMPARE(readerLine(pack, pack.readers->at(1), QTimeZone::utc()), QStringLiteral("1 of 4 papers \u00B7 "));
    }
    // The remainder is the board size less the total: 5 - 3 = 2. It is worded "yet to vote" while
    // open and "did not vote" once closed, and left out when it is zero or when there is no board.
    // A draft shows no tally at all.
    void resolutionTexts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("tally");
        QTest::newRow("open, two yet to vote") << "open" << 3 << 5 << "2 for \u00B7 1 against \u00B7 0 abstain \u00B7 2 of 5 yet to vote";
        QTest::newRow("closed, two did not vote") << "closed" << 3 << 5 << "2 for \u00B7 1 against \u00B7 0 abstain \u00B7 2 of 5 did not vote";
        QTest::newRow("everyone voted") << "open" << 5 << 5 << "2 for \u00B7 1 against \u00B7 0 abstain";
        QTest::newRow("no board") << "closed" << 3 << 0 << "2 for \u00B7 1 against \u00B7 0 abstain";
        QTest::newRow("draft shows none") << "draft" << 3 << 5 << "";
    }
    void resolutionTexts()
    {
        QFETCH(QString, status);
        QFETCH(int, total);
        QFETCH(int, board);
        QFETCH(QString, tally);
        BoardResolution r;
        r.status = status;
        // The values are for, against, abstain and total. The total is given separately from the
        // other three, so the "everyone voted" row has 5 votes in total although 2 + 1 + 0 is 3.
        r.tally = BoardTally{2, 1, 0, total};
        QCOMPARE(tallyLine(r, board), tally);
        r.votes = QList<BoardVote>{{"Ada", "for", true}, {"Tunde", "against", false}};
        QCOMPARE(votesLine(r), QStringLiteral("Ada: for (signed) \u00B7 Tunde: against"));
        // Text that already begins with "Resolved", in whatever case used here, is kept as
        // written; other text gets "RESOLVED that" in front, with its own capitals untouched.
        QCOMPARE(resolutionText(QStringLiteral("Resolved: the budget")), QStringLiteral("Resolved: the budget"));
        QCOMPARE(resolutionText(QStringLiteral("the Budget be approved")), QStringLiteral("RESOLVED that the Budget be approved"));
    }

    // The status decides first: an open resolution reads "Voting open" even with an outcome
    // stored. Once closed, only "passed" gives "Passed"; a missing outcome counts as not passed.
    void resolutionChips_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("chip");
        QTest::newRow("draft") << "draft" << "" << "Draft";
        QTest::newRow("open") << "open" << "passed" << "Voting open";
        QTest::newRow("closed, passed") << "closed" << "passed" << "Passed";
        QTest::newRow("closed, no outcome") << "closed" << "" << "Not passed";
        QTest::newRow("closed, failed") << "closed" << "failed" << "Not passed";
    }
    void resolutionChips()
    {
        QFETCH(QString, status);
        QFETCH(QString, outcome);
        QFETCH(QString, chip);
        BoardResolution r;
        r.status = status;
        if (!outcome.isEmpty())
            r.outcome = outcome;
        QCOMPARE(resolutionChip(r), chip);
    }

    // The day was once read from the stored UTC text's first ten characters, so west of UTC every save moved it a
    // day on. It is a day in the clock's zone, not the device's (UTC here).
    void closingDayStaysPut_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stored");
        // Names in the Etc area carry the reverse sign, so Etc/GMT-1 is one hour ahead of UTC. The
        // closing instant is 23:59 on the chosen day in the zone, which is 22:59 UTC here.
        QTest::newRow("UTC+1") << QByteArray("Etc/GMT-1") << "2027-06-30T22:59:00Z";
        // West of UTC the instant falls on the next UTC date: 23:59 on 30 June plus five hours is
        // 04:59 on 1 July. Reading the day back must still give 30 June.
        QTest::newRow("UTC-5") << QByteArray("Etc/GMT+5") << "2027-07-01T04:59:00Z";
        QTest::newRow("Lagos") << QByteArray("Africa/Lagos") << "2027-06-30T22:59:00Z";
        QTest::newRow("UTC+13") << QByteArray("Pacific/Tongatapu") << "2027-06-30T10:59:00Z";
    }
    void closingDayStaysPut()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stored);
        const QTimeZone clockZone(zone);
        // A zone id missing from the system's time zone data gives an invalid QTimeZone. Stopping
        // here names that cause instead of reporting a wrong date further on.
        QVERIFY(clockZone.isValid());
        QCOMPARE(closingInstant(QStringLiteral("2027-06-30"), clockZone), std::optional<QString>(stored));
        QCOMPARE(closingDay(stored, clockZone), QStringLiteral("2027-06-30"));
        // Edited and saved again, unchanged.
        QCOMPARE(closingInstant(closingDay(stored, clockZone), clockZone), std::optional<QString>(stored));
        // No day means no closing instant, and no instant reads back as an empty day, so an unset
        // deadline also survives the round trip.
        QCOMPARE(closingInstant(QString(), clockZone), std::nullopt);
        QCOMPARE(closingDay(std::nullopt, clockZone), QString());
    }

    // An instant set by someone elsewhere is read on the clock's day: noon UTC on 30 June is 1 July at UTC+13.
    void closingDayIsTheClocksDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("day");
        QTest::newRow("UTC") << QByteArray("UTC") << "2027-06-30T12:00:00Z"
                             << "2027-06-30";
        QTest::newRow("UTC+13") << QByteArray("Pacific/Tongatapu") << "2027-06-30T12:00:00Z"
                                << "2027-07-01";
        QTest::newRow("UTC-11") << QByteArray("Pacific/Pago_Pago") << "2027-06-30T12:00:00Z"
                                << "2027-06-30";
        // 00:30 UTC less eleven hours is 13:30 on the day before, so the day moves back to 29
        // June.
        QTest::newRow("UTC-11, past midnight UTC") << QByteArray("Pacific/Pago_Pago") << "2027-06-30T00:30:00Z"
                                                   << "2027-06-29";
    }
    void closingDayIsTheClocksDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stored);
        QFETCH(QString, day);
        QCOMPARE(closingDay(stored, QTimeZone(zone)), day);
    }

    // Parts that are present are joined by a middle dot in the order owner, due, done by. Absent,
    // empty and unreadable parts are dropped together with their separator.
    void actionDetails_data()
    {
        QTest::addColumn<QString>("owner");   // "-" absent
        QTest::addColumn<QString>("dueOn");   // "-" absent
        QTest::addColumn<QString>("doneBy");  // "-" absent
        QTest::addColumn<QString>("line");
        QTest::newRow("owner and due") << "Ada Obi" << "2026-03-09" << "-" << "Ada Obi \u00B7 due 9 Mar 2026";
        QTest::newRow("all three") << "Ada Obi" << "2026-03-09" << "Tunde" << "Ada Obi \u00B7 due 9 Mar 2026 \u00B7 done by Tunde";
        QTest::newRow("due as an instant") << "-" << "2026-03-09T10:00:00Z" << "-" << "due 9 Mar 2026";
        QTest::newRow("unreadable due left out") << "Ada Obi" << "soon" << "-" << "Ada Obi";
        QTest::newRow("done by only") << "-" << "-" << "Grace" << "done by Grace";
        QTest::newRow("nothing") << "-" << "-" << "-" << "";
        QTest::newRow("empty owner") << "" << "-" << "-" << "";
    }
    void actionDetails()
    {
        QFETCH(QString, owner);
        QFETCH(QString, dueOn);
        QFETCH(QString, doneBy);
        QFETCH(QString, line);
        // A zone west of UTC shows that a bare due date is not shifted: taken as UTC midnight, 9
        // March would become 19:00 on 8 March. The row with an instant, 10:00 UTC, is 05:00 on the
        // 9th and keeps its day.
        const QTimeZone zone("Etc/GMT+5");
        // Maps "-" to no value and passes other text through, so the table can tell an absent
        // owner from an empty one.
        const auto given = [](const QString& text) { return text == QLatin1String("-") ? std::nullopt : std::optional(text); };
        BoardAction action;
        action.owner = given(owner);
        action.dueOn = given(dueOn);
        action.doneBy = given(doneBy);
        QCOMPARE(actionDetailLine(action, zone), line);
    }

    // Done only when the status says "done": the card's boxes and the strip's count agree on every other status.
    void openActions_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("open");
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("open and done") << QStringList{"open", "done"} << 1;
        // The match is exact, so "Done" with a capital and an empty status both count as open;
        // with "in_progress" that makes 3.
        QTest::newRow("other statuses") << QStringList{"in_progress", "", "Done", "done"} << 3;
    }
    void openActions()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, open);
        BoardPackDetail pack = textsPack();
        pack.status = QStringLiteral("published");
        QList<BoardAction> actions;
        int unticked = 0;
        for (const QString& status : statuses) {
            BoardAction action;
            action.status = status;
            actions << action;
            // The negated bool adds 1 for each action that is not done, giving a count made
            // independently of openActionCount.
            unticked += !actionDone(action);
        }
        pack.actions = actions;
        QCOMPARE(openActionCount(pack), open);
        QCOMPARE(unticked, open);
        // Relies on the open actions tile being the last in the strip; a tile added after it would
        // make this read the wrong one.
        QCOMPARE(statusTiles(pack).last().value, QString::number(open));
    }

    void attendance_data()
    {
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<QStringList>("rsvps"); // "name|status"
        QTest::addColumn<QStringList>("noReply");
        QTest::addColumn<int>("attending");
        QTest::newRow("nobody") << QStringList{} << QStringList{} << QStringList{} << 0;
        QTest::newRow("no answers yet") << QStringList{"Ada", "Tunde"} << QStringList{} << QStringList{"Ada", "Tunde"} << 0;
        QTest::newRow("letter case aside") << QStringList{"Ada Obi", "Tunde"} << QStringList{"ada obi|online"}
                                           << QStringList{"Tunde"} << 1;
        QTest::newRow("apologies do not attend") << QStringList{"Ada", "Tunde"}
                                                 << QStringList{"Ada|in_person", "Tunde|apologies"} << QStringList{} << 1;
        QTest::newRow("all apologies") << QStringList{"Ada"} << QStringList{"Ada|apologies"} << QStringList{} << 0;
        // Only "apologies" keeps an answer out of the count. An unknown status attends, and so
        // does someone who is not on the board.
        QTest::newRow("unknown status attends") << QStringList{} << QStringList{"Guest|maybe"} << QStringList{} << 1;
        // Names are compared ignoring case but without trimming. "Ada " with a trailing space is
        // not Ada, so she is still listed as not having replied, while the answer itself counts as
        // one attending.
        QTest::newRow("whole names only") << QStringList{"Ada"} << QStringList{"Ada |online"} << QStringList{"Ada"} << 1;
    }
    void attendance()
    {
        QFETCH(QStringList, board);
        QFETCH(QStringList, rsvps);
        QFETCH(QStringList, noReply);
        QFETCH(int, attending);
        BoardPackDetail pack = textsPack();
        pack.board = QList<QString>(board.begin(), board.end());
        QList<BoardRsvp> answers;
        // Splits "name|status" at the bar. Spaces are kept, which the row with the trailing space
        // depends on.
        for (const QString& rsvp : rsvps)
            answers << BoardRsvp{rsvp.section('|', 0, 0), rsvp.section('|', 1, 1)};
        pack.rsvps = answers;
        QCOMPARE(QStringList(noReplyNames(pack)), noReply);
        QCOMPARE(attendingCount(pack), attending);
    }

    // The number is the item's position in the agenda counted from 1, so i3 gives 3. The marker
    // begins with a space so that it can follow other text directly, and it is empty when the item
    // is absent or not found.
    void declarationMarkers_data()
    {
        QTest::addColumn<QString>("itemId"); // "-" absent
        QTest::addColumn<QString>("marker");
        QTest::newRow("third item") << "i3" << " (item 3)";
        QTest::newRow("first item") << "i1" << " (item 1)";
        QTest::newRow("no such item") << "gone" << "";
        QTest::newRow("no item") << "-" << "";
    }
    void declarationMarkers()
    {
        QFETCH(QString, itemId);
        QFETCH(QString, marker);
        BoardPackDetail pack = textsPack();
        BoardDeclaration declaration{QStringLiteral("dc-1"), itemId == QLatin1String("-") ? std::nullopt : std::optional(itemId),
                                     QStringLiteral("Ada"), QStringLiteral("Shareholder in the supplier")};
        QCOMPARE(declarationItemMarker(pack, declaration), marker);
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc code included in that same
// file, after the full class definition; without it the build fails at link time.
BOARDLYN_TEST(BoardPackTextsTest)
#include "BoardPackTextsTest.moc"
