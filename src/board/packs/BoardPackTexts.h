#pragma once
#include "book/records/BoardPackRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

// The words and derived lists of the board pack editor: pure functions of a pack, tested by tables.
namespace boardpack {

// Labels of stored keys, matched exactly; none for any other key.
std::optional<QString> purposeLabel(const std::optional<QString>& key);
// "In person", "Online", "Apologies"; any other or no status reads "No reply".
QString rsvpLabel(const std::optional<QString>& status);
// "Ordinary resolution" and its kin; an unknown kind reads as stored.
QString resolutionKindLabel(const QString& kind);

// What a paper is: the views give each kind its badge's colour.
enum class PaperKind { pdf, document, sheet, slides, image, text };
struct KindTag {
    QString tag;
    PaperKind kind = PaperKind::text;
    bool operator==(const KindTag&) const = default;
};
// The badge of a paper from its MIME type (case-sensitive substring tests, first match wins).
KindTag fileKindTag(const QString& mime);
// "1 KB" up to 1 MiB (at least 1, halves rounded up), else "4.8 MB".
QString fileSizeText(qint64 bytes);
// "just now", "5 min ago", "3 h ago", else "5 Mar" in `zone`; empty when the text is no date.
QString relativeTimeText(const QString& serverDate, const QDateTime& now, const QTimeZone& zone);

// "Thu, 20 November 2026 at 09:30 · Lagos" in `zone`, the parts that exist joined, or "No date yet".
QString dateVenueLine(const BoardPackDetail& pack, const QTimeZone& zone);
// The message for directors once the papers are ready.
QString papersReadyText(const QString& title, const QString& link, const QString& code);
// The name offered when saving the board book: safe as one file name whatever the title holds.
QString boardBookFileName(const QString& title);

bool isPublished(const BoardPackDetail& pack);
// Papers whose item is absent or names no item of the pack, in the pack's order.
QList<BoardDoc> papersWithoutItem(const BoardPackDetail& pack);
QList<BoardDoc> papersOfItem(const BoardPackDetail& pack, const QString& itemId);
// How many readers opened the paper (each reader once).
int readCount(const BoardPackDetail& pack, const QString& documentId);
// "240 KB · version 3 · read by 2": the version from 2 on, the read count only when published.
QString paperDetailsLine(const BoardPackDetail& pack, const BoardDoc& paper);

struct MoveTarget {
    QString itemId;
    QString label; // "Move to 2. " and the item's title cut to 30 characters
    bool operator==(const MoveTarget&) const = default;
};
// Every item of the pack but the paper's own, numbered by place.
QList<MoveTarget> moveTargets(const BoardPackDetail& pack, const BoardDoc& paper);

// Whether the pack's papers include a PDF (the board book is made of them).
bool hasPdfPaper(const BoardPackDetail& pack);

// Roots by a director, not resolved, with no reply from the secretary anywhere in the pack.
QList<BoardComment> unansweredQuestions(const BoardPackDetail& pack);

struct CommentGroup {
    std::optional<QString> documentId; // none: the general group
    QString label;                     // the paper's name, or "General"
    QList<BoardComment> roots;
    QList<QList<BoardComment>> replies; // per root, in the pack's order
};
// One group per paper that has comments, in the pack's order, then the general one; a comment on a paper no longer
// in the pack shows in none.
QList<CommentGroup> commentGroups(const BoardPackDetail& pack);

// Board members (repeats kept) whose name matches no reader's, letter case aside.
QList<QString> notOpenedYet(const BoardPackDetail& pack);
// "3 of 5 papers · 4 Mar": how much a reader opened and when, the day in `zone`.
QString readerLine(const BoardPackDetail& pack, const BoardReader& reader, const QTimeZone& zone);

struct Step {
    bool done = false;
    QString text;
    bool operator==(const Step&) const = default;
};
// The four steps to a published pack; the last is never done.
QList<Step> checklistSteps(const BoardPackDetail& pack, const std::optional<bool>& portalEnabled);

struct Tile {
    QString label;
    QString value;
    QString caption;
    bool flagged = false;
    bool operator==(const Tile&) const = default;
};
// An action is done only when its status says so; any other status is still open.
bool actionDone(const BoardAction& action);
qsizetype openActionCount(const BoardPackDetail& pack);
// "Ada Obi · due 9 Mar 2026 · done by Tunde": the parts that exist; a due day that does not read is left out.
QString actionDetailLine(const BoardAction& action, const QTimeZone& zone);

// Board members (in board order) with no attendance answer under their name, letter case aside.
QList<QString> noReplyNames(const BoardPackDetail& pack);
// Answers other than apologies, unknown statuses included.
qsizetype attendingCount(const BoardPackDetail& pack);
// " (item 3)" when the declaration names an item of the pack (its first match, numbered by place), else empty.
QString declarationItemMarker(const BoardPackDetail& pack, const BoardDeclaration& declaration);

// Reading, attendance, votes, questions and open (not done) actions of a published pack.
QList<Tile> statusTiles(const BoardPackDetail& pack);

// "RESOLVED that " and the text, unless the text already begins so.
QString resolutionText(const QString& text);
// "2 for · 1 against · 0 abstain · 2 of 5 yet to vote"; empty for a draft or without a tally.
QString tallyLine(const BoardResolution& resolution, qsizetype boardSize);
// "Ada: for (signed) · Tunde: against".
QString votesLine(const BoardResolution& resolution);
// "Draft", "Voting open", "Passed" or "Not passed".
QString resolutionChip(const BoardResolution& resolution);

// The day voting closes as the user picked it: the day of the stored instant in `zone`, the clock's ("yyyy-MM-dd"),
// empty when none reads.
QString closingDay(const std::optional<QString>& closesAt, const QTimeZone& zone);
// The stored instant of a picked day: 23:59 on it in `zone`, the clock's, in UTC ("…Z"); none for an empty or
// unreadable day.
std::optional<QString> closingInstant(const QString& day, const QTimeZone& zone);

} // namespace boardpack
