#include "book/BoardPackCalls.h"

#include "net/ApiPath.h"

namespace pelmar {

namespace {
QString seg(const QString& id)
{
    return ApiPath::segment(id);
}
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
const QByteArray kPost("POST");
const QByteArray kPatch("PATCH");
const QByteArray kPut("PUT");
const QByteArray kDelete("DELETE");
} // namespace

// ---- Reads ----
QCoro::Task<BoardPacksResponse> boardPacks(PelmarAPI& api, const QString& companyId)
{
    return api.get<BoardPacksResponse>("/pelmar/companies/" + seg(companyId) + "/board-packs");
}
Task boardLibrary(PelmarAPI& api, const QString& companyId)
{
    return api.get<BoardPackResponse>("/pelmar/companies/" + seg(companyId) + "/board-library");
}
Task boardPack(PelmarAPI& api, const QString& packId)
{
    return api.get<BoardPackResponse>("/pelmar/board-packs/" + seg(packId));
}
QCoro::Task<SignedRecordOut> signedRecord(PelmarAPI& api, const QString& resolutionId)
{
    return api.get<SignedRecordOut>("/pelmar/board-resolutions/" + seg(resolutionId) + "/signed-record");
}
QCoro::Task<QByteArray> boardBook(PelmarAPI& api, const QString& packId)
{
    return api.getData("/pelmar/board-packs/" + seg(packId) + "/book");
}

// ---- Writes with a fixed POST ----
Task newPack(PelmarAPI& api, const QString& companyId, NewPackBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/companies/" + seg(companyId) + "/board-packs", std::move(body));
}
Task orderItems(PelmarAPI& api, const QString& packId, OrderBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/order", std::move(body));
}
Task addPaperFromMeeting(PelmarAPI& api, const QString& packId, FromMeetingBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/documents/from-meeting",
                                       std::move(body));
}
Task addItem(PelmarAPI& api, const QString& packId, ItemBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/items", std::move(body));
}
Task addComment(PelmarAPI& api, const QString& packId, CommentBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/comments", std::move(body));
}
Task setOutcome(PelmarAPI& api, const QString& resolutionId, OutcomeBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/outcome",
                                       std::move(body));
}
Task addResolution(PelmarAPI& api, const QString& packId, ResolutionBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/resolutions", std::move(body));
}
Task addAction(PelmarAPI& api, const QString& packId, ActionBody body)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/actions", std::move(body));
}

// ---- Multipart uploads ----
Task addPaper(PelmarAPI& api, const QString& packId, MultipartFile file, std::optional<QString> itemId)
{
    QList<QPair<QString, QString>> fields;
    if (itemId)
        fields.append({QStringLiteral("item_id"), *itemId});
    return api.upload<BoardPackResponse>("/pelmar/board-packs/" + seg(packId) + "/documents", kPost, std::move(file),
                                         fields);
}
Task replacePaperFile(PelmarAPI& api, const QString& documentId, MultipartFile file)
{
    return api.upload<BoardPackResponse>("/pelmar/board-documents/" + seg(documentId) + "/file", kPut, std::move(file));
}

// ---- Updates ----
Task updatePack(PelmarAPI& api, const QString& packId, PackBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-packs/" + seg(packId), std::move(body));
}
Task movePaper(PelmarAPI& api, const QString& documentId, const QString& itemId)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-documents/" + seg(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("item_id"), PelmarJSON(itemId)}});
}
Task renamePaper(PelmarAPI& api, const QString& documentId, const QString& name)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-documents/" + seg(documentId),
                                       QMap<QString, PelmarJSON>{{QStringLiteral("name"), PelmarJSON(name)}});
}
Task updateItem(PelmarAPI& api, const QString& itemId, ItemBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-items/" + seg(itemId), std::move(body));
}
Task updateResolution(PelmarAPI& api, const QString& resolutionId, ResolutionBody body)
{
    return api.send<BoardPackResponse>(kPatch, "/pelmar/board-resolutions/" + seg(resolutionId), std::move(body));
}

// ---- Bodiless actions ----
Task publishPack(PelmarAPI& api, const QString& packId, bool published)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-packs/" + seg(packId) + "/publish?published=" + flag(published));
}
Task deletePaper(PelmarAPI& api, const QString& documentId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-documents/" + seg(documentId));
}
Task deleteItem(PelmarAPI& api, const QString& itemId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-items/" + seg(itemId));
}
Task resolveComment(PelmarAPI& api, const QString& commentId, bool resolved)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-comments/" + seg(commentId) + "/resolve?resolved=" + flag(resolved));
}
Task openResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/open");
}
Task closeResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/close");
}
Task deleteResolution(PelmarAPI& api, const QString& resolutionId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-resolutions/" + seg(resolutionId));
}
Task markActionDone(PelmarAPI& api, const QString& actionId, bool done)
{
    return api.send<BoardPackResponse>(kPost, "/pelmar/board-actions/" + seg(actionId) + "/done?done=" + flag(done));
}
Task deleteAction(PelmarAPI& api, const QString& actionId)
{
    return api.send<BoardPackResponse>(kDelete, "/pelmar/board-actions/" + seg(actionId));
}
QCoro::Task<PelmarJSON> deletePack(PelmarAPI& api, const QString& packId)
{
    return api.send<PelmarJSON>(kDelete, "/pelmar/board-packs/" + seg(packId));
}
QCoro::Task<PelmarJSON> setReminders(PelmarAPI& api, const QString& resolutionId, bool on)
{
    return api.send<PelmarJSON>(kPost, "/pelmar/board-resolutions/" + seg(resolutionId) + "/reminders?on=" + flag(on));
}

} // namespace pelmar
