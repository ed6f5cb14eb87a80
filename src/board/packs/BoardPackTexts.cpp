/*
 * Turns a board pack, as last received, into the words, counts and filtered lists that the pack's
 * views show. The functions keep no state: the pack, the time zone and, where needed, the present
 * moment come in as arguments, so the same input gives the same text. Small functions feed larger
 * ones: the status tiles are built from the lists of unread members, missing replies and
 * unanswered questions, and a paper's line from its size and read count. Optional lists that are
 * absent are read as empty. Names of people are matched in lower case, while ids and stored keys
 * are matched exactly.
 */
#include "board/packs/BoardPackTexts.h"

#include "net/DocumentRender.h"
#include "platform/DisplayDates.h"
#include "platform/Graphemes.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace boardpack {

std::optional<QString> purposeLabel(const std::optional<QString>& key)
{
    // An empty optional compares unequal to every key, so an item with no purpose falls through to
    // the last return without a separate test.
    if (key == QLatin1String("decision"))
        return QStringLiteral("For decision");
    if (key == QLatin1String("discussion"))
        return QStringLiteral("For discussion");
    if (key == QLatin1String("noting"))
        return QStringLiteral("For noting");
    return std::nullopt;
}

QString rsvpLabel(const std::optional<QString>& status)
{
    if (status == QLatin1String("in_person"))
        return QStringLiteral("In person");
    if (status == QLatin1String("online"))
        return QStringLiteral("Online");
    if (status == QLatin1String("apologies"))
        return QStringLiteral("Apologies");
    return QStringLiteral("No reply");
}

QString resolutionKindLabel(const QString& kind)
{
    if (kind == QLatin1String("ordinary"))
        return QStringLiteral("Ordinary resolution");
    if (kind == QLatin1String("special"))
        return QStringLiteral("Special resolution");
    if (kind == QLatin1String("written"))
        return QStringLiteral("Written resolution");
    // A kind not known here is shown as stored rather than hidden, unlike a purpose, which gets no
    // label.
    return kind;
}

KindTag fileKindTag(const QString& mime)
{
    if (mime.contains(QLatin1String("pdf")))
        return {QStringLiteral("PDF"), PaperKind::pdf};
    if (mime.contains(QLatin1String("word")))
        return {QStringLiteral("DOC"), PaperKind::document};
    // Both words are needed: the newer spreadsheet type contains "sheet", while
    // "application/vnd.ms-excel" contains only "excel".
    if (mime.contains(QLatin1String("sheet")) || mime.contains(QLatin1String("excel")))
        return {QStringLiteral("XLS"), PaperKind::sheet};
    if (mime.contains(QLatin1String("presentation")))
        return {QStringLiteral("PPT"), PaperKind::slides};
    if (mime.startsWith(QLatin1String("image/")))
        return {QStringLiteral("IMG"), PaperKind::image};
    return {QStringLiteral("TXT"), PaperKind::text};
}

QString fileSizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // The limit itself still reads in kilobytes: 1048576 bytes give "1024 KB" and one byte more
    // gives "1.0 MB". Below it the quotient is rounded, so 1536 bytes are 1.5 and read "2 KB", and
    // the floor of 1 makes an empty file "1 KB".
    if (bytes <= mebibyte)
        return QString::number(std::max<qint64>(qint64(std::round(double(bytes) / 1024.0)), 1)) + QStringLiteral(" KB");
    return QString::asprintf("%.1f MB", double(bytes) / 1024.0 / 1024.0);
}

QString relativeTimeText(const QString& serverDate, const QDateTime& now, const QTimeZone& zone)
{
    const std::optional<QDateTime> date = readInstantOrDay(serverDate, zone);
    if (!date)
        return {};
    const double seconds = double(date->msecsTo(now)) / 1000.0;
    // Rounds to the nearest minute, halves upward: 29 seconds give 0 and read "just now", while 30
    // seconds give 1 and read "1 min ago".
    const qint64 minutes = qint64(std::round(seconds / 60.0));
    // A date later than `now` gives a negative count, so a server clock slightly ahead also reads
    // "just now".
    if (minutes <= 0)
        return QStringLiteral("just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min ago");
    // Hours are rounded from the already rounded minutes: 90 minutes read "2 h ago" and 1439 read
    // "24 h ago". From 1440 on the calendar day is shown instead.
    if (minutes < 1440)
        return QString::number(qint64(std::round(double(minutes) / 60.0))) + QStringLiteral(" h ago");
    return formatDisplayDate(*date, QStringLiteral("d MMM"), zone);
}

QString dateVenueLine(const BoardPackDetail& pack, const QTimeZone& zone)
{
    QStringList parts;
    // A missing or unreadable date adds no part, so the venue can stand alone without a stray
    // separator.
    if (const std::optional<QDateTime> date = readInstantOrDay(pack.meetingAt, zone))
        parts << formatDisplayDate(*date, QStringLiteral("EEE, d MMMM yyyy 'at' HH:mm"), zone);
    if (pack.venue && !pack.venue->isEmpty())
        parts << *pack.venue;
    return parts.isEmpty() ? QStringLiteral("No date yet") : parts.join(QStringLiteral(" \u00B7 "));
}

QString papersReadyText(const QString& title, const QString& link, const QString& code)
{
    return QStringLiteral("The board papers for ") + title + QStringLiteral(" are ready.\nOpen: ") + link
           + QStringLiteral("\nAccess code: ") + code;
}

QString boardBookFileName(const QString& title)
{
    // The suffix joins the title before the name is made, so the whole name passes through the
    // same conversion.
    return DocumentRender::fileNameFor(title + QStringLiteral(" - Board book"), QStringLiteral("pdf"));
}

bool isPublished(const BoardPackDetail& pack) { return pack.status == QLatin1String("published"); }

QList<BoardDoc> papersWithoutItem(const BoardPackDetail& pack)
{
    // Ids are gathered first so that a paper still pointing at an item the pack no longer has is
    // listed here. Such a paper would otherwise show under no item at all, since papersOfItem is
    // asked by item id.
    QSet<QString> items;
    for (const BoardItem& item : pack.items)
        items.insert(item.id);
    QList<BoardDoc> out;
    for (const BoardDoc& doc : pack.documents)
        if (!doc.itemId || !items.contains(*doc.itemId))
            out.append(doc);
    return out;
}

QList<BoardDoc> papersOfItem(const BoardPackDetail& pack, const QString& itemId)
{
    QList<BoardDoc> out;
    // A paper without an item id matches no `itemId`, not even an empty one, because an empty
    // optional differs from any string.
    for (const BoardDoc& doc : pack.documents)
        if (doc.itemId == itemId)
            out.append(doc);
    return out;
}

int readCount(const BoardPackDetail& pack, const QString& documentId)
{
    int count = 0;
    // Adds one per reader entry however often the paper is listed in it. The list value_or returns
    // is a temporary that the loop keeps alive until it ends.
    for (const BoardReader& reader : pack.readers.value_or(QList<BoardReader>{}))
        if (reader.documents.contains(documentId))
            ++count;
    return count;
}

QString paperDetailsLine(const BoardPackDetail& pack, const BoardDoc& paper)
{
    QString line = fileSizeText(paper.size);
    if (paper.version && *paper.version >= 2)
        line += QStringLiteral(" \u00B7 version ") + QString::number(*paper.version);
    // Before publishing the count is left out altogether, rather than shown as "read by 0".
    if (isPublished(pack))
        line += QStringLiteral(" \u00B7 read by ") + QString::number(readCount(pack, paper.id));
    return line;
}

QList<MoveTarget> moveTargets(const BoardPackDetail& pack, const BoardDoc& paper)
{
    QList<MoveTarget> out;
    for (qsizetype i = 0; i < pack.items.size(); ++i) {
        const BoardItem& item = pack.items.at(i);
        // The paper's own item is skipped but keeps its number, so labels match the agenda: for a
        // paper under item 2 of 3 the targets are numbered 1 and 3. A paper without an item is
        // offered every item.
        if (paper.itemId == item.id)
            continue;
        out.append({item.id, QStringLiteral("Move to ") + QString::number(i + 1) + QStringLiteral(". ")
                                 + Graphemes::left(item.title, 30)});
    }
    return out;
}

bool hasPdfPaper(const BoardPackDetail& pack)
{
    // Uses the same test as fileKindTag, so a paper counts here exactly when its badge reads
    // "PDF".
    return std::any_of(pack.documents.cbegin(), pack.documents.cend(),
                       [](const BoardDoc& doc) { return doc.mime.contains(QLatin1String("pdf")); });
}

} // namespace boardpack

namespace boardpack {

QList<BoardComment> unansweredQuestions(const BoardPackDetail& pack)
{
    // The answered roots are collected in a pass of their own, so a reply counts even when it
    // stands before its question in the list. Only a direct reply counts: one to another reply
    // records that reply's id, not the root's.
    QSet<QString> answered;
    for (const BoardComment& comment : pack.comments)
        if (comment.parentId && comment.authorKind == QLatin1String("secretary"))
            answered.insert(*comment.parentId);
    QList<BoardComment> out;
    for (const BoardComment& comment : pack.comments)
        if (!comment.parentId && comment.authorKind == QLatin1String("member") && !comment.resolved
            && !answered.contains(comment.id))
            out.append(comment);
    return out;
}

QList<CommentGroup> commentGroups(const BoardPackDetail& pack)
{
    QList<CommentGroup> groups;
    // Builds the group for one paper, or for the general comments when `key` is empty, as two
    // empty optionals compare equal. It scans the whole pack each time, which keeps roots and
    // replies in the pack's order.
    auto makeGroup = [&](const std::optional<QString>& key, const QString& label) {
        CommentGroup group{key, label, {}, {}};
        bool any = false;
        for (const BoardComment& comment : pack.comments) {
            if (comment.documentId != key)
                continue;
            // Set before replies are skipped, so a reply alone is enough to make the group; its
            // `roots` may then be empty.
            any = true;
            if (comment.parentId)
                continue;
            group.roots.append(comment);
            QList<BoardComment> replies;
            for (const BoardComment& reply : pack.comments)
                if (reply.documentId == key && reply.parentId == comment.id)
                    replies.append(reply);
            // Appended even when empty, so that `replies` at an index always belongs to the root
            // at the same index.
            group.replies.append(replies);
        }
        if (any)
            groups.append(group);
    };
    for (const BoardDoc& doc : pack.documents)
        makeGroup(doc.id, doc.name);
    makeGroup(std::nullopt, QStringLiteral("General"));
    return groups;
}

QList<QString> notOpenedYet(const BoardPackDetail& pack)
{
    QSet<QString> readers;
    // Names are the only link between readers and board members here, so both sides are put in
    // lower case before they are compared.
    for (const BoardReader& reader : pack.readers.value_or(QList<BoardReader>{}))
        readers.insert(reader.name.toLower());
    QList<QString> out;
    for (const QString& name : pack.board.value_or(QList<QString>{}))
        if (!readers.contains(name.toLower()))
            out.append(name);
    return out;
}

QString readerLine(const BoardPackDetail& pack, const BoardReader& reader, const QTimeZone& zone)
{
    const std::optional<QDateTime> at = readInstantOrDay(reader.lastAt, zone);
    return QString::number(reader.documents.size()) + QStringLiteral(" of ") + QString::number(pack.documents.size())
        + QStringLiteral(" papers \u00B7 ") + (at ? formatDisplayDate(*at, QStringLiteral("d MMM"), zone) : QString());
}

namespace {
QString packPlural(qsizetype n, const QString& word)
{
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}
} // namespace

QList<Step> checklistSteps(const BoardPackDetail& pack, const std::optional<bool>& portalEnabled)
{
    const bool items = !pack.items.isEmpty();
    const bool papers = !pack.documents.isEmpty();
    // A portal state that is not known yet counts as not set up, so the step stays open until the
    // portal is known to be on.
    const bool portal = portalEnabled.value_or(false);
    return {{items, items ? QStringLiteral("Agenda \u2014 ") + packPlural(pack.items.size(), QStringLiteral("item"))
                          : QStringLiteral("Add the agenda")},
            {papers, papers ? packPlural(pack.documents.size(), QStringLiteral("paper")) + QStringLiteral(" uploaded")
                            : QStringLiteral("Upload the papers")},
            {portal, portal ? QStringLiteral("Board portal is on") : QStringLiteral("Set up the board portal (Board tab)")},
            {false, QStringLiteral("Publish to the board")}};
}

bool actionDone(const BoardAction& action) { return action.status == QLatin1String("done"); }

qsizetype openActionCount(const BoardPackDetail& pack)
{
    qsizetype open = 0;
    // The bool adds 1 for an action that is not done and 0 for one that is.
    for (const BoardAction& action : pack.actions.value_or(QList<BoardAction>{}))
        open += !actionDone(action);
    return open;
}

QString actionDetailLine(const BoardAction& action, const QTimeZone& zone)
{
    QStringList parts;
    if (action.owner && !action.owner->isEmpty())
        parts << *action.owner;
    if (const std::optional<QDateTime> due = readInstantOrDay(action.dueOn, zone))
        parts << QStringLiteral("due ") + formatDisplayDate(*due, QStringLiteral("d MMM yyyy"), zone);
    if (action.doneBy && !action.doneBy->isEmpty())
        parts << QStringLiteral("done by ") + *action.doneBy;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QList<QString> noReplyNames(const BoardPackDetail& pack)
{
    QSet<QString> replied;
    // Any answer counts as a reply, apologies included; attendingCount is what leaves those out.
    for (const BoardRsvp& rsvp : pack.rsvps.value_or(QList<BoardRsvp>{}))
        replied.insert(rsvp.name.toLower());
    QList<QString> names;
    for (const QString& name : pack.board.value_or(QList<QString>{}))
        if (!replied.contains(name.toLower()))
            names << name;
    return names;
}

qsizetype attendingCount(const BoardPackDetail& pack)
{
    qsizetype attending = 0;
    for (const BoardRsvp& rsvp : pack.rsvps.value_or(QList<BoardRsvp>{}))
        attending += rsvp.status != QLatin1String("apologies");
    return attending;
}

QString declarationItemMarker(const BoardPackDetail& pack, const BoardDeclaration& declaration)
{
    // The marker begins with a space so it can follow other text directly, and the empty result
    // then adds nothing.
    if (!declaration.itemId)
        return {};
    for (qsizetype i = 0; i < pack.items.size(); ++i)
        if (pack.items.at(i).id == *declaration.itemId)
            return QStringLiteral(" (item ") + QString::number(i + 1) + QLatin1Char(')');
    return {};
}

QList<Tile> statusTiles(const BoardPackDetail& pack)
{
    const QList<QString> board = pack.board.value_or(QList<QString>{});
    // Without a board list there is no total to compare with, so the bare count is shown: "3"
    // instead of "3 of 5".
    const auto boardForm = [&](qsizetype n) {
        return board.isEmpty() ? QString::number(n) : QString::number(n) + QStringLiteral(" of ") + QString::number(board.size());
    };
    QSet<QString> readers;
    for (const BoardReader& reader : pack.readers.value_or(QList<BoardReader>{}))
        readers.insert(reader.name.toLower());
    // With a board, only its members count: 5 names of which 2 have not opened anything give 3,
    // and readers outside the board change nothing. Without one, distinct reader names are
    // counted, so "Ada" and "ada" are one.
    const qsizetype opened = board.isEmpty() ? readers.size() : board.size() - notOpenedYet(pack).size();

    const qsizetype attending = attendingCount(pack);
    const qsizetype notReplied = noReplyNames(pack).size();

    qsizetype openVotes = 0, passed = 0;
    for (const BoardResolution& resolution : pack.resolutions.value_or(QList<BoardResolution>{})) {
        // The two counts are independent: the first looks at the status, the second at the
        // outcome.
        openVotes += resolution.status == QLatin1String("open");
        passed += resolution.outcome == QLatin1String("passed");
    }
    const qsizetype questions = unansweredQuestions(pack).size();
    const qsizetype openActions = openActionCount(pack);

    return {{QStringLiteral("Read"), boardForm(opened), QStringLiteral("opened the papers"), false},
            {QStringLiteral("Attending"), boardForm(attending),
             notReplied > 0 ? QString::number(notReplied) + QStringLiteral(" not replied") : QStringLiteral("all replied"),
             false},
            {QStringLiteral("Votes"), QString::number(openVotes),
             QStringLiteral("open \u00B7 ") + QString::number(passed) + QStringLiteral(" passed"), false},
            {QStringLiteral("Questions"), QString::number(questions),
             questions > 0 ? QStringLiteral("need a reply") : QStringLiteral("all answered"), questions > 0},
            {QStringLiteral("Actions"), QString::number(openActions), QStringLiteral("open"), false}};
}

} // namespace boardpack

namespace boardpack {

QString resolutionText(const QString& text)
{
    // Only the start is tested, in any letter case, and the text keeps its own spelling: "Resolved
    // to pay" stays as it is, while "the accounts be approved" becomes "RESOLVED that the accounts
    // be approved".
    return text.toLower().startsWith(QLatin1String("resolved")) ? text : QStringLiteral("RESOLVED that ") + text;
}

QString tallyLine(const BoardResolution& resolution, qsizetype boardSize)
{
    if (!resolution.tally || resolution.status == QLatin1String("draft"))
        return {};
    const BoardTally& tally = *resolution.tally;
    QString line = QString::number(tally.forVotes) + QStringLiteral(" for \u00B7 ") + QString::number(tally.against)
                   + QStringLiteral(" against \u00B7 ") + QString::number(tally.abstain) + QStringLiteral(" abstain");
    // The remainder appears only while votes are missing: 3 votes on a board of 5 add "2 of 5". A
    // board size of 0, or at most the votes cast, adds nothing, so no negative number can show.
    if (tally.total < boardSize)
        line += QStringLiteral(" \u00B7 ") + QString::number(boardSize - tally.total) + QStringLiteral(" of ")
                + QString::number(boardSize)
                + (resolution.status == QLatin1String("closed") ? QStringLiteral(" did not vote") : QStringLiteral(" yet to vote"));
    return line;
}

QString votesLine(const BoardResolution& resolution)
{
    QStringList parts;
    for (const BoardVote& vote : resolution.votes.value_or(QList<BoardVote>{}))
        parts << vote.name + QStringLiteral(": ") + vote.choice + (vote.isSigned ? QStringLiteral(" (signed)") : QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString resolutionChip(const BoardResolution& resolution)
{
    if (resolution.status == QLatin1String("draft"))
        return QStringLiteral("Draft");
    if (resolution.status == QLatin1String("open"))
        return QStringLiteral("Voting open");
    // Reached for any status but draft and open, so the outcome decides; one that is missing or is
    // not "passed" reads "Not passed".
    return resolution.outcome == QLatin1String("passed") ? QStringLiteral("Passed") : QStringLiteral("Not passed");
}

QString closingDay(const std::optional<QString>& closesAt, const QTimeZone& zone)
{
    // Undoes closingInstant when given the same zone: at UTC-5 the picked day 2026-03-09 is stored
    // as 2026-03-10T04:59:00Z and reads back as 2026-03-09.
    if (!closesAt)
        return {};
    // The instant, seen in the clock's zone: its first ten characters are a UTC day, a day off west or east.
    if (const std::optional<QDateTime> at = parseISODateTime(*closesAt))
        return at->toTimeZone(zone).date().toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

std::optional<QString> closingInstant(const QString& day, const QTimeZone& zone)
{
    const QDate date = parseISODay(day);
    if (!date.isValid())
        return std::nullopt;
    // The last minute of the day keeps voting open through the day picked. The conversion to UTC
    // must come before formatting, because the quoted Z is plain text and would otherwise mark a
    // local time as UTC.
    return QDateTime(date, QTime(23, 59), zone).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

} // namespace boardpack
