// Board packs as the editor reaches them: a pack's detail, publishing, its details, the board book (a small real
// PDF), deletion; agenda items and their order; papers (multipart uploads, a new file, moves, renames, removals,
// papers from a meeting), resolutions, action items and comments. Every change answers with the whole pack.
// Stateful over setBoardPack().
#include "FormParts.h"
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace standin {
namespace {
// Packs sit in server.data() under this key as one JSON object, keyed by pack id. Qt's JSON
// objects are values, so a change to a pack taken from it reaches the server only when the pack is
// stored again.
const QString kBoardPacksKey = QStringLiteral("pelmar.boardPacks");

// Returns a copy of the whole collection. Before any pack is stored the value is undefined, and
// toObject() turns that into an empty object, so callers need no first-use case.
QJsonObject boardPacksAll(StandIn& server) { return server.data().value(kBoardPacksKey).toObject(); }

// Adds the pack, or replaces the one with the same id. The pack must carry its "id", as that
// string is the key it is filed under and the one later requests look it up by.
void storeBoardPack(StandIn& server, const QJsonObject& pack)
{
    // Reading the collection afresh here, just before writing, keeps the other packs as they stand
    // now and swaps only this one.
    QJsonObject all = boardPacksAll(server);
    all.insert(pack.value(QStringLiteral("id")).toString(), pack);
    server.data().insert(kBoardPacksKey, all);
}

// For /pelmar/board-packs/bp-demo/publish index 2 gives "bp-demo". Decoding comes after the split
// into segments, so an id holding an escaped slash stays in one piece. An index past the end gives
// an empty string.
QString boardPackSegment(const Request& request, int index)
{
    return QUrl::fromPercentEncoding(request.pathSegments().value(index));
}

// All kinds of record draw on one counter, so the numbers differ even across prefixes: an item,
// then a paper, then a resolution become it-1, doc-2 and rs-3. The record routes search every pack
// by id alone, so an id has to be unique across packs, not just within one.
QString nextBoardPackId(StandIn& server, const QString& prefix)
{
    // The counter has its own key beside the packs, so it can be advanced in the middle of an edit
    // without touching the pack copy being changed. toInt(1) starts it at 1 when nothing is stored
    // yet.
    const QString key = QStringLiteral("pelmar.boardPacks.next");
    const int next = server.data().value(key).toInt(1);
    server.data().insert(key, next + 1);
    return prefix + QString::number(next);
}

// The pack holding a record of `listKey` with id `id`, and its place there.
std::optional<std::pair<QJsonObject, int>> boardPackHolding(StandIn& server, const QString& listKey, const QString& id)
{
    // Record routes carry no pack id, so this walks every pack until the first match. The pair
    // holds a copy of the pack and an index into that copy's list; the index means nothing once
    // the list has been changed or read again after another edit.
    const QJsonObject all = boardPacksAll(server);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonArray list = it.value().toObject().value(listKey).toArray();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).toObject().value(QStringLiteral("id")).toString() == id)
                return std::make_pair(it.value().toObject(), i);
    }
    // An unknown id and a pack without this list end up here alike, because a missing list reads
    // as an empty array.
    return std::nullopt;
}

// The pack as sent: its board is the company's directors on record, when the record holds them.
Reply boardPackReply(StandIn& server, QJsonObject pack)
{
    // The pack is taken by value, so the names go only into the answer and the stored "board"
    // stays as it was. When the record has no names for the company, that stored list is what the
    // client sees.
    const QJsonArray names = boardNames(server, pack.value(QStringLiteral("company_id")).toString());
    if (!names.isEmpty())
        pack.insert(QStringLiteral("board"), names);
    return Reply::json(QJsonObject{{"pack", pack}});
}

// The handlers here check the sign-in before they look anything up, so an unsigned request gets
// 401 whether or not the id exists.
Reply boardPackUnsigned() { return Reply::detail(401, QStringLiteral("Not signed in")); }

// Runs `edit` on the pack named by the path's third segment and answers the pack.
template<class Edit>
Reply editBoardPack(StandIn& server, const Request& request, Edit edit)
{
    // The steps run in a fixed order: sign-in, lookup, edit, store, answer. The edit gets a local
    // copy and returns either nothing, to accept, or a Reply that refuses the request.
    if (!signedIn(request))
        return boardPackUnsigned();
    QJsonObject pack = boardPacksAll(server).value(boardPackSegment(request, 2)).toObject();
    // value() on an unknown id gives undefined, which becomes an empty object, so emptiness stands
    // for "not found". A pack stored as an empty object would count as missing too.
    if (pack.isEmpty())
        return Reply::detail(404, QStringLiteral("Board pack not found."));
    // A refusal returns before the store, so whatever the edit had already changed in its copy is
    // dropped. What it wrote straight to server.data(), such as the id counter, stays.
    if (std::optional<Reply> refused = edit(pack))
        return *refused;
    storeBoardPack(server, pack);
    return boardPackReply(server, pack);
}

// Runs `edit` on one record of `listKey` named by the path's third segment.
template<class Edit>
Reply editBoardPackRecord(StandIn& server, const Request& request, const QString& listKey, Edit edit)
{
    if (!signedIn(request))
        return boardPackUnsigned();
    // The third segment is here the id of a record, not of a pack; boardPackHolding finds the pack
    // it belongs to.
    std::optional<std::pair<QJsonObject, int>> found = boardPackHolding(server, listKey, boardPackSegment(request, 2));
    if (!found)
        return Reply::detail(404, QStringLiteral("Not found."));
    QJsonObject pack = found->first;
    // The list is taken out before the edit runs and put back after it. An edit may change other
    // fields of the pack through its first argument, but a change it makes there to this same list
    // is overwritten; it must work on the record instead.
    QJsonArray list = pack.value(listKey).toArray();
    QJsonObject record = list.at(found->second).toObject();
    if (std::optional<Reply> refused = edit(pack, record))
        return *refused;
    // An empty record means "remove me", which is how the DELETE routes work. With records a, b
    // and c and index 1, an emptied b leaves a and c; otherwise b is replaced in place and the
    // order holds. An edit must therefore never empty a record it wants kept.
    if (record.isEmpty())
        list.removeAt(found->second);
    else
        list.replace(found->second, record);
    pack.insert(listKey, list);
    storeBoardPack(server, pack);
    return boardPackReply(server, pack);
}

// The kinds of file a pack takes as a paper.
bool isPaperFile(const FormPart& part)
{
    // The list is static so it is built once, on the first call. Files are judged by extension
    // through hasFileExtension, not by content or by the type the client declares. A new kind also
    // needs a word in kNotAPaperText, which tells the user what is accepted.
    static const QStringList kinds{QStringLiteral("pdf"),  QStringLiteral("docx"), QStringLiteral("doc"),
                                   QStringLiteral("xlsx"), QStringLiteral("xls"),  QStringLiteral("pptx"),
                                   QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("txt")};
    return hasFileExtension(part, kinds);
}

// Shared by the upload and the replace route, so both refuse a file in the same words.
const QString kNotAPaperText = QStringLiteral(
    "A paper can be a PDF, a Word, Excel or PowerPoint file, a PNG or JPEG image, or a text file.");

QString boardPartMime(const FormPart& part)
{
    // A part that declares no type gets the generic binary one, so a stored paper always has a
    // non-empty "mime".
    return part.type.isEmpty() ? QStringLiteral("application/octet-stream") : QString::fromUtf8(part.type);
}

// Makes the target match the request for one optional field: a string is copied, even an empty
// one, while a missing, null or non-string value removes the key. A PATCH that uses it therefore
// clears what the client leaves out, so the editor has to send every optional field each time.
void copyBoardString(const QJsonObject& from, QJsonObject& to, const char* key)
{
    const QJsonValue value = from.value(QLatin1String(key));
    if (value.isString())
        to.insert(QLatin1String(key), value);
    else
        to.remove(QLatin1String(key));
}

} // namespace

// Puts a pack in place directly, without a request or sign-in. It replaces any pack with the same
// id, along with that pack's items, papers and other lists.
void setBoardPack(StandIn& server, const QJsonObject& pack) { storeBoardPack(server, pack); }

// Gives a copy, so changing it does not change the server; pass it to setBoardPack() for that. An
// unknown id gives an empty object.
QJsonObject boardPack(StandIn& server, const QString& packId) { return boardPacksAll(server).value(packId).toObject(); }

// Lists the files sent to the route that adds papers, in the order they came and across all packs.
// It reads a log kept apart from the packs, so removing a paper or a pack does not shorten it. A
// file over the size limit appears with its name and empty bytes.
QList<QPair<QString, QByteArray>> boardPaperUploads(StandIn& server)
{
    QList<QPair<QString, QByteArray>> out;
    for (const QJsonValue& value : server.data().value(QStringLiteral("pelmar.boardPacks.uploads")).toArray()) {
        const QJsonObject upload = value.toObject();
        out.append({upload.value(QStringLiteral("name")).toString(),
                    QByteArray::fromBase64(upload.value(QStringLiteral("bytes")).toString().toLatin1())});
    }
    return out;
}

void installBoardPackRoutes(StandIn& server)
{
    // The handlers outlive this call, so they copy this pointer instead of capturing the parameter
    // by reference. The server object must stay at the same address as long as a handler can run.
    // The inner edits may capture by reference because they finish before their handler returns.
    StandIn* s = &server;
    // An emptied record leaves its list; papers that named a removed item keep naming it.
    const auto removeRecordRoute = [s](const QString& path, const QString& listKey) {
        s->route("DELETE", path, [s, listKey](const Request& request) {
            return editBoardPackRecord(*s, request, listKey, [](QJsonObject&, QJsonObject& record) {
                // Emptying the record is the signal editBoardPackRecord takes as removal. The
                // client gets back the pack without it, or 404 if the id is already gone.
                record = QJsonObject();
                return std::optional<Reply>();
            });
        });
    };
    server.route("GET", QStringLiteral("/pelmar/board-packs/*"), [s](const Request& request) {
        // Reading is an edit that changes nothing: it shares the sign-in check, the 404 and the
        // board names with the other routes, and the pack is stored back as it was.
        return editBoardPack(*s, request, [](QJsonObject&) { return std::optional<Reply>(); });
    });
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/publish"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            // The state comes from the query, as in ?published=true, and the body is not read. A
            // missing or differently spelled value is refused, so a malformed call cannot turn a
            // published pack back into a draft.
            const QString published = request.query().queryItemValue(QStringLiteral("published"));
            if (published != QLatin1String("true") && published != QLatin1String("false"))
                return Reply::detail(422, QStringLiteral("published must be true or false"));
            pack.insert(QStringLiteral("status"), published == QLatin1String("true") ? "published" : "draft");
            return std::nullopt;
        });
    });
    server.route("PATCH", QStringLiteral("/pelmar/board-packs/*"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            // toString() gives an empty string for a missing or non-string title, so one test
            // covers those as well as blanks. Trimming serves the test only; " Q4 " is stored with
            // its spaces.
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("A board pack needs a title."));
            pack.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
            // These three follow the request exactly: a body with only a title removes the meeting
            // time, venue and note from the pack. Status and the lists are not touched.
            for (const char* key : {"meeting_at", "venue", "note"})
                copyBoardString(body, pack, key);
            return std::nullopt;
        });
    });
    server.route("DELETE", QStringLiteral("/pelmar/board-packs/*"), [s](const Request& request) {
        if (!signedIn(request))
            return boardPackUnsigned();
        // This does not go through editBoardPack, which would store the pack again after the edit
        // and answer with it. Here the entry leaves the collection and the answer is a plain ok.
        QJsonObject all = boardPacksAll(*s);
        if (!all.contains(boardPackSegment(request, 2)))
            return Reply::detail(404, QStringLiteral("Board pack not found."));
        all.remove(boardPackSegment(request, 2));
        s->data().insert(kBoardPacksKey, all);
        return Reply::json(QJsonObject{{"ok", true}});
    });
    server.route("GET", QStringLiteral("/pelmar/board-packs/*/book"), [s](const Request& request) {
        if (!signedIn(request))
            return boardPackUnsigned();
        // A read that works on the stored pack directly, since the answer is PDF bytes and not the
        // pack JSON that editBoardPack returns.
        const QJsonObject pack = boardPacksAll(*s).value(boardPackSegment(request, 2)).toObject();
        if (pack.isEmpty())
            return Reply::detail(404, QStringLiteral("Board pack not found."));
        return Reply::text(boardBookPdf(*s, pack), 200, "application/pdf");
    });

    // Agenda items.
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/items"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("An agenda item needs a title."));
            QJsonArray items = pack.value(QStringLiteral("items")).toArray();
            // The position counts from 1 and is taken before the append: a pack with three items
            // gives the new one position 4.
            QJsonObject item{{"id", nextBoardPackId(*s, QStringLiteral("it-"))}, {"title", body.value(QStringLiteral("title"))},
                             {"position", items.size() + 1}};
            // Both are optional; when the request leaves them out the keys are absent from the
            // item, not stored as empty strings.
            copyBoardString(body, item, "presenter");
            copyBoardString(body, item, "purpose");
            items.append(item);
            pack.insert(QStringLiteral("items"), items);
            return std::nullopt;
        });
    });
    server.route("PATCH", QStringLiteral("/pelmar/board-items/*"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("items"), [&](QJsonObject&, QJsonObject& item) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("An agenda item needs a title."));
            // Only these fields change, so the item keeps its id, its position and its place in
            // the list, and papers that name it stay attached.
            item.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
            copyBoardString(body, item, "presenter");
            copyBoardString(body, item, "purpose");
            return std::nullopt;
        });
    });
    removeRecordRoute(QStringLiteral("/pelmar/board-items/*"), QStringLiteral("items"));
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/order"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonArray ids = request.json().toObject().value(QStringLiteral("items")).toArray();
            const QJsonArray items = pack.value(QStringLiteral("items")).toArray();
            // The length test comes first, so a list that is too short or too long is refused
            // before any matching.
            if (ids.size() != items.size())
                return Reply::detail(422, QStringLiteral("The order must name every item once."));
            QJsonArray ordered;
            // The outer loop runs over the requested ids, so the result takes their order: items
            // a, b, c with ids c, a, b become c, a, b. The stored item objects are reused whole;
            // the client sends ids only.
            for (const QJsonValue& id : ids)
                for (const QJsonValue& item : items)
                    if (item.toObject().value(QStringLiteral("id")) == id)
                        ordered.append(item);
            // An id that matches no item adds nothing. With three items and the ids a, b, x, only
            // two are collected, so the request is refused and the old order stays.
            if (ordered.size() != items.size())
                return Reply::detail(422, QStringLiteral("The order must name every item once."));
            pack.insert(QStringLiteral("items"), ordered);
            return std::nullopt;
        });
    });

    // Papers.
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/documents"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            // No value means the body could not be read as a multipart form, which gets 400; a
            // readable form with a wrong or missing file gets 422.
            const std::optional<QList<FormPart>> parts = formParts(request);
            if (!parts)
                return Reply::detail(400, QStringLiteral("Expected a multipart form."));
            // The id is drawn before the parts are read because the paper's url is built from it.
            // A refused upload therefore uses up a number, and gaps in the numbering are normal.
            QJsonObject doc{{"id", nextBoardPackId(*s, QStringLiteral("doc-"))}, {"version", 1}};
            bool hasFile = false;
            for (const FormPart& part : *parts) {
                // The parts are handled by name, so item_id may come before or after the file.
                // Without it the paper belongs to the pack but to no agenda item.
                if (part.name == QLatin1String("item_id"))
                    doc.insert(QStringLiteral("item_id"), QString::fromUtf8(part.bytes));
                // A part called "file" that has no file name is passed over as an ordinary field,
                // and the request then ends in "No file was sent."
                if (part.name == QLatin1String("file") && part.fileName) {
                    if (!isPaperFile(part))
                        return Reply::detail(422, kNotAPaperText);
                    hasFile = true;
                    doc.insert(QStringLiteral("name"), *part.fileName);
                    doc.insert(QStringLiteral("mime"), boardPartMime(part));
                    // Always the size received, even when the bytes are not kept below. A double
                    // holds whole numbers exactly up to 2^53, far beyond any upload.
                    doc.insert(QStringLiteral("size"), double(part.bytes.size()));
                    doc.insert(QStringLiteral("url"), QStringLiteral("https://files.boardlyn.test/") + doc.value("id").toString());
                    QJsonArray uploads = s->data().value(QStringLiteral("pelmar.boardPacks.uploads")).toArray();
                    // Large uploads are only measured, not kept.
                    const QByteArray kept = part.bytes.size() <= 4 * 1024 * 1024 ? part.bytes : QByteArray();
                    // JSON strings hold text, so the bytes are stored as Base64 and
                    // boardPaperUploads() decodes them. A file of exactly 4194304 bytes is still
                    // kept; one byte more leaves an entry with its name and no bytes.
                    uploads.append(QJsonObject{{"name", *part.fileName}, {"bytes", QString::fromLatin1(kept.toBase64())}});
                    s->data().insert(QStringLiteral("pelmar.boardPacks.uploads"), uploads);
                }
            }
            if (!hasFile)
                return Reply::detail(422, QStringLiteral("No file was sent."));
            QJsonArray docs = pack.value(QStringLiteral("documents")).toArray();
            docs.append(doc);
            pack.insert(QStringLiteral("documents"), docs);
            return std::nullopt;
        });
    });
    server.route("PUT", QStringLiteral("/pelmar/board-documents/*/file"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("documents"), [&](QJsonObject&, QJsonObject& doc) -> std::optional<Reply> {
            const std::optional<QList<FormPart>> parts = formParts(request);
            // The count is checked before first() is used, as an empty form has no first part. An
            // additional field beside the file is refused too.
            if (!parts || parts->size() != 1 || parts->first().name != QLatin1String("file"))
                return Reply::detail(400, QStringLiteral("Expected one file."));
            const FormPart& part = parts->first();
            if (!isPaperFile(part))
                return Reply::detail(422, kNotAPaperText);
            // Only name, type, size and version are replaced. The id, url and agenda item stay, so
            // comments and readers that refer to the paper still find it.
            doc.insert(QStringLiteral("name"), part.fileName.value_or(QStringLiteral("file")));
            doc.insert(QStringLiteral("mime"), boardPartMime(part));
            doc.insert(QStringLiteral("size"), double(part.bytes.size()));
            // A paper without a version counts as 1, so its first replacement becomes 2; one at
            // version 3 becomes 4.
            doc.insert(QStringLiteral("version"), doc.value(QStringLiteral("version")).toInt(1) + 1);
            return std::nullopt;
        });
    });
    server.route("PATCH", QStringLiteral("/pelmar/board-documents/*"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("documents"), [&](QJsonObject&, QJsonObject& doc) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            // One request either moves or renames. If both fields are sent, the item wins and the
            // name is ignored.
            if (body.value(QStringLiteral("item_id")).isString())
                doc.insert(QStringLiteral("item_id"), body.value(QStringLiteral("item_id")));
            else if (body.value(QStringLiteral("name")).isString())
                doc.insert(QStringLiteral("name"), body.value(QStringLiteral("name")));
            else
                return Reply::detail(422, QStringLiteral("Nothing to change."));
            return std::nullopt;
        });
    });
    removeRecordRoute(QStringLiteral("/pelmar/board-documents/*"), QStringLiteral("documents"));
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/documents/from-meeting"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            const QString what = body.value(QStringLiteral("what")).toString();
            // Checked before the id is drawn, and it leaves just two cases, so the name below can
            // treat anything but "notice" as the minutes.
            if (what != QLatin1String("notice") && what != QLatin1String("minutes"))
                return Reply::detail(422, QStringLiteral("what must be notice or minutes"));
            // The entry is made up on the spot, with a fixed size and no url. No bytes exist for
            // it, so boardPaperUploads() does not list it.
            QJsonObject doc{{"id", nextBoardPackId(*s, QStringLiteral("doc-"))},
                            {"name", what == QLatin1String("notice") ? "Notice of meeting.pdf" : "Minutes.pdf"},
                            {"mime", "application/pdf"},
                            {"size", 48213},
                            {"version", 1}};
            copyBoardString(body, doc, "item_id");
            QJsonArray docs = pack.value(QStringLiteral("documents")).toArray();
            docs.append(doc);
            pack.insert(QStringLiteral("documents"), docs);
            return std::nullopt;
        });
    });

    // Resolutions: drafts, voting opened and closed, outcomes, reminders and the voting record.
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/resolutions"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("A resolution needs a title."));
            // A resolution starts as a draft with neither tally nor outcome; those come from the
            // routes below. A missing "text" or "kind" is undefined, and Qt leaves such a key out
            // of the object. A missing "show_results" becomes false.
            QJsonObject resolution{{"id", nextBoardPackId(*s, QStringLiteral("rs-"))}, {"status", "draft"},
                                   {"title", body.value("title")}, {"text", body.value("text")},
                                   {"kind", body.value("kind")}, {"show_results", body.value("show_results").toBool()}};
            copyBoardString(body, resolution, "item_id");
            copyBoardString(body, resolution, "closes_at");
            QJsonArray list = pack.value(QStringLiteral("resolutions")).toArray();
            list.append(resolution);
            pack.insert(QStringLiteral("resolutions"), list);
            return std::nullopt;
        });
    });
    server.route("PATCH", QStringLiteral("/pelmar/board-resolutions/*"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("resolutions"), [&](QJsonObject&, QJsonObject& r) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("A resolution needs a title."));
            // Inserting an undefined value into a QJsonObject removes the key, so a PATCH without
            // "text" or "kind" drops the stored one. Status, tally, outcome and votes are left
            // alone.
            for (const char* key : {"title", "text", "kind"})
                r.insert(QLatin1String(key), body.value(QLatin1String(key)));
            r.insert(QStringLiteral("show_results"), body.value("show_results").toBool());
            copyBoardString(body, r, "item_id");
            copyBoardString(body, r, "closes_at");
            return std::nullopt;
        });
    });
    for (const char* step : {"open", "close"}) {
        // The path says "close" but the stored status is "closed". The string is copied into the
        // handler, because this loop variable is gone by the time a request arrives.
        const QString status = QLatin1String(step) == QLatin1String("open") ? QStringLiteral("open") : QStringLiteral("closed");
        server.route("POST", QStringLiteral("/pelmar/board-resolutions/*/") + QLatin1String(step), [s, status](const Request& request) {
            return editBoardPackRecord(*s, request, QStringLiteral("resolutions"), [&](QJsonObject&, QJsonObject& r) {
                r.insert(QStringLiteral("status"), status);
                // The zero tally is added only when there is none, so closing or reopening a vote
                // keeps the counts already there.
                if (!r.contains(QStringLiteral("tally")))
                    r.insert(QStringLiteral("tally"), QJsonObject{{"for", 0}, {"against", 0}, {"abstain", 0}, {"total", 0}});
                return std::optional<Reply>();
            });
        });
    }
    server.route("POST", QStringLiteral("/pelmar/board-resolutions/*/outcome"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("resolutions"), [&](QJsonObject&, QJsonObject& r) -> std::optional<Reply> {
            const QString outcome = request.json().toObject().value(QStringLiteral("outcome")).toString();
            if (outcome != QLatin1String("passed") && outcome != QLatin1String("failed"))
                return Reply::detail(422, QStringLiteral("outcome must be passed or failed"));
            // The outcome is recorded beside the status and does not change it; nor is it worked
            // out from the tally.
            r.insert(QStringLiteral("outcome"), outcome);
            return std::nullopt;
        });
    });
    removeRecordRoute(QStringLiteral("/pelmar/board-resolutions/*"), QStringLiteral("resolutions"));
    server.route("POST", QStringLiteral("/pelmar/board-resolutions/*/reminders"), [s](const Request& request) {
        if (!signedIn(request))
            return boardPackUnsigned();
        std::optional<std::pair<QJsonObject, int>> found =
            boardPackHolding(*s, QStringLiteral("resolutions"), boardPackSegment(request, 2));
        if (!found)
            return Reply::detail(404, QStringLiteral("Not found."));
        // The same take-out, change and put-back steps as editBoardPackRecord, written out because
        // this route answers with a plain ok instead of the pack. All three levels must be written
        // back, as each is a copy.
        QJsonObject pack = found->first;
        QJsonArray list = pack.value(QStringLiteral("resolutions")).toArray();
        QJsonObject r = list.at(found->second).toObject();
        // Only on=true turns reminders on; a missing or different value turns them off and is not
        // refused.
        r.insert(QStringLiteral("reminders"), request.query().queryItemValue(QStringLiteral("on")) == QLatin1String("true"));
        list.replace(found->second, r);
        pack.insert(QStringLiteral("resolutions"), list);
        storeBoardPack(*s, pack);
        return Reply::json(QJsonObject{{"ok", true}});
    });

    server.route("GET", QStringLiteral("/pelmar/board-resolutions/*/signed-record"), [s](const Request& request) {
        if (!signedIn(request))
            return boardPackUnsigned();
        std::optional<std::pair<QJsonObject, int>> found =
            boardPackHolding(*s, QStringLiteral("resolutions"), boardPackSegment(request, 2));
        if (!found)
            return Reply::detail(404, QStringLiteral("Not found."));
        const QJsonObject r = found->first.value(QStringLiteral("resolutions")).toArray().at(found->second).toObject();
        // The empty string becomes a blank line between the resolution and the votes. A text of
        // "the accounts be approved" with one vote gives "RESOLVED that the accounts be approved",
        // a blank line, then "Chair: for".
        QStringList lines{QStringLiteral("RESOLVED that ") + r.value(QStringLiteral("text")).toString(), QString()};
        for (const QJsonValue& vote : r.value(QStringLiteral("votes")).toArray())
            lines << vote.toObject().value(QStringLiteral("name")).toString() + QStringLiteral(": ")
                         + vote.toObject().value(QStringLiteral("choice")).toString();
        // A pack without a company_id, such as the demo pack, answers with the default given here,
        // so the field is always a string.
        return Reply::json(QJsonObject{{"title", QStringLiteral("Voting record \u2014 ") + r.value(QStringLiteral("title")).toString()},
                                       {"text", lines.join(QLatin1Char('\n'))},
                                       {"company_id", found->first.value(QStringLiteral("company_id")).toString(QStringLiteral("co-006"))}});
    });

    // Action items: added, ticked off or back (by the secretary here, as a director would in the portal), removed.
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/actions"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("title")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("An action needs a title."));
            // A new action is open and has no "done_by"; the done route adds that field and takes
            // it away again.
            QJsonObject action{{"id", nextBoardPackId(*s, QStringLiteral("ac-"))},
                               {"title", body.value(QStringLiteral("title"))},
                               {"status", "open"}};
            copyBoardString(body, action, "owner");
            copyBoardString(body, action, "due_on");
            QJsonArray list = pack.value(QStringLiteral("actions")).toArray();
            list.append(action);
            pack.insert(QStringLiteral("actions"), list);
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/board-actions/*/done"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("actions"), [&](QJsonObject&, QJsonObject& action) -> std::optional<Reply> {
            const QString done = request.query().queryItemValue(QStringLiteral("done"));
            if (done != QLatin1String("true") && done != QLatin1String("false"))
                return Reply::detail(422, QStringLiteral("done must be true or false"));
            // Status and "done_by" change together: the name is there when an action is ticked off
            // here and goes when it is reopened, so an open action does not keep a name. Repeating
            // the same call changes nothing.
            if (done == QLatin1String("true")) {
                action.insert(QStringLiteral("status"), QStringLiteral("done"));
                action.insert(QStringLiteral("done_by"), QStringLiteral("Company secretary"));
            } else {
                action.insert(QStringLiteral("status"), QStringLiteral("open"));
                action.remove(QStringLiteral("done_by"));
            }
            return std::nullopt;
        });
    });
    removeRecordRoute(QStringLiteral("/pelmar/board-actions/*"), QStringLiteral("actions"));

    // Comments.
    server.route("POST", QStringLiteral("/pelmar/board-packs/*/comments"), [s](const Request& request) {
        return editBoardPack(*s, request, [&](QJsonObject& pack) -> std::optional<Reply> {
            const QJsonObject body = request.json().toObject();
            if (body.value(QStringLiteral("body")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("A comment needs some text."));
            // Author, kind and time are set here and not read from the request. The time is UTC in
            // ISO form, ending in Z, like the other timestamps in the demo pack.
            QJsonObject comment{{"id", nextBoardPackId(*s, QStringLiteral("cm-"))},
                                {"author", "Company secretary"},
                                {"author_kind", "secretary"},
                                {"body", body.value(QStringLiteral("body"))},
                                {"resolved", false},
                                {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
            // With a document_id the comment is about one paper, without it about the pack; a
            // parent_id marks a reply. Both are left out when not sent.
            copyBoardString(body, comment, "document_id");
            copyBoardString(body, comment, "parent_id");
            QJsonArray comments = pack.value(QStringLiteral("comments")).toArray();
            comments.append(comment);
            pack.insert(QStringLiteral("comments"), comments);
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/board-comments/*/resolve"), [s](const Request& request) {
        return editBoardPackRecord(*s, request, QStringLiteral("comments"), [&](QJsonObject&, QJsonObject& comment) {
            // Works both ways: resolved=true closes the comment, and any other value, or none,
            // opens it again.
            comment.insert(QStringLiteral("resolved"),
                           request.query().queryItemValue(QStringLiteral("resolved")) == QLatin1String("true"));
            return std::optional<Reply>();
        });
    });
}

// Builds a draft pack but does not store it; pass it to setBoardPack() to make it reachable. Its
// ids end in letters, so they cannot clash with the numbered ones from nextBoardPackId. It has no
// resolutions or actions lists; the routes read a missing list as empty and create it on the first
// addition.
QJsonObject demoBoardPack()
{
    // A null presenter or purpose leaves the key out, the same shape copyBoardString gives an item
    // when the request omits the field.
    auto item = [](const char* id, const char* title, const char* presenter, const char* purpose) {
        QJsonObject o{{"id", id}, {"title", title}};
        if (presenter)
            o.insert("presenter", presenter);
        if (purpose)
            o.insert("purpose", purpose);
        return o;
    };
    auto doc = [](const char* id, const char* item, const char* name, const char* mime, double size, int version) {
        QJsonObject o{{"id", id}, {"name", name}, {"mime", mime}, {"size", size}, {"version", version},
                      {"url", QStringLiteral("https://files.boardlyn.test/") + id}};
        // A null item makes a paper that belongs to the pack as a whole, as doc-d does below.
        if (item)
            o.insert("item_id", item);
        return o;
    };
    return QJsonObject{
        {"id", "bp-demo"},
        {"title", "Q3 board meeting"},
        {"meeting_at", "2026-11-20T09:30:00Z"},
        {"venue", "Head office, Lagos"},
        {"note", "Please read the management accounts before the meeting; the auditors join for item 3."},
        {"status", "draft"},
        {"pelmar_meeting_id", "mt-1"},
        {"items", QJsonArray{item("it-a", "Minutes of the last meeting", "Chair", "decision"),
                             item("it-b", "Management accounts to 30 September", "Finance director", "discussion"),
                             item("it-c", "Report of the audit committee", nullptr, "noting")}},
        {"documents", QJsonArray{doc("doc-a", "it-a", "Draft minutes 14 August.pdf", "application/pdf", 245760, 1),
                                 doc("doc-b", "it-b", "Management accounts Q3.xlsx",
                                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", 5033165, 3),
                                 doc("doc-c", "it-b", "Cash flow forecast.docx",
                                     "application/vnd.openxmlformats-officedocument.wordprocessingml.document", 88000, 1),
                                 doc("doc-d", nullptr, "Register of interests.pdf", "application/pdf", 120000, 2)}},
        {"comments", QJsonArray{}},
        {"readers", QJsonArray{QJsonObject{{"name", "Ada Obi"}, {"documents", QJsonArray{"doc-a", "doc-b"}},
                                           {"last_at", "2026-11-18T08:00:00Z"}}}},
        {"board", QJsonArray{"Ada Obi", "Tunde Bello", "Grace Mensah"}}};
}
} // namespace standin
