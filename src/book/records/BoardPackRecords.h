/*
 * Holds the plain value records that board-pack replies are decoded into. The list reply gives
 * short rows with counts, while a single pack nests its items, documents, comments and votes
 * inside one detail record. The records compare field by field and can be hashed; the reply
 * wrappers around them do neither. Optional fields keep "not sent" apart from zero, false or an
 * empty list, so test for presence before reading one. Moments and days are text and need parsing
 * before any date arithmetic.
 */
#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// Board packs and the director portal's members. Every change to a pack answers with the whole pack
// (BoardPackResponse), which replaces the receiver's copy. People inside a pack appear by name only.

struct BoardPackRow {
    QString id;
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    QString status; // "published", else a draft
    qint64 documents = 0;
    // Absent means that no count was given, which is not the same as 0. The document count has no
    // such state: it starts at 0.
    std::optional<qint64> readers;
    std::optional<qint64> attending;
    std::optional<qint64> openVotes;
    std::optional<qint64> openComments;

    bool operator==(const BoardPackRow&) const = default;
    // The JSON side knows only the fields listed here, while the defaulted comparison picks up a
    // new member by itself. Add a new field to this list as well as to the struct.
    BOARDLYN_JSON_FIELDS(BoardPackRow, id, title, meetingAt, venue, status, documents, readers, attending, openVotes,
                         openComments)
};
BOARDLYN_RECORD_HASH(BoardPackRow)

struct BoardPacksResponse {
    QList<BoardPackRow> packs;
    // An absent list and an empty one are different values, so check for presence before walking
    // it.
    std::optional<QList<QString>> board;

    BOARDLYN_JSON_FIELDS(BoardPacksResponse, packs, board)
};

struct BoardItem {
    QString id;
    std::optional<qint64> position; // carried only: the agenda order is the order of the pack's items
    QString title;
    std::optional<QString> presenter;
    std::optional<QString> purpose;

    bool operator==(const BoardItem&) const = default;
    BOARDLYN_JSON_FIELDS(BoardItem, id, position, title, presenter, purpose)
};
BOARDLYN_RECORD_HASH(BoardItem)

struct BoardDoc {
    QString id;
    // Documents, declarations and resolutions sit beside the items in a pack, not inside them, and
    // refer to one by its id. Without a value the document names no item.
    std::optional<QString> itemId;
    QString name;
    QString mime;
    qint64 size = 0;
    std::optional<QString> url;
    std::optional<qint64> version;

    bool operator==(const BoardDoc&) const = default;
    BOARDLYN_JSON_FIELDS(BoardDoc, id, itemId, name, mime, size, url, version)
};
BOARDLYN_RECORD_HASH(BoardDoc)

struct BoardComment {
    QString id;
    std::optional<QString> documentId;
    // Comments come as one flat list with no nested replies, so a thread has to be put together
    // from these ids.
    std::optional<QString> parentId;
    QString author;
    QString authorKind;
    QString body;
    std::optional<qint64> page;
    std::optional<QString> visibility;
    bool resolved = false;
    QString createdAt;

    bool operator==(const BoardComment&) const = default;
    BOARDLYN_JSON_FIELDS(BoardComment, id, documentId, parentId, author, authorKind, body, page, visibility, resolved,
                         createdAt)
};
BOARDLYN_RECORD_HASH(BoardComment)

struct BoardReader {
    QString name;
    // Plain strings, not BoardDoc records. The comparison goes by position, so the same entries in
    // another order make two readers unequal.
    QList<QString> documents;
    QString lastAt;

    bool operator==(const BoardReader&) const = default;
    BOARDLYN_JSON_FIELDS(BoardReader, name, documents, lastAt)
};
BOARDLYN_RECORD_HASH(BoardReader)

struct BoardRsvp {
    // There is no id beside the name, so two people with the same name cannot be told apart here.
    QString name;
    QString status;

    bool operator==(const BoardRsvp&) const = default;
    BOARDLYN_JSON_FIELDS(BoardRsvp, name, status)
};
BOARDLYN_RECORD_HASH(BoardRsvp)

struct BoardDeclaration {
    QString id;
    std::optional<QString> itemId;
    QString name;
    QString interest;

    bool operator==(const BoardDeclaration&) const = default;
    BOARDLYN_JSON_FIELDS(BoardDeclaration, id, itemId, name, interest)
};
BOARDLYN_RECORD_HASH(BoardDeclaration)

struct BoardTally {
    qint64 forVotes = 0; // travels as "for"
    qint64 against = 0;
    qint64 abstain = 0;
    // Carried as its own number, not worked out from the other three; code that fills a tally by
    // hand must set it too.
    qint64 total = 0;

    bool operator==(const BoardTally&) const = default;
    // Written out by hand because "for" is a C++ keyword: the member needs another name than its
    // JSON key, so the two are paired explicitly.
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("for", &BoardTally::forVotes), json::field("against", &BoardTally::against),
                          json::field("abstain", &BoardTally::abstain), json::field("total", &BoardTally::total)};
    }
};
BOARDLYN_RECORD_HASH(BoardTally)

struct BoardVote {
    QString name;
    QString choice;
    bool isSigned = false; // travels as "signed"

    bool operator==(const BoardVote&) const = default;
    // The key "signed" is a C++ keyword too, hence the same explicit pairing.
    static constexpr auto jsonFields()
    {
        return std::tuple{json::field("name", &BoardVote::name), json::field("choice", &BoardVote::choice),
                          json::field("signed", &BoardVote::isSigned)};
    }
};
BOARDLYN_RECORD_HASH(BoardVote)

struct BoardResolution {
    QString id;
    std::optional<QString> itemId;
    QString title;
    QString text;
    QString kind;
    QString status;
    std::optional<QString> closesAt;
    std::optional<QString> outcome;
    // Nothing in the record ties this flag to the tally or the votes, so check each of them for
    // presence whatever the flag says.
    bool showResults = false;
    // Three states: absent, false and true. Testing the optional itself only tells whether a value
    // came, so read the contained flag to learn which.
    std::optional<bool> reminders;
    // Absent differs from a tally of zeros, which says that a count was given and found no votes.
    std::optional<BoardTally> tally;
    std::optional<QList<BoardVote>> votes;

    bool operator==(const BoardResolution&) const = default;
    BOARDLYN_JSON_FIELDS(BoardResolution, id, itemId, title, text, kind, status, closesAt, outcome, showResults,
                         reminders, tally, votes)
};
BOARDLYN_RECORD_HASH(BoardResolution)

struct BoardAction {
    QString id;
    QString title;
    std::optional<QString> owner;
    std::optional<QString> dueOn;
    QString status; // "done", else open
    std::optional<QString> doneBy;

    bool operator==(const BoardAction&) const = default;
    BOARDLYN_JSON_FIELDS(BoardAction, id, title, owner, dueOn, status, doneBy)
};
BOARDLYN_RECORD_HASH(BoardAction)

struct BoardPackDetail {
    QString id;
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    std::optional<QString> note;
    QString status;
    std::optional<QString> pelmarMeetingId;
    QList<BoardItem> items;
    QList<BoardDoc> documents;
    QList<BoardComment> comments;
    std::optional<QList<BoardReader>> readers;
    std::optional<QList<QString>> board;
    std::optional<QList<BoardRsvp>> rsvps;
    std::optional<QList<BoardDeclaration>> declarations;
    std::optional<QList<BoardResolution>> resolutions;
    std::optional<QList<BoardAction>> actions;

    // Compares all the way down: one changed vote inside a resolution, or two items swapped, makes
    // the whole pack unequal.
    bool operator==(const BoardPackDetail&) const = default;
    BOARDLYN_JSON_FIELDS(BoardPackDetail, id, title, meetingAt, venue, note, status, pelmarMeetingId, items, documents,
                         comments, readers, board, rsvps, declarations, resolutions, actions)
};
BOARDLYN_RECORD_HASH(BoardPackDetail)

struct BoardPackResponse {
    BoardPackDetail pack;

    BOARDLYN_JSON_FIELDS(BoardPackResponse, pack)
};

struct BoardPortalMember {
    QString personId;
    QString name;
    QString role;
    QString code;
    QString invite;

    // A member is known by the person it stands for.
    const QString& id() const { return personId; }

    // Compares all fields, not just the person: a member whose role changed keeps its id() but is
    // no longer equal. Match by id() and use this to detect a change.
    bool operator==(const BoardPortalMember&) const = default;
    // id() is derived from personId and so is not a field of its own here.
    BOARDLYN_JSON_FIELDS(BoardPortalMember, personId, name, role, code, invite)
};
BOARDLYN_RECORD_HASH(BoardPortalMember)

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(BoardPackRow)
BOARDLYN_JSON_EXTERN(BoardPacksResponse)
BOARDLYN_JSON_EXTERN(BoardItem)
BOARDLYN_JSON_EXTERN(BoardDoc)
BOARDLYN_JSON_EXTERN(BoardComment)
BOARDLYN_JSON_EXTERN(BoardReader)
BOARDLYN_JSON_EXTERN(BoardRsvp)
BOARDLYN_JSON_EXTERN(BoardDeclaration)
BOARDLYN_JSON_EXTERN(BoardTally)
BOARDLYN_JSON_EXTERN(BoardVote)
BOARDLYN_JSON_EXTERN(BoardResolution)
BOARDLYN_JSON_EXTERN(BoardAction)
BOARDLYN_JSON_EXTERN(BoardPackDetail)
BOARDLYN_JSON_EXTERN(BoardPackResponse)
BOARDLYN_JSON_EXTERN(BoardPortalMember)
