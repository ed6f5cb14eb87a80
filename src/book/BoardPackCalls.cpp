/*
 * Turns each board-pack operation into one HTTP request: a path with the id encoded by
 * ApiPath::segment, a verb, and a body moved into the call where there is one. None of the
 * functions is a coroutine; each hands back the task PelmarAPI gives it, so an exception thrown
 * while the path is built reaches the caller at the call, not at the await. JSON posts beneath a
 * pack share postToPack, while an existing paper, item, comment, resolution or action is addressed
 * by its own id, without its pack's.
 */
#include "book/BoardPackCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
// The pack's sub-resources answer a POST with the whole pack, so the view redraws from one reply.
template<class B> Task postToPack(PelmarAPI& api, const QString& packId, const char* what, B body)
{
    // The suffix is appended as it stands, so it must start with a slash and hold nothing that
    // needs encoding: pack "p1" with "/items" gives /pelmar/board-packs/p1/items.
    return api.send<BoardPackResponse>(HttpMethod::Post, "/pelmar/board-packs/" + ApiPath::segment(packId) + what,
                                       std::move(body));
}
} // namespace

// ---- Reads ----
QCoro::Task<BoardPacksResponse> boardPacks(PelmarAPI& api, const QString& companyId)
{
    return api.get<BoardPacksResponse>("/pelmar/companies/" + ApiPath::segment(companyId) + "/board-packs");
}
Task boardLibrary(PelmarAPI& api, const QString& companyId)
{
    // Asked for by company, yet decoded as a single BoardPackResponse, so callers handle the
    // library with the same type as a pack.
    return api.get<BoardPackResponse>("/pelmar/companies/" + ApiPath::segment(companyId) + "/board-library");
}
Task boardPack(PelmarAPI& api, const QString& packId)
{
    return api.get<BoardPackResponse>("/pelmar/board-packs/" + ApiPath::segment(packId));
}
QCoro::Task<SignedRecordOut> signedRecord(PelmarAPI& api, const QString& resolutionId)
{
    return api.get<SignedRecordOut>("/pelmar/board-resolutions/" + ApiPath::segment(resolutionId) + "/signed-record");
}
QCoro::Task<QByteArray> boardBook(PelmarAPI& api, const QString& packId)
{
    // The book comes back as raw bytes through getData, with no record type to decode it into.
    return api.getData("/pelmar/board-packs/" + ApiPath::segment(packId) + "/book");
}

// ---- Writes with a fixed POST ----
Task newPack(PelmarAPI& api, const QString& companyId, NewPackBody body)
{
    // Posted beneath the company because there is no pack id yet; the new pack's id has to be
    // taken from the reply.
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/companies/" + ApiPath::segment(companyId) + "/board-packs",
                                       std::move(body));
}
Task orderItems(PelmarAPI& api, const QString& packId, OrderBody body)
{
    return postToPack(api, packId, "/order", std::move(body));
}
Task addPaperFromMeeting(PelmarAPI& api, const QString& packId, FromMeetingBody body)
{
    // The paper is made from a meeting named in the body, so this is a plain JSON post and not a
    // multipart upload like addPaper.
    return postToPack(api, packId, "/documents/from-meeting", std::move(body));
}
Task addItem(PelmarAPI& api, const QString& packId, ItemBody body)
{
    return postToPack(api, packId, "/items", std::move(body));
}
Task addComment(PelmarAPI& api, const QString& packId, CommentBody body)
{
    return postToPack(api, packId, "/comments", std::move(body));
}
Task setOutcome(PelmarAPI& api, const QString& resolutionId, OutcomeBody body)
{
    // The path names the resolution and not the pack, so postToPack cannot build it.
    return api.send<BoardPackResponse>(HttpMethod::Post, "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId) + "/outcome",
                                       std::move(body));
}
Task addResolution(PelmarAPI& api, const QString& packId, ResolutionBody body)
{
    return postToPack(api, packId, "/resolutions", std::move(body));
}
Task addAction(PelmarAPI& api, const QString& packId, ActionBody body)
{
    return postToPack(api, packId, "/actions", std::move(body));
}

// ---- Multipart uploads ----
Task addPaper(PelmarAPI& api, const QString& packId, MultipartFile file, std::optional<QString> itemId)
{
    QList<QPair<QString, QString>> fields;
    // Without an item the field is left out altogether. An optional holding an empty string still
    // counts as present and sends an empty item_id, so pass nullopt for a paper that belongs to no
    // item.
    if (itemId)
        fields.append({QStringLiteral("item_id"), *itemId});
    return api.upload<BoardPackResponse>("/pelmar/board-packs/" + ApiPath::segment(packId) + "/documents", HttpMethod::Post, std::move(file),
                                         fields);
}
Task replacePaperFile(PelmarAPI& api, const QString& documentId, MultipartFile file)
{
    // PUT on the document's own file keeps its id and sends no form fields, so neither the item
    // nor the name is part of this request.
    return api.upload<BoardPackResponse>("/pelmar/board-documents/" + ApiPath::segment(documentId) + "/file",
                                         HttpMethod::Put, std::move(file));
}

// ---- Updates ----
Task updatePack(PelmarAPI& api, const QString& packId, PackBody body)
{
    return api.send<BoardPackResponse>(HttpMethod::Patch, "/pelmar/board-packs/" + ApiPath::segment(packId),
                                       std::move(body));
}
Task movePaper(PelmarAPI& api, const QString& documentId, const QString& itemId)
{
    // A map with one key keeps the patch to the item alone; the name is not mentioned. The key is
    // written by hand in its wire form, since no record type supplies it here.
    return api.send<BoardPackResponse>(HttpMethod::Patch, "/pelmar/board-documents/" + ApiPath::segment(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("item_id"), PelmarJSON(itemId)}});
}
Task renamePaper(PelmarAPI& api, const QString& documentId, const QString& name)
{
    // The same address and verb as movePaper; only the key in the map tells a rename from a move.
    return api.send<BoardPackResponse>(HttpMethod::Patch, "/pelmar/board-documents/" + ApiPath::segment(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("name"), PelmarJSON(name)}});
}
Task updateItem(PelmarAPI& api, const QString& itemId, ItemBody body)
{
    // Takes the same ItemBody as addItem, but the path holds the item's id where addItem needs the
    // pack's.
    return api.send<BoardPackResponse>(HttpMethod::Patch, "/pelmar/board-items/" + ApiPath::segment(itemId),
                                       std::move(body));
}
Task updateResolution(PelmarAPI& api, const QString& resolutionId, ResolutionBody body)
{
    return api.send<BoardPackResponse>(HttpMethod::Patch, "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId),
                                       std::move(body));
}

// ---- Bodiless actions ----
Task publishPack(PelmarAPI& api, const QString& packId, bool published)
{
    // The new state travels in the query and there is no body, so one call both publishes and
    // withdraws. The question mark stays outside ApiPath::segment, which encodes just the id.
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/board-packs/" + ApiPath::segment(packId) + "/publish?published=" + ApiPath::flag(published));
}
Task deletePaper(PelmarAPI& api, const QString& documentId)
{
    return api.send<BoardPackResponse>(HttpMethod::Delete, "/pelmar/board-documents/" + ApiPath::segment(documentId));
}
Task deleteItem(PelmarAPI& api, const QString& itemId)
{
    return api.send<BoardPackResponse>(HttpMethod::Delete, "/pelmar/board-items/" + ApiPath::segment(itemId));
}
Task resolveComment(PelmarAPI& api, const QString& commentId, bool resolved)
{
    // Passing false reopens the comment through the same address, so the caller states the wanted
    // value and does not toggle.
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/board-comments/" + ApiPath::segment(commentId) + "/resolve?resolved=" + ApiPath::flag(resolved));
}
Task openResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId) + "/open");
}
Task closeResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId) + "/close");
}
Task deleteResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(HttpMethod::Delete,
                                       "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId));
}
Task markActionDone(PelmarAPI& api, const QString& actionId, bool done)
{
    // As with publishing, the wanted state is in the query: false marks the action as not done
    // again.
    return api.send<BoardPackResponse>(HttpMethod::Post,
                                       "/pelmar/board-actions/" + ApiPath::segment(actionId) + "/done?done=" + ApiPath::flag(done));
}
Task deleteAction(PelmarAPI& api, const QString& actionId)
{
    return api.send<BoardPackResponse>(HttpMethod::Delete, "/pelmar/board-actions/" + ApiPath::segment(actionId));
}
QCoro::Task<PelmarJSON> deletePack(PelmarAPI& api, const QString& packId)
{
    // Unlike the deletions inside a pack, this reply is not decoded as a pack but as loose JSON,
    // so there is nothing in its type to redraw from.
    return api.send<PelmarJSON>(HttpMethod::Delete, "/pelmar/board-packs/" + ApiPath::segment(packId));
}
QCoro::Task<PelmarJSON> setReminders(PelmarAPI& api, const QString& resolutionId, bool on)
{
    // Also answers with loose JSON, so a view that must show the new setting cannot take it from a
    // returned BoardPackResponse.
    return api.send<PelmarJSON>(HttpMethod::Post,
                                "/pelmar/board-resolutions/" + ApiPath::segment(resolutionId) + "/reminders?on=" + ApiPath::flag(on));
}

} // namespace pelmar
