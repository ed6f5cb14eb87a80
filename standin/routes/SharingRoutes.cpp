// Sharing: a meeting's people (GET/POST /history/<id>/people, PATCH /history/<id>/people/<share id>), the minutes'
// editing lock (POST/DELETE /history/<id>/lock, held for a time to live and renewed by POST), the actions assigned
// to the caller (GET /actions/assigned, POST /actions/assigned/<id>) and the meetings shared with them (GET
// /history/shared). Callers are told apart by their bearer token; an unknown token is the demo user. A meeting
// nobody set is the demo user's own and unshared.
#include "Routes.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonObject>

namespace standin {
namespace {
// These keys name the entries of server.data() that the handlers here share. kKey and kLocks each
// hold an object keyed by meeting id, so saving a sharing record never touches the lock kept
// beside it. kCallers is keyed by token, kAssigned and kShared hold plain arrays, and kTtl and
// kShares hold numbers.
const QString kKey = QStringLiteral("sharing");
const QString kLocks = QStringLiteral("sharing.locks");
const QString kCallers = QStringLiteral("sharing.callers");
const QString kTtl = QStringLiteral("sharing.lockTtlMs");
const QString kAssigned = QStringLiteral("sharing.assigned");
const QString kShared = QStringLiteral("sharing.shared");
const QString kShares = QStringLiteral("sharing.nextShare");
// The identity an unregistered token falls back to. asSeenIn compares against this id to decide
// whether a caller may be mapped to another user, so a registered caller given the same id is
// mapped too.
const QString kYou = QStringLiteral("u-you");
const QString kYourName = QStringLiteral("Dana Demo");

// Who a request acts as. Access checks compare the id; the name is only copied into locks and
// action updates for display.
struct Caller {
    QString id;
    QString name;
};

// Resolves the bearer token against the callers registered with setSharingCaller. The result does
// not depend on a meeting, so handlers that check a meeting's people pass it through asSeenIn
// first.
Caller callerOf(StandIn& server, const Request& request)
{
    const QByteArray header = request.header("Authorization");
    // Drops the seven characters of "Bearer ". A missing or shorter header gives an empty token,
    // which is looked up like any other.
    const QString token = QString::fromUtf8(header.mid(7));
    const QJsonObject known = server.data().value(kCallers).toObject().value(token).toObject();
    // A registered token maps to an object with two members, so an empty object means the token
    // was not found.
    if (known.isEmpty())
        return {kYou, kYourName};
    return {known.value(QStringLiteral("user_id")).toString(), known.value(QStringLiteral("name")).toString()};
}

// Declared ahead of its definition because asSeenIn reads the stored sharing, while stored itself
// sits further down with the other storage helpers.
QJsonObject stored(StandIn& server, const QString& id);

// A test may store a meeting as the demo user sees it, marking that user "you" under another id: the demo caller is
// that user there.
Caller asSeenIn(StandIn& server, const QString& id, Caller caller)
{
    // Registered callers keep their own id, so a "you" mark in the stored data never turns them
    // into someone else. It also makes a second pass harmless: invite maps the caller and then
    // viewOf maps it again with the same result.
    if (caller.id != kYou)
        return caller;
    const QJsonObject sharing = stored(server, id);
    const QJsonObject owner = sharing.value(QStringLiteral("owner")).toObject();
    // The owner is tried before the people. With an owner stored as user_id "u-9" and you true,
    // the demo caller becomes "u-9", and the owner checks, which compare ids, then succeed.
    if (owner.value(QStringLiteral("you")).toBool())
        return {owner.value(QStringLiteral("user_id")).toString(), owner.value(QStringLiteral("name")).toString()};
    for (const QJsonValue& value : sharing.value(QStringLiteral("people")).toArray()) {
        const QJsonObject person = value.toObject();
        if (person.value(QStringLiteral("you")).toBool())
            return {person.value(QStringLiteral("user_id")).toString(), person.value(QStringLiteral("name")).toString()};
    }
    // With no mark anywhere the demo caller keeps the default id, which may still match an owner
    // or a person stored under that id.
    return caller;
}

// The record used for a meeting id that has none stored. Since the owner is the demo user, that
// caller gets a view for an unknown id, while a caller with another id matches neither owner nor
// people and gets a 404 from peopleReply.
QJsonObject ownMeeting()
{
    return QJsonObject{{QStringLiteral("access"), QStringLiteral("owner")},
                       {QStringLiteral("owner"),
                        QJsonObject{{QStringLiteral("user_id"), kYou}, {QStringLiteral("name"), kYourName},
                                    {QStringLiteral("you"), true}}},
                       {QStringLiteral("people"), QJsonArray{}}};
}

// Returns a copy, so changing the result alters nothing on the server until it is written back
// with setMember. store, setLock and liveLock all follow that read, change, write pattern.
QJsonObject member(StandIn& server, const QString& key) { return server.data().value(key).toObject(); }
void setMember(StandIn& server, const QString& key, const QJsonValue& value) { server.data().insert(key, value); }

QJsonObject stored(StandIn& server, const QString& id)
{
    const QJsonObject all = member(server, kKey);
    // Tests for the key rather than for an empty value, so a record stored as an empty object is
    // returned as it is and not replaced by the default.
    return all.contains(id) ? all.value(id).toObject() : ownMeeting();
}

// Replaces the meeting's whole record. Callers therefore start from stored() and change that copy,
// or fields such as owner and teammates would be lost.
void store(StandIn& server, const QString& id, const QJsonObject& sharing)
{
    QJsonObject all = member(server, kKey);
    all.insert(id, sharing);
    setMember(server, kKey, all);
}

// Works on a raw record or on a view. An owner with nobody invited is unshared; a view whose
// access is "edit" or "view" belongs to someone let in by another user, so it counts as shared
// whatever its people list holds.
bool isShared(const QJsonObject& sharing)
{
    return !sharing.value(QStringLiteral("people")).toArray().isEmpty()
        || sharing.value(QStringLiteral("access")).toString() != QLatin1String("owner");
}

// The lock of a meeting while it lives (an expiry of 0 never ends).
QJsonObject liveLock(StandIn& server, const QString& id)
{
    // Expiry is checked when a lock is read, not by a timer. An expired lock is deleted on the
    // way, so even a GET that ends up here can write to the server's data.
    QJsonObject locks = member(server, kLocks);
    const QJsonObject lock = locks.value(id).toObject();
    // The time is kept as a JSON number, a double, which holds present-day epoch milliseconds
    // exactly. A lock without the field reads as 0 and so lasts until it is cleared or replaced.
    const qint64 expires = qint64(lock.value(QStringLiteral("expires")).toDouble());
    // The comparison is strict: a lock whose expiry equals the current millisecond has already
    // ended. An absent lock also leaves here, as an empty object, and callers test for that with
    // isEmpty.
    if (lock.isEmpty() || expires == 0 || expires > QDateTime::currentMSecsSinceEpoch())
        return lock;
    locks.remove(id);
    setMember(server, kLocks, locks);
    return {};
}

// Stores the lock under the meeting id, replacing an earlier one without asking who held it.
// Checking the holder is up to the caller, as takeLock and the DELETE handler do. An empty object
// removes the entry.
void setLock(StandIn& server, const QString& id, const QJsonObject& lock)
{
    QJsonObject locks = member(server, kLocks);
    if (lock.isEmpty())
        locks.remove(id);
    else
        locks.insert(id, lock);
    setMember(server, kLocks, locks);
}

// The sharing reply as `caller` sees it, or none when the caller has no access.
std::optional<QJsonObject> viewOf(StandIn& server, const QString& id, const Caller& asked)
{
    // The mapping is done here as well because peopleReply and meetingSharing can pass a caller
    // that has not been mapped to this meeting yet.
    const Caller caller = asSeenIn(server, id, asked);
    QJsonObject view = stored(server, id);
    QJsonObject owner = view.value(QStringLiteral("owner")).toObject();
    const bool owns = owner.value(QStringLiteral("user_id")).toString() == caller.id;
    // The stored "you" marks describe one viewpoint only, so the owner's and each person's mark
    // are worked out again for the caller being answered. The changes go into the view and are not
    // stored.
    owner.insert(QStringLiteral("you"), owns);
    view.insert(QStringLiteral("owner"), owner);
    // An owner takes the access stored on the record; everyone else starts with none and must find
    // it in the people list. For a record with access "owner" where the caller is listed with
    // "view", the view ends up saying "view".
    QString access = owns ? view.value(QStringLiteral("access")).toString() : QString();
    QJsonArray people;
    for (const QJsonValue& value : view.value(QStringLiteral("people")).toArray()) {
        QJsonObject person = value.toObject();
        const bool you = person.value(QStringLiteral("user_id")).toString() == caller.id;
        person.insert(QStringLiteral("you"), you);
        // The !owns test keeps an owner who also appears in the people list from being lowered to
        // that entry's access.
        if (you && !owns)
            access = person.value(QStringLiteral("access")).toString();
        people.append(person);
    }
    // Still empty means the caller neither owns the meeting nor is listed with an access value,
    // and the result is no view at all rather than a partial one.
    if (access.isEmpty())
        return std::nullopt;
    view.insert(QStringLiteral("access"), access);
    view.insert(QStringLiteral("people"), people);
    // Teammates who already have access are not offered again.
    if (view.contains(QStringLiteral("teammates"))) {
        // Filters a copy for display, leaving the stored teammates complete. invite looks people
        // up in the stored list, and someone who is removed later is offered again the next time a
        // view is built.
        QJsonArray offered;
        for (const QJsonValue& mate : view.value(QStringLiteral("teammates")).toArray()) {
            const QString user = mate.toObject().value(QStringLiteral("user_id")).toString();
            const bool has = std::any_of(people.begin(), people.end(), [&](const QJsonValue& person) {
                return person.toObject().value(QStringLiteral("user_id")).toString() == user;
            });
            // The caller is left out as well, since the owner may be stored among the teammates
            // but does not appear in the people list.
            if (!has && user != caller.id)
                offered.append(mate);
        }
        view.insert(QStringLiteral("teammates"), offered);
    }
    // The lock store is the one source for who is editing. Any editor left in the record is
    // dropped first, so that it cannot show up once no lock is live.
    view.remove(QStringLiteral("editor"));
    // Reads through liveLock so that an expired lock disappears from the reply. The lock's expires
    // field stays internal; only the holder, the "you" mark and the start time are passed on.
    const QJsonObject lock = liveLock(server, id);
    if (!lock.isEmpty())
        view.insert(QStringLiteral("editor"),
                    QJsonObject{{QStringLiteral("user_id"), lock.value(QStringLiteral("user_id"))},
                                {QStringLiteral("name"), lock.value(QStringLiteral("name"))},
                                {QStringLiteral("you"), lock.value(QStringLiteral("user_id")).toString() == caller.id},
                                {QStringLiteral("since"), lock.value(QStringLiteral("since"))}});
    return view;
}

// Having no access gives a 404, not a 403, so the reply does not tell the caller that the meeting
// exists. invite and changeAccess also end here, which means a successful change answers with the
// fresh view.
Reply peopleReply(StandIn& server, const QString& id, const Caller& caller)
{
    const std::optional<QJsonObject> view = viewOf(server, id, caller);
    return view ? Reply::json(*view) : Reply::detail(404, QStringLiteral("Meeting not found."));
}

// The meeting's people path: /history/<id>/people[/<share id>].
QString thirdSegment(const Request& request)
{
    // The segments of /history/<id>/people/<share id> are numbered from 0, so the share id is at
    // index 3. Decoding matters because invite creates ids with a slash: "s/1" has to travel as
    // "s%2F1" and become "s/1" again before it is compared. A shorter path gives an empty string.
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() >= 4 ? QUrl::fromPercentEncoding(segments.at(3)) : QString();
}

// Adds teammates to the meeting's people, all with the one access given in the body. The new list
// is stored after the whole loop, so an unknown user anywhere in userIds leaves the sharing as it
// was.
Reply invite(StandIn& server, const Request& request, const Caller& asked)
{
    const QString id = secondSegment(request);
    const Caller caller = asSeenIn(server, id, asked);
    QJsonObject sharing = stored(server, id);
    // Ownership is checked before the body is read, so a caller who is not the owner gets 403 even
    // when the body is wrong too.
    if (sharing.value(QStringLiteral("owner")).toObject().value(QStringLiteral("user_id")).toString() != caller.id)
        return Reply::detail(403, QStringLiteral("Only the meeting\u2019s owner can invite people."));
    const QJsonObject body = request.json().toObject();
    const QString access = body.value(QStringLiteral("access")).toString();
    if (access != QLatin1String("edit") && access != QLatin1String("view"))
        return Reply::detail(422, QStringLiteral("Choose edit or view."));
    QJsonArray people = sharing.value(QStringLiteral("people")).toArray();
    const QJsonArray teammates = sharing.value(QStringLiteral("teammates")).toArray();
    for (const QJsonValue& wanted : body.value(QStringLiteral("userIds")).toArray()) {
        const QString user = wanted.toString();
        // Finds the entry for the current user in either list and returns a copy, or an empty
        // object when there is none. The same search serves the people already invited and the
        // teammates who may be.
        const auto has = [&](const QJsonArray& list) {
            for (const QJsonValue& value : list)
                if (value.toObject().value(QStringLiteral("user_id")).toString() == user)
                    return value.toObject();
            return QJsonObject();
        };
        // Somebody already listed is skipped without an error and keeps their present access;
        // changing it is the job of PATCH. As people grows during the loop, an id given twice in
        // userIds is added once.
        if (!has(people).isEmpty())
            continue;
        const QJsonObject mate = has(teammates);
        if (mate.isEmpty())
            return Reply::detail(422, QStringLiteral("Only members of your team can be invited."));
        // The counter is shared by all meetings and is saved at once, so no number is handed out
        // twice. If a later user in the request is refused, the number stays used: with 4 stored,
        // the next invitation takes 5, and after a refusal the one following takes 6.
        const int next = server.data().value(kShares).toInt() + 1;
        server.data().insert(kShares, next);
        // The slash in the id makes clients percent-encode it in the PATCH path. It also keeps
        // these ids apart from the seeded ones, which use a hyphen, as in "s-1".
        people.append(QJsonObject{{QStringLiteral("share_id"), QStringLiteral("s/%1").arg(next)},
                                  {QStringLiteral("user_id"), user},
                                  {QStringLiteral("name"), mate.value(QStringLiteral("name"))},
                                  {QStringLiteral("email"), mate.value(QStringLiteral("email"))},
                                  {QStringLiteral("access"), access},
                                  {QStringLiteral("you"), false},
                                  {QStringLiteral("invited_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    }
    sharing.insert(QStringLiteral("people"), people);
    store(server, id, sharing);
    return peopleReply(server, id, caller);
}

// Changes or removes one person, found by share id and not by user id. Apart from the owner check,
// the access value is validated before the search, so a bad value gives 422 even for a share that
// does not exist.
Reply changeAccess(StandIn& server, const Request& request, const Caller& asked)
{
    const QString id = secondSegment(request);
    const Caller caller = asSeenIn(server, id, asked);
    const QString share = thirdSegment(request);
    QJsonObject sharing = stored(server, id);
    if (sharing.value(QStringLiteral("owner")).toObject().value(QStringLiteral("user_id")).toString() != caller.id)
        return Reply::detail(403, QStringLiteral("Only the meeting\u2019s owner can change access."));
    const QString access = request.json().toObject().value(QStringLiteral("access")).toString();
    if (access != QLatin1String("edit") && access != QLatin1String("view") && access != QLatin1String("remove"))
        return Reply::detail(422, QStringLiteral("Choose edit, view or remove."));
    QJsonArray people = sharing.value(QStringLiteral("people")).toArray();
    for (qsizetype i = 0; i < people.size(); ++i) {
        // A copy of the entry: it stays usable after removeAt below, where its user_id is needed
        // for the lock, and an edit to it has to be put back with replace.
        QJsonObject person = people.at(i).toObject();
        if (person.value(QStringLiteral("share_id")).toString() != share)
            continue;
        if (access == QLatin1String("remove")) {
            // Removing inside the loop is fine because the function returns in this same pass, so
            // the shifted indexes are never used.
            people.removeAt(i);
            // A removed person's lock goes with their access.
            if (liveLock(server, id).value(QStringLiteral("user_id")) == person.value(QStringLiteral("user_id")))
                setLock(server, id, {});
        } else {
            person.insert(QStringLiteral("access"), access);
            people.replace(i, person);
        }
        // people is a separate copy of the array, so it goes back into the record before the
        // record is stored. The reply is built afterwards, because viewOf reads the stored record
        // again.
        sharing.insert(QStringLiteral("people"), people);
        store(server, id, sharing);
        return peopleReply(server, id, caller);
    }
    return Reply::detail(404, QStringLiteral("That person no longer has access."));
}

// Takes the lock or renews it, through the same steps. The checks run in order: 404 without
// access, 400 when unshared, 403 for viewers and 409 when another user holds the lock. The first
// two rely on the view, since the stored record does not hold the caller's own access.
Reply takeLock(StandIn& server, const Request& request, const Caller& asked)
{
    const QString id = secondSegment(request);
    const Caller caller = asSeenIn(server, id, asked);
    const std::optional<QJsonObject> view = viewOf(server, id, caller);
    if (!view)
        return Reply::detail(404, QStringLiteral("Meeting not found."));
    if (!isShared(*view))
        return Reply::detail(400, QStringLiteral("This meeting isn\u2019t shared."));
    if (view->value(QStringLiteral("access")).toString() == QLatin1String("view"))
        return Reply::detail(403, QStringLiteral("You can view this meeting but not edit it."));
    // An expired lock comes back empty here, so the next editor can take over without the former
    // holder releasing it. A live lock held by the caller passes the check and is treated as a
    // renewal.
    const QJsonObject lock = liveLock(server, id);
    if (!lock.isEmpty() && lock.value(QStringLiteral("user_id")).toString() != caller.id)
        return Reply::detail(409, lock.value(QStringLiteral("name")).toString()
                                      + QStringLiteral(" is editing these minutes."));
    // In milliseconds, so the default is two minutes. Testing for the key lets a test set 0: the
    // expiry then equals the current time, and the lock is already over at the next read.
    const qint64 ttl = server.data().contains(kTtl) ? qint64(server.data().value(kTtl).toDouble()) : 120000;
    // The lock is written anew on each call, with the expiry counted from now. since is carried
    // over from a live lock, so renewing does not move the time at which editing began. A caller's
    // lock stored with expiry 0 gets a real expiry from this point on.
    setLock(server, id,
            QJsonObject{{QStringLiteral("user_id"), caller.id},
                        {QStringLiteral("name"), caller.name},
                        {QStringLiteral("since"), lock.isEmpty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODate)
                                                                 : lock.value(QStringLiteral("since")).toString()},
                        {QStringLiteral("expires"), double(QDateTime::currentMSecsSinceEpoch() + ttl)}});
    return Reply::empty(204);
}

// Updates one entry of the assigned list. That list belongs to no particular meeting, so the
// caller is used as callerOf gave it and provides only the name written on a note.
Reply completeAssigned(StandIn& server, const Request& request, const Caller& caller)
{
    // Takes whatever follows the fixed prefix and decodes it, so an id with encoded characters
    // compares equal to the stored one.
    const QString id = QUrl::fromPercentEncoding(request.path().mid(QByteArrayLiteral("/actions/assigned/").size()));
    const QJsonObject body = request.json().toObject();
    // Requires a real JSON boolean. toBool would turn a missing value or the string "true" into
    // false, and the action would be reopened without notice.
    if (!body.value(QStringLiteral("done")).isBool())
        return Reply::detail(422, QStringLiteral("Say whether the action is done."));
    QJsonArray items = server.data().value(kAssigned).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        if (item.value(QStringLiteral("id")).toString() != id)
            continue;
        item.insert(QStringLiteral("done"), body.value(QStringLiteral("done")).toBool());
        const QString note = body.value(QStringLiteral("note")).toString();
        // An empty or missing note leaves an earlier update in place; a new note replaces it
        // whole, along with its author and time.
        if (!note.isEmpty())
            item.insert(QStringLiteral("update"),
                        QJsonObject{{QStringLiteral("by"), caller.name},
                                    {QStringLiteral("text"), note},
                                    {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
        // item is a copy, so it is put back into the array, and the array back into the server's
        // data, for the change to last.
        items.replace(i, item);
        server.data().insert(kAssigned, items);
        return Reply::empty(204);
    }
    return Reply::detail(404, QStringLiteral("This action is no longer assigned to you."));
}

// One line of a seeded transcript. The pointers refer to string literals and are not owned;
// shareDemoMeeting copies the text into JSON. at is read as Latin-1, while the speaker and the
// text are read as UTF-8.
struct SharedLine {
    const char* at;
    const char* speaker;
    const char* text;
};

// One meeting someone else owns, whole, after storing the sharing that lets the demo user in with `access`.
QJsonObject shareDemoMeeting(StandIn& server, const char* id, const char* title, const char* company, const char* created,
                      const char* owner, const char* ownerId, const char* access, std::initializer_list<SharedLine> lines,
                      const char* summary, const char* minutes, std::initializer_list<const char*> actions)
{
    // The meeting itself is only returned, for the caller to collect, whereas its sharing record
    // goes straight into the server's data. Both use the same id, which is what ties them
    // together.
    QJsonArray segments;
    for (const SharedLine& line : lines)
        segments.append(QJsonObject{{QStringLiteral("speaker"), QString::fromUtf8(line.speaker)},
                                    {QStringLiteral("timestamp"), QString::fromLatin1(line.at)},
                                    {QStringLiteral("text"), QString::fromUtf8(line.text)},
                                    {QStringLiteral("part"), QString()}});
    QJsonArray items;
    for (const char* action : actions)
        items.append(QJsonObject{{QStringLiteral("text"), QString::fromUtf8(action)},
                                 {QStringLiteral("owner"), kYourName}});
    // Parsed once to derive both dates: "2026-12-02T10:00:00Z" gives the file name
    // in_person_20261202.m4a and the meeting date 2026-12-02.
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(created), Qt::ISODate);
    QJsonObject meeting{{QStringLiteral("id"), QString::fromLatin1(id)},
                        {QStringLiteral("title"), QString::fromUtf8(title)},
                        {QStringLiteral("fileName"), QStringLiteral("in_person_%1.m4a").arg(when.toString(u"yyyyMMdd"))},
                        {QStringLiteral("createdAt"), QString::fromLatin1(created)},
                        {QStringLiteral("meetingDate"), when.date().toString(Qt::ISODate)},
                        {QStringLiteral("companyName"), QString::fromUtf8(company)},
                        {QStringLiteral("meetingType"), QStringLiteral("board")},
                        {QStringLiteral("duration"), QStringLiteral("0:42:10")},
                        {QStringLiteral("segments"), segments},
                        {QStringLiteral("summary"), QString::fromUtf8(summary)},
                        {QStringLiteral("actionItems"), items}};
    // An empty string means that no minutes exist, and the key is then left out rather than set to
    // an empty text. The pointer is dereferenced, so callers pass "" and not null.
    if (*minutes)
        meeting.insert(QStringLiteral("minutes"), QString::fromUtf8(minutes));
    // The record says access "owner", but the demo user is listed among the people. viewOf
    // therefore finds that the caller does not own the meeting and reports the access given to
    // this function instead.
    store(server, QString::fromLatin1(id),
          QJsonObject{{QStringLiteral("access"), QStringLiteral("owner")},
                      {QStringLiteral("owner"), QJsonObject{{QStringLiteral("user_id"), QString::fromLatin1(ownerId)},
                                                            {QStringLiteral("name"), QString::fromUtf8(owner)},
                                                            {QStringLiteral("you"), false}}},
                      {QStringLiteral("people"),
                       QJsonArray{QJsonObject{{QStringLiteral("share_id"), QStringLiteral("s-%1").arg(QString::fromLatin1(id))},
                                              {QStringLiteral("user_id"), kYou},
                                              {QStringLiteral("name"), kYourName},
                                              {QStringLiteral("email"), QStringLiteral("demo@boardlyn.test")},
                                              {QStringLiteral("access"), QString::fromLatin1(access)},
                                              {QStringLiteral("you"), true},
                                              {QStringLiteral("invited_at"), QString::fromLatin1(created)}}}}});
    return meeting;
}

// The three meetings of the shared list, whole: Grace Mensah is still editing the Orchid minutes, so opening them
// for editing meets her lock.
void seedDemoSharedMeetings(StandIn& server)
{
    // Collected first and handed over in one call below, while each shareDemoMeeting call stores
    // its sharing record as it runs. The ids, titles and dates repeat those of the shared list in
    // seedDemoSharing and need to stay in step with it.
    QJsonArray meetings;
    meetings.append(shareDemoMeeting(
        server, "sh-1", "Orchid Logistics \u2013 Board meeting", "Orchid Logistics Ltd", "2026-12-02T10:00:00Z",
        "Grace Mensah", "u-grace", "edit",
        {{"00:00", "Grace Mensah", "Good morning. All four directors are here, so we are quorate."},
         {"00:12", "Samuel Ofori", "Thank you, Grace. First item: the change of directors. Efua Darko has resigned with effect from the thirtieth of November."},
         {"00:31", "Efua Darko", "I have enjoyed my time on the board. My letter is in the pack."},
         {"00:44", "Samuel Ofori", "We propose Yaw Boateng in her place. His consent to act is signed."},
         {"01:02", "Grace Mensah", "Then the resolution is that Yaw Boateng be appointed a director from today. All in favour? Carried."},
         {"01:20", "Dana Demo", "I will file the change of directors with the registry this week and update the register."},
         {"01:38", "Samuel Ofori", "Next, the warehouse lease at Tema. The landlord offers five more years at the same rent."},
         {"02:05", "Grace Mensah", "Resolved that the renewal be accepted and that Samuel sign it. Anything else? Then we close."}},
        "The board accepted Efua Darko's resignation and appointed Yaw Boateng a director. It agreed to renew the "
        "Tema warehouse lease for five years at the same rent, Samuel Ofori to sign.",
        "# Minutes of the board meeting of Orchid Logistics Ltd\n\n**Present:** Samuel Ofori (chair), Efua Darko, "
        "Yaw Boateng, Grace Mensah. **In attendance:** Dana Demo (secretary).\n\n## 1. Change of directors\n\nThe "
        "board noted the resignation of Efua Darko with effect from 30 November 2026. **It was resolved** that Yaw "
        "Boateng be appointed a director of the company.\n\n## 2. Warehouse lease\n\n**It was resolved** that the "
        "renewal of the Tema warehouse lease for five years be accepted and that Samuel Ofori sign it.\n",
        {"File the change of directors with the registry", "Update the register of members"}));
    // The empty minutes argument leaves this meeting without a minutes key, matching the entry for
    // sh-2 in the shared list, which says it has none. Its access is "view", so the demo user is
    // refused the lock with a 403.
    meetings.append(shareDemoMeeting(
        server, "sh-2", "Kestrel Holdings \u2013 Directors\u2019 meeting", "Kestrel Holdings Plc",
        "2026-11-28T14:30:00Z", "Kofi Asante", "u-kofi", "view",
        {{"00:00", "Kofi Asante", "Let us begin. The only business is the annual general meeting."},
         {"00:15", "Abena Owusu", "The accounts will be signed by the tenth, so a date in late January works."},
         {"00:34", "Kofi Asante", "Then we aim for the twenty-second of January. Dana, can you book a venue?"},
         {"00:47", "Dana Demo", "I will, and I will draft the notice so it goes out twenty-one clear days before."},
         {"01:05", "Kofi Asante", "Good. That is all for today."}},
        "The directors agreed to hold the annual general meeting on 22 January, once the accounts are signed; the "
        "secretary is to book a venue and draft the notice.",
        "", {"Book the venue for the annual general meeting"}));
    meetings.append(shareDemoMeeting(
        server, "sh-3", "Halden Foods \u2013 Audit committee", "Halden Foods Ltd", "2026-11-20T09:15:00Z",
        "Tunde Bello", "u-tunde", "view",
        {{"00:00", "Tunde Bello", "Welcome. We have the external auditors' plan and the internal audit report."},
         {"00:18", "Mariam Yusuf", "The plan is unchanged from last year apart from a closer look at stock counts."},
         {"00:40", "Tunde Bello", "Internal audit found two suppliers paid without a second approval. Both were genuine."},
         {"01:02", "Mariam Yusuf", "The control has been fixed in the system since Monday."},
         {"01:20", "Tunde Bello", "Then the committee approves the audit plan. Thank you, all."}},
        "The committee approved the external audit plan, with closer attention to stock counts, and noted that the "
        "missing second approval of two supplier payments has been fixed.",
        "# Minutes of the audit committee of Halden Foods Ltd\n\n**Present:** Tunde Bello (chair), Mariam Yusuf. "
        "**In attendance:** Dana Demo (secretary).\n\n## 1. External audit plan\n\n**It was resolved** that the "
        "external auditors' plan for the year be approved.\n\n## 2. Internal audit\n\nThe committee noted that "
        "two supplier payments had been made without a second approval and that the control has been fixed.\n",
        {"Send the approved audit plan to the external auditors"}));
    setOthersMeetings(server, meetings);
    // This has to follow the shareDemoMeeting calls: before them stored() would return the demo
    // user's default record, and that would be saved for sh-1. Going through setMeetingSharing
    // turns the editor into a lock without expiry, so a POST to the lock by the demo user gets 409
    // however long the server has run.
    setMeetingSharing(server, QStringLiteral("sh-1"),
                      [&] {
                          QJsonObject sharing = stored(server, QStringLiteral("sh-1"));
                          sharing.insert(QStringLiteral("editor"),
                                         QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u-grace")},
                                                     {QStringLiteral("name"), QStringLiteral("Grace Mensah")},
                                                     {QStringLiteral("since"), QStringLiteral("2026-12-02T11:05:00Z")}});
                          return sharing;
                      }());
}
} // namespace

// Replaces a meeting's sharing and its lock together. The editor is split off and kept as a lock,
// because viewOf shows an editor only from the lock store. Without an editor in the given sharing,
// a lock left from before is cleared.
void setMeetingSharing(StandIn& server, const QString& meetingId, const QJsonObject& sharing)
{
    QJsonObject kept = sharing;
    // An editor given with the sharing is a lock that does not run out.
    const QJsonObject editor = kept.take(QStringLiteral("editor")).toObject();
    if (editor.isEmpty()) {
        setLock(server, meetingId, {});
    } else {
        const bool you = editor.value(QStringLiteral("you")).toBool();
        const QString name = editor.value(QStringLiteral("name")).toString();
        // An editor given without a user id gets one made from the name, so "Ann" becomes "u-Ann".
        // An editor marked "you" starts with the default id, which is corrected below once the
        // sharing has been stored.
        setLock(server, meetingId,
                QJsonObject{{QStringLiteral("user_id"), you ? kYou : editor.value(QStringLiteral("user_id")).toString(
                                                                          QStringLiteral("u-") + name)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("since"), editor.value(QStringLiteral("since"))},
                            {QStringLiteral("expires"), 0}});
    }
    store(server, meetingId, kept);
    // asSeenIn reads the stored record, so this can only run after store. If the people list marks
    // "u-5" as "you", the lock's holder changes here from the default id to "u-5"; without that
    // step viewOf would show the demo user's own lock as someone else's.
    if (!editor.isEmpty() && editor.value(QStringLiteral("you")).toBool()) {
        QJsonObject lock = member(server, kLocks).value(meetingId).toObject();
        lock.insert(QStringLiteral("user_id"), asSeenIn(server, meetingId, {kYou, kYourName}).id);
        setLock(server, meetingId, lock);
    }
}

// The view the demo user would get from GET people, with the lock and the offered teammates worked
// out. Having no access gives an empty object.
QJsonObject meetingSharing(StandIn& server, const QString& meetingId)
{
    return viewOf(server, meetingId, {kYou, kYourName}).value_or(QJsonObject());
}

// Registers the user that a token stands for, or replaces the one registered before. callerOf
// looks the token up on each request, so the change applies from the next one.
void setSharingCaller(StandIn& server, const QByteArray& token, const QString& userId, const QString& name)
{
    QJsonObject callers = member(server, kCallers);
    callers.insert(QString::fromUtf8(token), QJsonObject{{QStringLiteral("user_id"), userId}, {QStringLiteral("name"), name}});
    setMember(server, kCallers, callers);
}

// Applies when a lock is next taken or renewed. Locks already stored keep the expiry they were
// given.
void setLockTimeToLive(StandIn& server, int milliseconds) { server.data().insert(kTtl, milliseconds); }

// Replaces the whole list. completeAssigned finds entries by their id member, so an item without
// one cannot be reached by its own id.
void setAssignedActions(StandIn& server, const QJsonArray& items) { server.data().insert(kAssigned, items); }
QJsonArray assignedActions(StandIn& server) { return server.data().value(kAssigned).toArray(); }
void setSharedMeetings(StandIn& server, const QJsonArray& items) { server.data().insert(kShared, items); }

// The handlers keep a pointer to the server and read its data when a request arrives, so data
// seeded or changed after this call is served as well. The server must stay at the same address
// for as long as its handlers can run.
void installSharingRoutes(StandIn& server)
{
    StandIn* s = &server;
    // The list is returned as it was set, the same for each caller. It is not derived from the
    // sharing records, so a PATCH of someone's access does not change it.
    server.route("GET", QStringLiteral("/history/shared"), [s](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("items"), s->data().value(kShared).toArray()}});
    });
    server.route("GET", QStringLiteral("/history/*/people"), [s](const Request& request) {
        return peopleReply(*s, secondSegment(request), callerOf(*s, request));
    });
    server.route("POST", QStringLiteral("/history/*/people"),
                 [s](const Request& request) { return invite(*s, request, callerOf(*s, request)); });
    server.route("PATCH", QStringLiteral("/history/*/people/*"),
                 [s](const Request& request) { return changeAccess(*s, request, callerOf(*s, request)); });
    server.route("POST", QStringLiteral("/history/*/lock"),
                 [s](const Request& request) { return takeLock(*s, request, callerOf(*s, request)); });
    server.route("DELETE", QStringLiteral("/history/*/lock"), [s](const Request& request) {
        const QString id = secondSegment(request);
        // Only the holder's own request releases the lock. The reply is 204 either way, so a
        // client may repeat the call or send it after its lock has run out without getting an
        // error.
        if (liveLock(*s, id).value(QStringLiteral("user_id")).toString() == asSeenIn(*s, id, callerOf(*s, request)).id)
            setLock(*s, id, {});
        return Reply::empty(204);
    });
    server.route("GET", QStringLiteral("/actions/assigned"), [s](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("items"), s->data().value(kAssigned).toArray()}});
    });
    server.route("POST", QStringLiteral("/actions/assigned/*"),
                 [s](const Request& request) { return completeAssigned(*s, request, callerOf(*s, request)); });
}

void seedDemoSharing(StandIn& server)
{
    // The newest demo meeting is shared with two people; the rest of the team can be invited or given actions. The
    // teammates are the team's members (amara@boardlyn.test is only invited), and every action assigned to the demo
    // user is one of a meeting shared with them.
    const auto person = [](const char* share, const char* user, const char* name, const char* email,
                           const char* access) {
        return QJsonObject{{QStringLiteral("share_id"), QString::fromLatin1(share)},
                           {QStringLiteral("user_id"), QString::fromLatin1(user)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("email"), QString::fromLatin1(email)},
                           {QStringLiteral("access"), QString::fromLatin1(access)},
                           {QStringLiteral("you"), false},
                           {QStringLiteral("invited_at"), QStringLiteral("2026-12-14T09:00:00Z")}};
    };
    // A teammate carries team_access, not access, and has no share id. invite copies the name and
    // email from here but takes the meeting access from the request.
    const auto mate = [](const char* user, const char* name, const char* email, const char* access) {
        return QJsonObject{{QStringLiteral("user_id"), QString::fromLatin1(user)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("email"), QString::fromLatin1(email)},
                           {QStringLiteral("team_access"), QString::fromLatin1(access)}};
    };
    // Starting from the default record keeps the demo user as owner, which invite and changeAccess
    // require.
    QJsonObject shared = ownMeeting();
    QJsonObject tunde = person("s-1", "u-tunde", "Tunde Bello", "tunde@boardlyn.test", "edit");
    tunde.insert(QStringLiteral("opened_at"), QStringLiteral("2026-12-14T11:20:00Z"));
    shared.insert(QStringLiteral("people"),
                  QJsonArray{tunde, person("s-2", "u-grace", "Grace Mensah", "grace@boardlyn.test", "view")});
    // All three are stored, though the first two already have access. viewOf filters them for the
    // reply, so the owner is offered only u-kofi until one of the others is removed.
    shared.insert(QStringLiteral("teammates"),
                  QJsonArray{mate("u-tunde", "Tunde Bello", "tunde@boardlyn.test", "edit"),
                             mate("u-grace", "Grace Mensah", "grace@boardlyn.test", "view"),
                             mate("u-kofi", "Kofi Asante", "kofi@boardlyn.test", "edit")});
    store(server, QStringLiteral("demo-001"), shared);

    const auto action = [](const char* id, const char* text, const char* due, bool done, const char* meeting,
                           const char* date, const char* from) {
        QJsonObject out{{QStringLiteral("id"), QString::fromLatin1(id)},
                        {QStringLiteral("text"), QString::fromUtf8(text)},
                        {QStringLiteral("done"), done},
                        {QStringLiteral("meeting"), QString::fromUtf8(meeting)},
                        {QStringLiteral("meeting_date"), QString::fromLatin1(date)},
                        {QStringLiteral("from"), QString::fromUtf8(from)}};
        // An empty due date means none is set, and the key is left out so that a reader does not
        // meet an empty date.
        if (*due)
            out.insert(QStringLiteral("due"), QString::fromLatin1(due));
        return out;
    };
    // Due dates are counted from the day of seeding, so as-1 is one day overdue and as-2 is due in
    // six days whenever the demo starts. The meeting dates are fixed.
    const QDate today = QDate::currentDate();
    // Kept in named variables so that the pointers from constData stay valid while action copies
    // the text.
    const QByteArray yesterday = today.addDays(-1).toString(Qt::ISODate).toLatin1();
    const QByteArray nextWeek = today.addDays(6).toString(Qt::ISODate).toLatin1();
    QJsonObject updated = action("as-2", "Send the approved audit plan to the external auditors", nextWeek.constData(),
                                 false, "Halden Foods \u2013 Audit committee", "2026-11-20", "Tunde Bello");
    // The same shape that completeAssigned writes for a note, so a note sent for as-2 replaces
    // this one.
    updated.insert(QStringLiteral("update"), QJsonObject{{QStringLiteral("by"), QStringLiteral("Tunde Bello")},
                                                         {QStringLiteral("text"), QStringLiteral("Auditors asked for the PDF too.")},
                                                         {QStringLiteral("at"), QStringLiteral("2026-12-12T15:40:00Z")}});
    setAssignedActions(server,
                       QJsonArray{action("as-1", "File the change of directors with the registry", yesterday.constData(),
                                         false, "Orchid Logistics \u2013 Board meeting", "2026-12-02", "Grace Mensah"),
                                  updated,
                                  action("as-3", "Book the venue for the annual general meeting", "", false,
                                         "Kestrel Holdings \u2013 Directors\u2019 meeting", "2026-11-28", "Kofi Asante"),
                                  action("as-4", "Update the register of members", "", true,
                                         "Orchid Logistics \u2013 Board meeting", "2026-12-02", "Grace Mensah")});
    // Builds a summary entry for the list, not the meeting itself. The first ten characters of the
    // timestamp are its date, so "2026-12-02T10:00:00Z" gives "2026-12-02".
    const auto sharedMeeting = [](const char* id, const char* title, const char* created, bool minutes,
                                  const char* access, const char* by) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("duration"), QStringLiteral("42:10")},
                           {QStringLiteral("created_at"), QString::fromLatin1(created)},
                           {QStringLiteral("meeting_date"), QString::fromLatin1(created).left(10)},
                           {QStringLiteral("has_minutes"), minutes},
                           {QStringLiteral("access"), QString::fromLatin1(access)},
                           {QStringLiteral("shared_by"), QString::fromLatin1(by)}};
    };
    // The access and has_minutes values are written out by hand and have to agree with what
    // seedDemoSharedMeetings stores for the same ids, since neither is computed from the other.
    setSharedMeetings(server,
                      QJsonArray{sharedMeeting("sh-1", "Orchid Logistics \u2013 Board meeting", "2026-12-02T10:00:00Z",
                                               true, "edit", "Grace Mensah"),
                                 sharedMeeting("sh-2", "Kestrel Holdings \u2013 Directors\u2019 meeting",
                                               "2026-11-28T14:30:00Z", false, "view", "Kofi Asante"),
                                 sharedMeeting("sh-3", "Halden Foods \u2013 Audit committee", "2026-11-20T09:15:00Z", true,
                                               "view", "Tunde Bello")});
    seedDemoSharedMeetings(server);
}

} // namespace standin
