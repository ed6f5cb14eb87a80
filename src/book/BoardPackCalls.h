/*
 * Pairs the bodies a caller fills in with the functions that send them, and names the replies they
 * decode to. Bodies are taken by value, so a caller can move one in, and ids by reference. Each
 * struct lists its fields in BOARDLYN_JSON_FIELDS and has a matching BOARDLYN_JSON_EXTERN line at
 * the end, so a new field or struct has to be added there as well. The Task alias stands for a
 * reply holding one pack; calls that return something else spell out their type.
 */
#pragma once
#include "book/records/BoardPackRecords.h"
#include "book/records/PelmarJSON.h"
#include "net/PelmarAPI.h"

// The typed board-pack calls: packs, their items and papers, comments, resolutions and actions. Most answer with
// the whole pack as it now stands.
namespace pelmar {

// The reply of signedRecord: the record's text with its title and company, not a pack.
struct SignedRecordOut { QString title; QString text; QString companyId; BOARDLYN_JSON_FIELDS(SignedRecordOut, title, text, companyId) };

// The item ids travel as a list, so their position in it is what carries the order.
struct OrderBody { QList<QString> items; BOARDLYN_JSON_FIELDS(OrderBody, items) };
// Names the source meeting and which of its two papers to take; itemId may stay unset, as in
// addPaper.
struct FromMeetingBody {
    QString pelmarMeetingId;
    QString what; // "notice" or "minutes"
    std::optional<QString> itemId;
    BOARDLYN_JSON_FIELDS(FromMeetingBody, pelmarMeetingId, what, itemId)
};
// Shared by addItem and updateItem. The title is not optional, so an update has to carry the
// current one even when just the presenter changes.
struct ItemBody {
    QString title;
    std::optional<QString> presenter;
    std::optional<QString> purpose;
    BOARDLYN_JSON_FIELDS(ItemBody, title, presenter, purpose)
};
// Both ids are optional: a comment may name a paper, another comment as its parent, both or
// neither.
struct CommentBody {
    QString body;
    std::optional<QString> documentId;
    std::optional<QString> parentId;
    BOARDLYN_JSON_FIELDS(CommentBody, body, documentId, parentId)
};
struct OutcomeBody { QString outcome; BOARDLYN_JSON_FIELDS(OutcomeBody, outcome) };
// Shared by addResolution and updateResolution. showResults is a plain bool that starts as false,
// so an update built from a fresh body says false unless the caller copies the present value in.
struct ResolutionBody {
    QString title;
    QString text;
    QString kind;
    std::optional<QString> itemId;
    std::optional<QString> closesAt;
    bool showResults = false;
    BOARDLYN_JSON_FIELDS(ResolutionBody, title, text, kind, itemId, closesAt, showResults)
};
struct ActionBody {
    QString title;
    std::optional<QString> owner;
    std::optional<QString> dueOn;
    BOARDLYN_JSON_FIELDS(ActionBody, title, owner, dueOn)
};
// Has two fields that PackBody lacks, the source meeting and the agenda; these can be given when
// the pack is made but not through updatePack.
struct NewPackBody {
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    std::optional<QString> note;
    std::optional<QString> pelmarMeetingId;
    QList<QString> agenda;
    BOARDLYN_JSON_FIELDS(NewPackBody, title, meetingAt, venue, note, pelmarMeetingId, agenda)
};
// The fields updatePack can change. Whether the pack is published is not among them; publishPack
// handles that.
struct PackBody {
    QString title;
    std::optional<QString> meetingAt;
    std::optional<QString> venue;
    std::optional<QString> note;
    BOARDLYN_JSON_FIELDS(PackBody, title, meetingAt, venue, note)
};

using Task = QCoro::Task<BoardPackResponse>;

// ---- Reads ----
QCoro::Task<BoardPacksResponse> boardPacks(PelmarAPI& api, const QString& companyId);
Task boardLibrary(PelmarAPI& api, const QString& companyId);
Task boardPack(PelmarAPI& api, const QString& packId);
QCoro::Task<SignedRecordOut> signedRecord(PelmarAPI& api, const QString& resolutionId);
// Gives the bytes of the document itself, so the caller decides whether to save or show them.
QCoro::Task<QByteArray> boardBook(PelmarAPI& api, const QString& packId);

// ---- Writes with a fixed POST ----
Task newPack(PelmarAPI& api, const QString& companyId, NewPackBody body);
Task orderItems(PelmarAPI& api, const QString& packId, OrderBody body);
Task addPaperFromMeeting(PelmarAPI& api, const QString& packId, FromMeetingBody body);
Task addItem(PelmarAPI& api, const QString& packId, ItemBody body);
Task addComment(PelmarAPI& api, const QString& packId, CommentBody body);
Task setOutcome(PelmarAPI& api, const QString& resolutionId, OutcomeBody body);
Task addResolution(PelmarAPI& api, const QString& packId, ResolutionBody body);
Task addAction(PelmarAPI& api, const QString& packId, ActionBody body);

// ---- Multipart uploads ----
Task addPaper(PelmarAPI& api, const QString& packId, MultipartFile file, std::optional<QString> itemId);
// Takes the document's id, not the pack's, and keeps that id; use addPaper for a further paper.
Task replacePaperFile(PelmarAPI& api, const QString& documentId, MultipartFile file);

// ---- Updates (PATCH) ----
Task updatePack(PelmarAPI& api, const QString& packId, PackBody body);
// Needs a real item id: unlike addPaper's, this one is not optional.
Task movePaper(PelmarAPI& api, const QString& documentId, const QString& itemId);
Task renamePaper(PelmarAPI& api, const QString& documentId, const QString& name);
Task updateItem(PelmarAPI& api, const QString& itemId, ItemBody body);
Task updateResolution(PelmarAPI& api, const QString& resolutionId, ResolutionBody body);

// ---- Bodiless actions ----
Task publishPack(PelmarAPI& api, const QString& packId, bool published);
Task deletePaper(PelmarAPI& api, const QString& documentId);
Task deleteItem(PelmarAPI& api, const QString& itemId);
// The bool in this call, publishPack, markActionDone and setReminders is the state wanted, not a
// toggle, so repeating a call asks for the same state.
Task resolveComment(PelmarAPI& api, const QString& commentId, bool resolved);
Task openResolution(PelmarAPI& api, const QString& resolutionId);
Task closeResolution(PelmarAPI& api, const QString& resolutionId);
Task deleteResolution(PelmarAPI& api, const QString& resolutionId);
Task markActionDone(PelmarAPI& api, const QString& actionId, bool done);
Task deleteAction(PelmarAPI& api, const QString& actionId);
// Returns loose JSON and not a Task, so it cannot share a handler that expects a
// BoardPackResponse.
QCoro::Task<PelmarJSON> deletePack(PelmarAPI& api, const QString& packId);
QCoro::Task<PelmarJSON> setReminders(PelmarAPI& api, const QString& resolutionId, bool on);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::SignedRecordOut)
BOARDLYN_JSON_EXTERN(pelmar::OrderBody)
BOARDLYN_JSON_EXTERN(pelmar::FromMeetingBody)
BOARDLYN_JSON_EXTERN(pelmar::ItemBody)
BOARDLYN_JSON_EXTERN(pelmar::CommentBody)
BOARDLYN_JSON_EXTERN(pelmar::OutcomeBody)
BOARDLYN_JSON_EXTERN(pelmar::ResolutionBody)
BOARDLYN_JSON_EXTERN(pelmar::ActionBody)
BOARDLYN_JSON_EXTERN(pelmar::NewPackBody)
BOARDLYN_JSON_EXTERN(pelmar::PackBody)
