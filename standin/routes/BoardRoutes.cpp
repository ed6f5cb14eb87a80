// A company's Board tab: the director portal (GET, POST to create, PATCH to turn on or off, a member's new code, a
// new guest code, e-mail invites), the board packs (GET list, POST to start one) and the reference library. Stateful per company over
// setBoard(); a company never set has no portal, no packs and an empty library. Signed-in callers only.
#include "Routes.h"
#include "routes/CompanyExtras.h"
#include "routes/CompanyRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {
namespace {
// One object sits under this key, mapping a company id to that company's board. The code below
// reads these parts of a board: portal, members, codes, emails, packs, library, board, and the
// counters nextCode and nextPack. The contents of a pack live apart from this, behind boardPack()
// and setBoardPack(), and a board keeps just a row for it.
const QString kBoardKey = QStringLiteral("pelmar.board");

// The company id: the path's third segment, decoded ("pelmar", "companies", id, ...).
QString boardCompanyOf(const Request& request)
{
    // For /pelmar/companies/co-006/board-packs the segments are pelmar, companies, co-006 and
    // board-packs, so index 2 gives co-006. A path that is too short gives an empty id instead of
    // reading past the end of the list.
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() > 2 ? QUrl::fromPercentEncoding(segments.at(2)) : QString();
}

// Hands out a copy, so a change to it is lost until storeBoard() puts it back. A missing key or an
// unknown company falls through the chain as an empty object, which callers read as a board with
// nothing set.
QJsonObject boardOf(StandIn& server, const QString& companyId)
{
    return server.data().value(kBoardKey).toObject().value(companyId).toObject();
}

// Replaces the company's whole board, so the caller passes the complete object it read and
// changed, not just the new fields. The other companies are kept because their boards are read
// first and written back together with this one.
void storeBoard(StandIn& server, const QString& companyId, const QJsonObject& board)
{
    QJsonObject all = server.data().value(kBoardKey).toObject();
    all.insert(companyId, board);
    server.data().insert(kBoardKey, all);
}

// A code of the portal's own making for a director who has none yet, the same at every read.
QString memberCode(const QJsonObject& board, const QJsonObject& person)
{
    // A code kept under the person's id wins, which is how a renewed code takes effect.
    const QString id = person.value(QStringLiteral("id")).toString();
    const QString kept = board.value(QStringLiteral("codes")).toObject().value(id).toString();
    if (!kept.isEmpty())
        return kept;
    const QString name = person.value(QStringLiteral("name")).toString();
    // The modulo binds before the sum, so the number runs from 1000 to 9999. The seed is spelled
    // out as 7 so that the process's own random hash seed plays no part. Id and name both go into
    // the hash, so renaming a person who has no kept code also changes the code. A name shorter
    // than three letters gives a shorter prefix.
    return name.left(3).toUpper() + QLatin1Char('-') + QString::number(1000 + qHash(id + name, 7) % 9000);
}

// Builds the text from the values of the moment. portalMembers() calls it at each read for people
// on record, so their invite follows a changed name, link or code without being stored.
QString memberInvite(const QString& name, const QString& link, const QString& code)
{
    return QStringLiteral("Hello ") + name + QStringLiteral(", the board papers are on ") + link
        + QStringLiteral(" \u2014 sign in with your name and the code ") + code + u'.';
}

// The portal's members: the company's directors and secretaries on record, or the members kept with the board
// when the record holds no people.
QJsonArray portalMembers(StandIn& server, const QString& companyId, const QJsonObject& board)
{
    // People on record come from the company's extras, not from the board. As soon as there is
    // one, the members kept in the portal are ignored, and names, roles, codes and invites are
    // worked out again from the record.
    const QJsonArray people = boardPeople(companyExtras(server).value(companyId).toObject());
    if (people.isEmpty())
        return board.value(QStringLiteral("portal")).toObject().value(QStringLiteral("members")).toArray();
    // The link belongs to the portal and is the same for everyone. Without a portal it is an empty
    // string.
    const QString link = board.value(QStringLiteral("portal")).toObject().value(QStringLiteral("link")).toString();
    QJsonArray members;
    for (const QJsonValue& value : people) {
        const QJsonObject person = value.toObject();
        const QJsonObject meta = person.value(QStringLiteral("meta")).toObject();
        // The secretary is marked by the record's own word; a director carries their board title.
        const bool secretary = person.value(QStringLiteral("role")).toString() == QLatin1String("secretary");
        // A board_role that is missing or is not a string falls back to Director. The secretary's
        // own board_role is not looked at.
        const QString role = secretary ? QStringLiteral("secretary")
                                       : meta.value(QStringLiteral("board_role")).toString(QStringLiteral("Director"));
        // The code is worked out before the row because it goes in twice: as the code itself and
        // inside the invite text.
        const QString code = memberCode(board, person);
        const QString name = person.value(QStringLiteral("name")).toString();
        members.append(QJsonObject{{"person_id", person.value(QStringLiteral("id"))}, {"name", name}, {"role", role},
                                   {"code", code}, {"invite", memberInvite(name, link, code)}});
    }
    return members;
}

// Used by the GET and by editPortal(), so reading and changing answer in the same shape. A company
// without a portal gets an empty object and not an error. The member list is put into a copy of
// the portal at reply time, and the stored board does not change here.
QJsonObject portalReply(StandIn& server, const QString& companyId, const QJsonObject& board)
{
    QJsonObject reply;
    if (board.value(QStringLiteral("portal")).isObject()) {
        QJsonObject portal = board.value(QStringLiteral("portal")).toObject();
        portal.insert(QStringLiteral("members"), portalMembers(server, companyId, board));
        reply.insert(QStringLiteral("portal"), portal);
    }
    return reply;
}

// Draws the next code and moves the counter on, but only in the caller's copy of the board. The
// number is used up once that board is stored.
QString nextCode(QJsonObject& board)
{
    const int next = board.value(QStringLiteral("nextCode")).toInt(1);
    board.insert(QStringLiteral("nextCode"), next + 1);
    // The product is reduced first and then shifted into 1000 to 9999, with the counter itself
    // added after the Q. Counter 1 gives 7919 + 1000, so KX8919Q1. Counter 2 gives 15838 % 9000 +
    // 1000, so KX7838Q2. The counter at the end keeps two codes of one board apart even if their
    // four digits should meet.
    return QStringLiteral("KX%1Q%2").arg(next * 7919 % 9000 + 1000).arg(next);
}

// Runs `edit` on the company's board and answers its portal; 404 when it has none and `needsPortal`.
template<class Edit>
Reply editPortal(StandIn& server, const Request& request, bool needsPortal, Edit edit)
{
    // The sign-in check comes before the board is read, so a caller who is not signed in gets 401
    // whether or not the company has a portal.
    if (!signedIn(request))
        return Reply::detail(401, QStringLiteral("Not signed in"));
    const QString id = boardCompanyOf(request);
    QJsonObject board = boardOf(server, id);
    if (needsPortal && !board.value(QStringLiteral("portal")).isObject())
        return Reply::detail(404, QStringLiteral("This company has no board portal yet."));
    // The edit gets the portal as a separate object. It has to change this one: a portal written
    // into the board by the edit itself would be overwritten below.
    QJsonObject portal = board.value(QStringLiteral("portal")).toObject();
    // An empty optional means the edit went through. With a refusal the function returns before
    // anything is stored, so changes the edit had already made to the copies, a drawn code among
    // them, are dropped.
    if (std::optional<Reply> refused = edit(board, portal))
        return *refused;
    // Portal and board are stored in one step, which keeps a new code and the moved counter
    // together. The reply is then built from the same board that was stored.
    board.insert(QStringLiteral("portal"), portal);
    storeBoard(server, id, board);
    return Reply::json(portalReply(server, id, board));
}
} // namespace

void setBoard(StandIn& server, const QString& companyId, const QJsonObject& board)
{
    // The new board takes the place of the old one entirely, counters included: a board passed
    // without nextCode or nextPack starts again at 1.
    storeBoard(server, companyId, board);
    // Every listed pack opens in the editor: one not in the packs' store yet goes there, empty.
    for (const QJsonValue& value : board.value(QStringLiteral("packs")).toArray()) {
        // A pack that is already in the store is left untouched, so setting a board again does not
        // wipe what was put into its packs. Nor does the row's title or status reach such a pack.
        const QJsonObject row = value.toObject();
        if (!boardPack(server, row.value(QStringLiteral("id")).toString()).isEmpty())
            continue;
        // The counts in the row are not copied. With its lists empty the pack yields nothing from
        // packCounts(), and the board-packs list goes on showing the numbers written in the row.
        QJsonObject pack{{"items", QJsonArray()}, {"documents", QJsonArray()}, {"comments", QJsonArray()},
                         {"company_id", companyId}};
        // Fields the row lacks stay absent from the pack, as with a draft that has no meeting date
        // yet.
        for (const char* key : {"id", "title", "status", "meeting_at", "venue"}) {
            if (row.contains(QLatin1String(key)))
                pack.insert(QLatin1String(key), row.value(QLatin1String(key)));
        }
        setBoardPack(server, pack);
    }
}

// Gives the board as stored. The members inside its portal are the kept ones, not the list
// portalMembers() would make from the record.
QJsonObject board(StandIn& server, const QString& companyId) { return boardOf(server, companyId); }

// Names directors from the company's record and leaves secretaries out. The result is empty when
// the record has no directors, and the board-packs list then falls back on names kept with the
// board.
QJsonArray boardNames(StandIn& server, const QString& companyId)
{
    QJsonArray names;
    for (const QJsonValue& value : boardPeople(companyExtras(server).value(companyId).toObject())) {
        if (value.toObject().value(QStringLiteral("role")).toString() == QLatin1String("director"))
            names.append(value.toObject().value(QStringLiteral("name")));
    }
    return names;
}

QJsonObject packCounts(const QJsonObject& pack)
{
    // A pack the stand-in holds only by its row (nothing in it yet) keeps the row's counts.
    bool held = false;
    // One entry in one of these six lists is enough to make the pack the source of all five
    // counts. Agenda items matter here although no count is made of them: a pack with an agenda
    // and no papers reports 0 documents instead of the row's number.
    for (const char* part : {"items", "documents", "comments", "readers", "rsvps", "resolutions"})
        held = held || !pack.value(QLatin1String(part)).toArray().isEmpty();
    // An empty object, not zeros, so that a caller copying the counts over a row copies nothing
    // and the row keeps its own.
    if (!held)
        return {};
    // Counts each reply other than apologies, so in_person and online both attend, and so does a
    // reply without a status.
    int attending = 0;
    for (const QJsonValue& rsvp : pack.value(QStringLiteral("rsvps")).toArray())
        attending += rsvp.toObject().value(QStringLiteral("status")).toString() != QLatin1String("apologies") ? 1 : 0;
    // Only the exact status open counts, so a resolution in another state or with none is left
    // out.
    int openVotes = 0;
    for (const QJsonValue& resolution : pack.value(QStringLiteral("resolutions")).toArray())
        openVotes += resolution.toObject().value(QStringLiteral("status")).toString() == QLatin1String("open") ? 1 : 0;
    // A director's question is open until the secretary answers it or it is resolved.
    QSet<QString> answered;
    // The secretary's answers are gathered in a pass of their own, by the id of the comment they
    // reply to. Where an answer stands in the list therefore does not matter, before its question
    // or after it.
    for (const QJsonValue& value : pack.value(QStringLiteral("comments")).toArray()) {
        const QJsonObject comment = value.toObject();
        if (comment.value(QStringLiteral("author_kind")).toString() == QLatin1String("secretary"))
            answered.insert(comment.value(QStringLiteral("parent_id")).toString());
    }
    // In the demo pack cm-1 and cm-2 have no answer, cm-3 is answered by cm-4, and cm-4 is the
    // secretary's own, so the result is 2.
    int openComments = 0;
    for (const QJsonValue& value : pack.value(QStringLiteral("comments")).toArray()) {
        const QJsonObject comment = value.toObject();
        // A question is a member's comment with no parent_id key at all. The test is for the key
        // and not its value, so a comment stored with an empty parent_id would pass for a reply
        // and not be counted.
        openComments += comment.value(QStringLiteral("author_kind")).toString() == QLatin1String("member")
                && !comment.contains(QStringLiteral("parent_id")) && !comment.value(QStringLiteral("resolved")).toBool()
                && !answered.contains(comment.value(QStringLiteral("id")).toString())
            ? 1 : 0;
    }
    return QJsonObject{{"documents", pack.value(QStringLiteral("documents")).toArray().size()},
                       {"readers", pack.value(QStringLiteral("readers")).toArray().size()},
                       {"attending", attending},
                       {"open_votes", openVotes},
                       {"open_comments", openComments}};
}

// This read can also write: the first call for a library puts it in the packs' store, and later
// calls return that copy. The library inside the board is just a starting point. Setting a board
// with a changed library under the same id has no effect once the store holds one.
QJsonObject boardLibrary(StandIn& server, const QString& companyId)
{
    QJsonObject library = boardOf(server, companyId).value(QStringLiteral("library")).toObject();
    if (library.isEmpty())
        library = QJsonObject{{"id", QStringLiteral("lib-") + companyId}, {"title", "Reference library"},
                              {"status", "draft"}, {"items", QJsonArray()}, {"documents", QJsonArray()},
                              {"comments", QJsonArray()}};
    // The editor changes the library in the packs' store: that copy, once there, is the library.
    const QJsonObject stored = boardPack(server, library.value(QStringLiteral("id")).toString());
    // The library goes into the store on first use, so the editor finds it under the id this reply
    // gives out.
    if (stored.isEmpty())
        setBoardPack(server, library);
    else
        library = stored;
    return library;
}

// Adds a document, or replaces the one with the same id, which then moves to the end of the list.
// The result goes to the packs' store and not to the board, because boardLibrary() prefers the
// stored copy.
void addToBoardLibrary(StandIn& server, const QString& companyId, const QJsonObject& document)
{
    QJsonObject library = boardLibrary(server, companyId);
    QJsonArray documents = library.value(QStringLiteral("documents")).toArray();
    const QJsonValue id = document.value(QStringLiteral("id"));
    // Runs from the end so that a removal does not shift the entries still to be looked at. It
    // does not stop at the first match, so repeated ids are cleared as well.
    for (qsizetype i = documents.size() - 1; i >= 0; --i) {
        if (documents.at(i).toObject().value(QStringLiteral("id")) == id)
            documents.removeAt(i);
    }
    documents.append(document);
    library.insert(QStringLiteral("documents"), documents);
    setBoardPack(server, library);
}

void installBoardRoutes(StandIn& server)
{
    // The handlers keep a copy of this pointer and read the state anew at each request, so a board
    // set after the routes were installed is seen at once.
    StandIn* s = &server;
    server.route("GET", QStringLiteral("/pelmar/companies/*/board-portal"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        // A company without a portal gets an empty object here, where the PATCH and the two code
        // routes answer 404.
        return Reply::json(portalReply(*s, boardCompanyOf(request), boardOf(*s, boardCompanyOf(request))));
    });
    // Creating does not need a portal to be there, hence the false. Asking again is harmless to
    // the existing one: it is answered as it stands, with its code, its invite and its enabled
    // flag.
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-portal"), [s](const Request& request) {
        return editPortal(*s, request, false, [&](QJsonObject& board, QJsonObject& portal) -> std::optional<Reply> {
            if (!portal.isEmpty())
                return std::nullopt;
            // Drawn after the check above, so a repeated request does not use up a number. The
            // code goes in twice, as the field and inside the invite, which is plain text.
            const QString code = nextCode(board);
            portal = QJsonObject{
                {"link", QStringLiteral("https://portal.boardlyn.com/b/") + boardCompanyOf(request)},
                {"code", code},
                {"enabled", true},
                {"invite", QStringLiteral("You're invited to the board portal. Open https://portal.boardlyn.com and "
                                          "use the guest code ") + code + u'.'},
                {"members", board.value(QStringLiteral("members")).toArray()}};
            return std::nullopt;
        });
    });
    server.route("PATCH", QStringLiteral("/pelmar/companies/*/board-portal"), [s](const Request& request) {
        return editPortal(*s, request, true, [&](QJsonObject&, QJsonObject& portal) -> std::optional<Reply> {
            const QJsonValue enabled = request.json().toObject().value(QStringLiteral("enabled"));
            // Takes a real JSON boolean and nothing else: a missing field, the string "true" or
            // the number 1 is refused with 422. The code, the link and the members stay as they
            // are when the portal is turned off.
            if (!enabled.isBool())
                return Reply::detail(422, QStringLiteral("enabled must be true or false"));
            portal.insert(QStringLiteral("enabled"), enabled);
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-portal/code"), [s](const Request& request) {
        return editPortal(*s, request, true, [&](QJsonObject& board, QJsonObject& portal) -> std::optional<Reply> {
            // A string in the body is the caller's own code, and anything else asks for a drawn
            // one. An empty or blank string still counts as typed, is trimmed to nothing and is
            // refused by the length check. A drawn code has at least eight characters, as KX8919Q1
            // does, so the check does not stop it.
            const QJsonValue typed = request.json().toObject().value(QStringLiteral("code"));
            const QString code = typed.isString() ? typed.toString().trimmed() : nextCode(board);
            if (code.size() < 6)
                return Reply::detail(422, QStringLiteral("The guest code must have at least 6 letters or digits."));
            portal.insert(QStringLiteral("code"), code);
            // The invite quotes the code as text, so it has to be written anew together with it.
            // Otherwise people would be sent the old one.
            portal.insert(QStringLiteral("invite"),
                          QStringLiteral("You're invited to the board portal. Use the guest code ") + code + u'.');
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-portal/members/*/code"), [s](const Request& request) {
        // The segments are pelmar, companies, the company id, board-portal, members and then the
        // person's id at index 5. value() gives an empty id, not a failure, if the path is
        // shorter.
        const QString personId = QUrl::fromPercentEncoding(request.pathSegments().value(5));
        return editPortal(*s, request, true, [&](QJsonObject& board, QJsonObject& portal) -> std::optional<Reply> {
            // Looks in the list the GET would show, so a person on the company's record can be
            // found even when the stored portal does not name them.
            QJsonArray members = portalMembers(*s, boardCompanyOf(request), board);
            for (qsizetype i = 0; i < members.size(); ++i) {
                QJsonObject member = members.at(i).toObject();
                if (member.value(QStringLiteral("person_id")).toString() != personId)
                    continue;
                const QString code = nextCode(board);
                QJsonObject codes = board.value(QStringLiteral("codes")).toObject();
                // memberCode() reads the code from here for people on record. Without this entry
                // the next read would fall back on the older kept code or the derived one.
                codes.insert(personId, code);
                board.insert(QStringLiteral("codes"), codes);
                member.insert(QStringLiteral("code"), code);
                // This text is seen when the record holds no people and the stored members are
                // shown. For people on record the reply builds the invite again with
                // memberInvite().
                member.insert(QStringLiteral("invite"), QStringLiteral("Hello ")
                                                            + member.value(QStringLiteral("name")).toString()
                                                            + QStringLiteral(", your board portal code is ") + code + u'.');
                // The member is a copy and has to be put back into the list. Storing the list in
                // the portal serves the company without people on record, whose codes are read
                // from here and not from the codes object.
                members.replace(i, member);
                portal.insert(QStringLiteral("members"), members);
                return std::nullopt;
            }
            return Reply::detail(404, QStringLiteral("No such director on the portal."));
        });
    });
    // No mail goes out from this handler and nothing is stored. It sorts the members' names by
    // whether an address is known for them and reports both lists, either of which may be empty.
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-portal/email-invites"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        const QString companyId = boardCompanyOf(request);
        const QJsonObject board = boardOf(*s, companyId);
        QJsonArray sent, missing;
        // Addresses kept with the board come first, and a non-empty one from the record then
        // replaces the entry of the same person. An empty address on record leaves the kept one in
        // place.
        QJsonObject emails = board.value(QStringLiteral("emails")).toObject();
        for (const QJsonValue& value : boardPeople(companyExtras(*s).value(companyId).toObject())) {
            const QJsonObject person = value.toObject();
            const QString email = person.value(QStringLiteral("meta")).toObject().value(QStringLiteral("email")).toString();
            if (!email.isEmpty())
                emails.insert(person.value(QStringLiteral("id")).toString(), email);
        }
        // Members are matched to addresses by person_id and reported by name. If p-1 has an
        // address and p-2 has none, the name of p-1 goes to sent and that of p-2 to missing.
        for (const QJsonValue& value : portalMembers(*s, companyId, board)) {
            const QJsonObject member = value.toObject();
            const QString name = member.value(QStringLiteral("name")).toString();
            (emails.contains(member.value(QStringLiteral("person_id")).toString()) ? sent : missing).append(name);
        }
        return Reply::json(QJsonObject{{"sent", sent}, {"missing", missing}});
    });
    server.route("GET", QStringLiteral("/pelmar/companies/*/board-packs"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        const QJsonObject board = boardOf(*s, boardCompanyOf(request));
        // A row tells what the editor's store holds of its pack now: one store for packs.
        QJsonArray rows = board.value(QStringLiteral("packs")).toArray();
        // The rows are refreshed in a copy for this reply and are not stored back. Their order
        // stays that of the board.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            // A row whose pack is not in the store goes out as it was written.
            const QJsonObject pack = boardPack(*s, row.value(QStringLiteral("id")).toString());
            if (pack.isEmpty())
                continue;
            // The pack's value wins where it has one. A field the pack lacks leaves the row's
            // earlier value standing, and the id is not touched.
            for (const char* key : {"title", "status", "meeting_at", "venue"}) {
                if (pack.contains(QLatin1String(key)))
                    row.insert(QLatin1String(key), pack.value(QLatin1String(key)));
            }
            // Empty for a pack with nothing in it, in which case the loop below does nothing and
            // the row's own counts remain.
            const QJsonObject counts = packCounts(pack);
            for (auto count = counts.constBegin(); count != counts.constEnd(); ++count)
                row.insert(count.key(), count.value());
            rows.replace(i, row);
        }
        QJsonObject reply{{"packs", rows}};
        // Directors on record come first, then the names kept in the board. With neither, the
        // reply has no board key at all instead of an empty list.
        const QJsonArray names = boardNames(*s, boardCompanyOf(request));
        if (!names.isEmpty())
            reply.insert(QStringLiteral("board"), names);
        else if (board.value(QStringLiteral("board")).isArray())
            reply.insert(QStringLiteral("board"), board.value(QStringLiteral("board")));
        return Reply::json(reply);
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-packs"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        // A body that is not an object reads as an empty one, and so ends at the missing title.
        const QJsonObject body = request.json().toObject();
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return Reply::detail(422, QStringLiteral("A board pack needs a title."));
        const QString id = boardCompanyOf(request);
        QJsonObject board = boardOf(*s, id);
        // The number is kept in the board and stored with it below. A company's first new pack is
        // bp-new-1 and the next one bp-new-2. The title was checked before this, so a refused
        // request does not move the counter.
        const int next = board.value(QStringLiteral("nextPack")).toInt(1);
        board.insert(QStringLiteral("nextPack"), next + 1);
        // The row states 0 documents itself because packCounts() gives nothing for the still empty
        // pack. Without it the list would show no document count.
        QJsonObject row{{"id", QStringLiteral("bp-new-%1").arg(next)}, {"title", title}, {"status", "draft"},
                        {"documents", 0}};
        // Strings are taken over, while a null or missing value leaves the field out of the row.
        for (const char* key : {"meeting_at", "venue"}) {
            if (body.value(QLatin1String(key)).isString())
                row.insert(QLatin1String(key), body.value(QLatin1String(key)));
        }
        QJsonArray packs = board.value(QStringLiteral("packs")).toArray();
        // The newest pack goes first, ahead of those the board already had.
        packs.prepend(row);
        board.insert(QStringLiteral("packs"), packs);
        storeBoard(*s, id, board);
        // A pack is written in two places: the row above is what the list walks through, and this
        // object is what boardPack() returns. They are tied together by the same id.
        QJsonObject pack{{"id", row.value("id")}, {"title", title}, {"status", "draft"}, {"items", QJsonArray()},
                         {"documents", QJsonArray()}, {"comments", QJsonArray()}, {"company_id", id}};
        // The meeting id goes into the pack and not into the row, so the list does not show it.
        for (const char* key : {"meeting_at", "venue", "pelmar_meeting_id"}) {
            if (body.value(QLatin1String(key)).isString())
                pack.insert(QLatin1String(key), body.value(QLatin1String(key)));
        }
        setBoardPack(*s, pack); // the editor opens it from the same store
        return Reply::json(QJsonObject{{"pack", pack}});
    });
    server.route("GET", QStringLiteral("/pelmar/companies/*/board-library"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        // The library is sent under the name pack, as a new board pack is, since it is held in the
        // same store and has the same lists.
        return Reply::json(QJsonObject{{"pack", boardLibrary(*s, boardCompanyOf(request))}});
    });
}

} // namespace standin

namespace standin {

void seedDemoBoard(StandIn& server)
{
    // These members are shown for the company only when its record holds no people. Their invites
    // are fixed text, so a changed code or name here has to go through this helper to show in both
    // places.
    const auto member = [](const QString& id, const QString& name, const QString& role, const QString& code) {
        return QJsonObject{{"person_id", id}, {"name", name}, {"role", role}, {"code", code},
                           {"invite", QStringLiteral("Hello ") + name + QStringLiteral(", the board papers are on "
                                      "https://portal.boardlyn.com/b/co-006 \u2014 sign in with your name and the code ")
                                      + code + u'.'}};
    };
    const QJsonArray members{member("p-1", "Adaeze Okafor", "Chair", "ADA-4821"),
                             member("p-2", "Tunde Bakare", "Director", "TUN-7730"),
                             member("p-3", "Ngozi Eze", "secretary", "NGO-1954")};
    // Meeting days are counted from today, so the demo has a meeting nine days ahead and one
    // seventy days past whenever it is seeded.
    const QDate today = QDate::currentDate();
    // Joins the day, a T, the given time and a Z. The time is taken as UTC as it stands, with no
    // conversion from local time.
    const auto at = [](const QDate& day, const char* time) { return day.toString(Qt::ISODate) + u'T' + time + u'Z'; };
    // The order matters twice: the list shows the rows this way, and the first one is picked below
    // as the pack to fill. The counts of the other three stay visible because setBoard() gives a
    // pack new to the store empty lists.
    const QJsonArray packs{
        QJsonObject{{"id", "bp-3"}, {"title", "Q1 board meeting"}, {"meeting_at", at(today.addDays(9), "09:30:00")},
                    {"venue", "Head office, Lagos"}, {"status", "published"}, {"documents", 6}, {"readers", 2},
                    {"attending", 3}, {"open_votes", 1}, {"open_comments", 2}},
        QJsonObject{{"id", "bp-4"}, {"title", "Strategy away day"}, {"status", "draft"}, {"documents", 1}},
        QJsonObject{{"id", "bp-2"}, {"title", "Audit committee"}, {"meeting_at", at(today.addDays(30), "14:00:00")},
                    {"status", "draft"}, {"documents", 0}},
        QJsonObject{{"id", "bp-1"}, {"title", "Q4 board meeting"}, {"meeting_at", at(today.addDays(-70), "10:00:00")},
                    {"venue", "Online"}, {"status", "published"}, {"documents", 8}, {"readers", 3}, {"attending", 3}}};
    QJsonArray libraryDocs;
    // The id is the first four characters of the name: MEMA, Boar and Conf. A further document
    // needs a different beginning, because addToBoardLibrary() treats an equal id as the same
    // document.
    for (const char* name : {"MEMART.pdf", "Board charter.pdf", "Conflicts of interest policy.docx"})
        libraryDocs.append(QJsonObject{{"id", QString::fromLatin1(name).left(4)}, {"name", name},
                                       {"mime", "application/pdf"}, {"size", 120000}});
    // The members go in twice for two readers: those in the portal are the fallback of
    // portalMembers(), and those beside it are taken up when a portal is created anew.
    setBoard(server, QStringLiteral("co-006"),
             QJsonObject{{"portal", QJsonObject{{"link", "https://portal.boardlyn.com/b/co-006"}, {"code", "GUEST-5521"},
                                                {"enabled", true},
                                                {"invite", "You're invited to read the board papers at "
                                                           "https://portal.boardlyn.com/b/co-006 with the guest code "
                                                           "GUEST-5521."},
                                                {"members", members}}},
                         {"members", members},
                         {"codes", QJsonObject{{"p-1", "ADA-4821"}, {"p-2", "TUN-7730"}, {"p-4", "NGO-1954"}}},
                         {"packs", packs},
                         {"library", QJsonObject{{"id", "lib-co-006"}, {"title", "Reference library"},
                                                 {"status", "draft"}, {"items", QJsonArray()},
                                                 {"documents", libraryDocs}, {"comments", QJsonArray()}}}});
    // The next meeting's pack holds the demo's agenda and papers.
    QJsonObject next = demoBoardPack();
    // Relies on bp-3 being the first row. Another row put ahead of it would receive the agenda,
    // readers and votes below.
    const QJsonObject row = packs.at(0).toObject();
    // Taken from the row so that list and editor agree on title, date and venue, whatever the demo
    // pack came with. The row has all five fields, so there is no check for missing ones.
    for (const char* key : {"id", "title", "status", "meeting_at", "venue"})
        next.insert(QLatin1String(key), row.value(QLatin1String(key)));
    // setBoard() adds this to the packs it makes, but this one is built by hand and needs it set
    // here.
    next.insert(QStringLiteral("company_id"), QStringLiteral("co-006"));
    // Sent to the board nine days before the meeting: two directors have read, all have answered, two questions wait.
    const auto comment = [](const char* id, const char* doc, const char* parent, const char* author, const char* kind,
                            const char* body) {
        QJsonObject c{{"id", id}, {"author", author}, {"author_kind", kind}, {"body", body}, {"resolved", false},
                      {"created_at", "2026-11-18T09:00:00Z"}};
        // A null pointer leaves the key out altogether. For parent that decides the count of open
        // questions, since packCounts() takes a comment that has the key for a reply.
        if (doc)
            c.insert("document_id", doc);
        if (parent)
            c.insert("parent_id", parent);
        return c;
    };
    // Two entries, matching the 2 readers in the row of bp-3. Once the pack is filled the list
    // counts these entries, so a change here shows there and a change to the row's number does
    // not.
    next.insert(QStringLiteral("readers"),
                QJsonArray{QJsonObject{{"name", "Adaeze Okafor"}, {"documents", QJsonArray{"doc-a", "doc-b"}},
                                       {"last_at", at(today.addDays(-1), "08:00:00")}},
                           QJsonObject{{"name", "Tunde Bakare"}, {"documents", QJsonArray{"doc-b"}},
                                       {"last_at", at(today, "07:30:00")}}});
    // None of the three sent apologies, so packCounts() gives 3 attending.
    next.insert(QStringLiteral("rsvps"), QJsonArray{QJsonObject{{"name", "Adaeze Okafor"}, {"status", "in_person"}},
                                                    QJsonObject{{"name", "Tunde Bakare"}, {"status", "online"}},
                                                    QJsonObject{{"name", "Chinedu Obi"}, {"status", "in_person"}}});
    // Three questions from members, of which cm-3 is answered by the secretary in cm-4. That
    // leaves 2 open, although resolved is false on all four.
    next.insert(QStringLiteral("comments"),
                QJsonArray{comment("cm-1", "doc-b", nullptr, "Tunde Bakare", "member",
                                   "Why did receivables days rise in the quarter?"),
                           comment("cm-2", "doc-c", nullptr, "Adaeze Okafor", "member",
                                   "Does the forecast assume the Kano depot opens in January?"),
                           comment("cm-3", "doc-a", nullptr, "Chinedu Obi", "member", "Page 3: the facility is \u20A62.5bn."),
                           comment("cm-4", "doc-a", "cm-3", "Dana Demo", "secretary", "Thank you, corrected in the copy for signature.")});
    // The one open resolution gives 1 open vote. The tally is written by hand beside the votes and
    // has to be kept in step with them: one vote for, so for and total are both 1.
    next.insert(QStringLiteral("resolutions"),
                QJsonArray{QJsonObject{{"id", "rs-1"}, {"item_id", "it-b"}, {"title", "Half-year accounts"},
                                       {"text", "the management accounts to 30 September be approved."},
                                       {"kind", "ordinary"}, {"status", "open"}, {"show_results", true},
                                       {"tally", QJsonObject{{"for", 1}, {"against", 0}, {"abstain", 0}, {"total", 1}}},
                                       {"votes", QJsonArray{QJsonObject{{"name", "Adaeze Okafor"}, {"choice", "for"},
                                                                        {"signed", false}}}}}});
    // Stored under the id bp-3, which setBoard() above had listed, so opening that row gives this
    // filled pack.
    setBoardPack(server, next);
}

} // namespace standin
