// The caller's team: GET /billing/team, its members and invites (GET /billing/team/members, POST /billing/team/invite,
// PATCH and DELETE /billing/team/members/<id>, POST /billing/team/invites/<id>/resend, DELETE
// /billing/team/invites/<id>), POST /billing/team/leave and GET /billing/team/activity?period=month|last|year.
// Stateful: what a call changes shows in the next read. Signed-in callers only.
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace standin {
namespace {
// Keeps one team as a single JSON object in the server's data and answers the /billing/team calls
// from it. A handler reads a copy, changes it and writes it back with storeTeam; new ids and
// events go into the same copy, so they are saved with the change they belong to. The set
// functions fill that state without a request. Activity comes from an answer set for the period,
// else from the members' monthly counts and saved meetings, else as zeros.
const QString kTeamKey = QStringLiteral("team");

// Returns a copy of the stored state, or one holding just a null "status" when nothing was stored.
// Changes to the copy count only after storeTeam.
QJsonObject teamState(StandIn& server)
{
    QJsonObject state = server.data().value(kTeamKey).toObject();
    // Inserting an undefined value in a QJsonObject drops the key, so without this null GET
    // /billing/team would answer {} instead of {"team": null}.
    if (!state.contains(QStringLiteral("status")))
        state.insert(QStringLiteral("status"), QJsonValue::Null);
    return state;
}

// Replaces the whole state, so `state` must come from teamState and still carry the keys the
// caller did not touch.
void storeTeam(StandIn& server, const QJsonObject& state)
{
    server.data().insert(kTeamKey, state);
}

// Takes the number from a counter inside `state`: with no counter yet, the prefix "inv-" gives
// "inv-1" and leaves 2 behind. Only the caller's copy is raised, so the caller must store it, or
// the next call hands out the same id. Numbers of deleted entries do not come back, as they could
// if ids were made from the list's length.
QString nextTeamId(QJsonObject& state, const QString& prefix)
{
    const int next = state.value(QStringLiteral("next")).toInt(1);
    state.insert(QStringLiteral("next"), next + 1);
    return prefix + QString::number(next);
}

// The index of the entry of `list` whose "id" is `id`, or -1.
qsizetype indexOfId(const QJsonArray& list, const QString& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

// The id in "/billing/team/<members|invites>/<id>[/…]", percent-decoded.
QString teamEntryId(const Request& request)
{
    // Counted from 0, "/billing/team/members/m-grace" has the id at 3, and it stays at 3 when
    // "/resend" follows. A shorter path gives an empty id.
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() >= 4 ? QUrl::fromPercentEncoding(segments.at(3)) : QString();
}

// A route for signed-in callers only; others get the service's 401.
void signedInRoute(StandIn& server, const QByteArray& method, const QString& pattern, Handler handler)
{
    // The handler is moved into the wrapper, which then owns it. The check runs on each request
    // before the handler, so the handlers below have none of their own.
    server.route(method, pattern, [handler = std::move(handler)](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return handler(request);
    });
}

// Adds an entry to the team's events, newest first, as the service logs what happens to the team.
void logTeamEvent(QJsonObject& state, const QString& kind, const QString& text, const QString& sub = {})
{
    // Only the passed copy changes; the caller still has to store it.
    QJsonObject event{{QStringLiteral("kind"), kind}, {QStringLiteral("text"), text},
                      {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    if (!sub.isEmpty())
        event.insert(QStringLiteral("sub"), sub);
    QJsonArray events = state.value(QStringLiteral("events")).toArray();
    // Nothing sorts the events later, so putting the new one in front is what keeps them newest
    // first.
    events.prepend(event);
    state.insert(QStringLiteral("events"), events);
}

// Falls back to "The owner" when there is no team (a null status reads as an empty object) or no
// owner_name text, so an event text still has a subject.
QString ownerName(const QJsonObject& state)
{
    return state.value(QStringLiteral("status")).toObject().value(QStringLiteral("owner_name")).toString(QStringLiteral("The owner"));
}

// Any value but "view", an empty or missing one included, reads as "Can edit".
QString accessWords(const QString& access)
{
    return access == QLatin1String("view") ? QStringLiteral("Can view") : QStringLiteral("Can edit");
}

// Sums for one member or for the team. `minutes` is the number of meetings that have minutes, not
// a length of time; the length is in `seconds`.
struct TeamCounts {
    int meetings = 0;
    int minutes = 0;
    double seconds = 0;
    QJsonObject json() const
    {
        return QJsonObject{{QStringLiteral("meetings"), meetings}, {QStringLiteral("minutes"), minutes},
                           {QStringLiteral("seconds"), seconds}};
    }
    void add(const TeamCounts& more)
    {
        meetings += more.meetings;
        minutes += more.minutes;
        seconds += more.seconds;
    }
};

// Multiplies the sum so far by 60 before adding each part, so "1:02:03" goes 1, 62, 3723 and
// "45:30" goes 45, 2730. An empty text gives 0; a part that is no number counts as 0 but still
// shifts the parts before it.
double durationSeconds(const QString& duration)
{
    double seconds = 0;
    for (const QString& part : duration.split(QLatin1Char(':')))
        seconds = seconds * 60 + part.toDouble();
    return seconds;
}

// What one member recorded from `from` to `to` (days, both included): the signed-in user's counts are their saved
// meetings; a teammate's are the months the team keeps for them.
TeamCounts memberCounts(StandIn& server, const QJsonObject& state, const QJsonObject& member, const QDate& from, const QDate& to)
{
    TeamCounts counts;
    // The value is either the text "history", which sends the count to the saved meetings, or an
    // object of months. A member without an entry gives an undefined value, which reads as an
    // object with no rows, so the counts stay zero.
    const QJsonValue kept = state.value(QStringLiteral("months")).toObject().value(member.value(QStringLiteral("id")).toString());
    if (kept.toString() == QLatin1String("history")) {
        for (const QJsonValue& value : history(server)) {
            const QJsonObject meeting = value.toObject();
            // The day is taken as written in createdAt, without a change to local time: a meeting
            // at 23:30Z on 31 March counts for March.
            const QDate day = QDateTime::fromString(meeting.value(QStringLiteral("createdAt")).toString(), Qt::ISODate).date();
            if (day < from || day > to)
                continue;
            counts.meetings += 1;
            // Adds one for a meeting whose "minutes" text is not empty, however long it is.
            counts.minutes += meeting.value(QStringLiteral("minutes")).toString().isEmpty() ? 0 : 1;
            counts.seconds += durationSeconds(meeting.value(QStringLiteral("duration")).toString());
        }
        return counts;
    }
    const QJsonObject months = kept.toObject();
    for (auto it = months.begin(); it != months.end(); ++it) {
        const QDate month = QDate::fromString(it.key() + QStringLiteral("-01"), Qt::ISODate);
        // A stored month cannot be split, so it counts in full or not at all. Rounding `from` down
        // to the first of its month lets a range from 2026-02-10 still take in "2026-02", read as
        // 2026-02-01; a range to 2026-02-28 leaves out "2026-03".
        if (month < QDate(from.year(), from.month(), 1) || month > to)
            continue;
        const QJsonObject row = it.value().toObject();
        counts.add({row.value(QStringLiteral("meetings")).toInt(), row.value(QStringLiteral("minutes")).toInt(),
                    row.value(QStringLiteral("seconds")).toDouble()});
    }
    return counts;
}

// Tells a member with stored counts, even empty ones, from a member with none, whose own
// "meetings" value teamPeople leaves as it was set.
bool countsKept(const QJsonObject& state, const QJsonObject& member)
{
    return state.value(QStringLiteral("months")).toObject().contains(member.value(QStringLiteral("id")).toString());
}

// The activity of a period, made from the members' counts and the team's events.
QJsonObject derivedActivity(StandIn& server, const QJsonObject& state, const QString& period)
{
    const QDate today = QDate::currentDate();
    const QDate thisMonth(today.year(), today.month(), 1);
    // These are the dates of "month": with today 2026-03-15, 1 to 15 March against the whole of
    // February.
    QDate from = thisMonth, to = today, before = thisMonth.addMonths(-1), beforeEnd = thisMonth.addDays(-1);
    if (period == QLatin1String("last")) {
        // On the same day this gives 1 to 28 February against 1 to 31 January. `from` has to move
        // first, as `before` and `beforeEnd` are worked out from it.
        from = thisMonth.addMonths(-1);
        to = thisMonth.addDays(-1);
        before = from.addMonths(-1);
        beforeEnd = from.addDays(-1);
    } else if (period == QLatin1String("year")) {
        // `to` stays today, so 2026-01-01 to 2026-03-15 is set against the whole of 2025.
        from = QDate(today.year(), 1, 1);
        before = from.addYears(-1);
        beforeEnd = from.addDays(-1);
    }
    TeamCounts total;
    TeamCounts previous;
    QJsonArray people;
    // Going by the members list, not by "months", leaves out the counts of people no longer in the
    // team and gives a member without counts a row of zeros.
    for (const QJsonValue& value : state.value(QStringLiteral("members")).toArray()) {
        const QJsonObject member = value.toObject();
        const TeamCounts counts = memberCounts(server, state, member, from, to);
        total.add(counts);
        previous.add(memberCounts(server, state, member, before, beforeEnd));
        QJsonObject row = counts.json();
        row.insert(QStringLiteral("id"), member.value(QStringLiteral("id")));
        row.insert(QStringLiteral("name"), member.value(QStringLiteral("name")));
        row.insert(QStringLiteral("you"), member.value(QStringLiteral("you")).toBool());
        people.append(row);
    }
    return QJsonObject{{QStringLiteral("stats"),
                        QJsonObject{{QStringLiteral("from"), QDateTime(from, QTime(0, 0), QTimeZone::utc()).toString(Qt::ISODate)},
                                    {QStringLiteral("total"), total.json()},
                                    {QStringLiteral("previous"), previous.json()},
                                    {QStringLiteral("people"), people}}},
                       {QStringLiteral("events"), state.value(QStringLiteral("events")).toArray()}};
}

// Removes the entry of `key` ("members" or "invites") named by the request's id; 404 with `missing` when none is.
Reply removeEntry(StandIn& server, const Request& request, const QString& key, const QString& missing)
{
    QJsonObject state = teamState(server);
    QJsonArray list = state.value(key).toArray();
    const qsizetype at = indexOfId(list, teamEntryId(request));
    if (at < 0)
        return Reply::detail(404, missing);
    const QJsonObject gone = list.takeAt(at).toObject();
    state.insert(key, list);
    // A removed member's months stay in the state but stop counting, since derivedActivity goes
    // through the members list.
    if (key == QLatin1String("members"))
        logTeamEvent(state, QStringLiteral("leave"), gone.value(QStringLiteral("name")).toString() + QStringLiteral(" was removed from the team"),
                     QStringLiteral("By ") + ownerName(state));
    else
        logTeamEvent(state, QStringLiteral("invite"),
                     QStringLiteral("The invitation to ") + gone.value(QStringLiteral("email")).toString() + QStringLiteral(" was cancelled"));
    // One store at the end saves the shorter list and its event together; the 404 above returns
    // before anything is changed.
    storeTeam(server, state);
    return Reply::empty(204);
}

// Has the same keys as derivedActivity's answer, so a reader needs no special case for a team
// without counts. `from` is the current time here, not the start of a period.
QJsonObject emptyActivity()
{
    const QJsonObject zero{{QStringLiteral("meetings"), 0}, {QStringLiteral("minutes"), 0}, {QStringLiteral("seconds"), 0}};
    return QJsonObject{{QStringLiteral("stats"),
                        QJsonObject{{QStringLiteral("from"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                    {QStringLiteral("total"), zero},
                                    {QStringLiteral("previous"), zero},
                                    {QStringLiteral("people"), QJsonArray{}}}},
                       {QStringLiteral("events"), QJsonArray{}}};
}
} // namespace

// Replaces the status alone; people, events and months stay. An object means the caller is in a
// team and null that they are not, which is what the invite and leave routes test.
void setTeam(StandIn& server, const QJsonValue& status)
{
    QJsonObject state = teamState(server);
    state.insert(QStringLiteral("status"), status);
    storeTeam(server, state);
}

QJsonValue teamStatus(StandIn& server)
{
    return teamState(server).value(QStringLiteral("status"));
}

// Replaces both lists whole. Each entry needs an "id" of its own, since the member and invite
// routes find entries by it.
void setTeamPeople(StandIn& server, const QJsonArray& members, const QJsonArray& invites)
{
    QJsonObject state = teamState(server);
    state.insert(QStringLiteral("members"), members);
    state.insert(QStringLiteral("invites"), invites);
    storeTeam(server, state);
}

QJsonObject teamPeople(StandIn& server)
{
    const QJsonObject state = teamState(server);
    QJsonArray members = state.value(QStringLiteral("members")).toArray();
    for (qsizetype i = 0; i < members.size(); ++i) {
        // Both the member and the list are copies: the member has to be put back with replace, and
        // the computed number goes into the answer but not into the stored state.
        QJsonObject member = members.at(i).toObject();
        if (!countsKept(state, member))
            continue;
        // The people tab shows each member's meetings of this month, as the activity tab's month counts them.
        const QDate today = QDate::currentDate();
        member.insert(QStringLiteral("meetings"),
                      memberCounts(server, state, member, QDate(today.year(), today.month(), 1), today).meetings);
        members.replace(i, member);
    }
    return QJsonObject{{QStringLiteral("members"), members},
                       {QStringLiteral("invites"), state.value(QStringLiteral("invites")).toArray()}};
}

// Fixes the answer for one period and leaves the other periods alone. The activity route sends it
// as it is, so later events and counts do not show in that period.
void setTeamActivity(StandIn& server, const QString& period, const QJsonObject& activity)
{
    QJsonObject state = teamState(server);
    QJsonObject all = state.value(QStringLiteral("activity")).toObject();
    all.insert(period, activity);
    state.insert(QStringLiteral("activity"), all);
    storeTeam(server, state);
}

void installTeamRoutes(StandIn& server)
{
    // The handlers hold this pointer by value, so the server must stay in place for as long as
    // they can be called.
    StandIn* s = &server;
    signedInRoute(server, "GET", QStringLiteral("/billing/team"), [s](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("team"), teamStatus(*s)}});
    });
    signedInRoute(server, "GET", QStringLiteral("/billing/team/members"), [s](const Request&) {
        return Reply::json(teamPeople(*s));
    });
    signedInRoute(server, "POST", QStringLiteral("/billing/team/invite"), [s](const Request& request) {
        const QJsonObject body = request.json().toObject();
        const QString email = body.value(QStringLiteral("email")).toString().trimmed();
        if (!email.contains(QLatin1Char('@')))
            return Reply::detail(400, QStringLiteral("Enter a valid e-mail address."));
        QJsonObject state = teamState(*s);
        if (!state.value(QStringLiteral("status")).isObject())
            return Reply::detail(404, QStringLiteral("You are not in a team."));
        QJsonArray invites = state.value(QStringLiteral("invites")).toArray();
        // nextTeamId raises the counter in the same `state` that is stored below, so the id and
        // the invite are saved together. The same address invited twice gives two entries with
        // different ids.
        invites.append(QJsonObject{{QStringLiteral("id"), nextTeamId(state, QStringLiteral("inv-"))},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("access"), body.value(QStringLiteral("access")).toString()},
                                   {QStringLiteral("created_at"),
                                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
        state.insert(QStringLiteral("invites"), invites);
        logTeamEvent(state, QStringLiteral("invite"), ownerName(state) + QStringLiteral(" invited ") + email,
                     accessWords(body.value(QStringLiteral("access")).toString()));
        storeTeam(*s, state);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    signedInRoute(server, "PATCH", QStringLiteral("/billing/team/members/*"), [s](const Request& request) {
        QJsonObject state = teamState(*s);
        QJsonArray members = state.value(QStringLiteral("members")).toArray();
        const qsizetype at = indexOfId(members, teamEntryId(request));
        if (at < 0)
            return Reply::detail(404, QStringLiteral("Member not found."));
        QJsonObject member = members.at(at).toObject();
        // Only the access is taken from the body. The event text below treats any value but "view"
        // as edit, as accessWords does.
        member.insert(QStringLiteral("access"), request.json().toObject().value(QStringLiteral("access")).toString());
        members.replace(at, member);
        state.insert(QStringLiteral("members"), members);
        logTeamEvent(state, QStringLiteral("access"),
                     member.value(QStringLiteral("name")).toString()
                         + (member.value(QStringLiteral("access")).toString() == QLatin1String("view")
                                ? QStringLiteral(" can now view only") : QStringLiteral(" can now edit")),
                     QStringLiteral("Changed by ") + ownerName(state));
        storeTeam(*s, state);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    signedInRoute(server, "DELETE", QStringLiteral("/billing/team/members/*"), [s](const Request& request) {
        return removeEntry(*s, request, QStringLiteral("members"), QStringLiteral("Member not found."));
    });
    signedInRoute(server, "POST", QStringLiteral("/billing/team/invites/*/resend"), [s](const Request& request) {
        // Checks that the invite exists and does no more: its date stays and no event is logged.
        if (indexOfId(teamState(*s).value(QStringLiteral("invites")).toArray(), teamEntryId(request)) < 0)
            return Reply::detail(404, QStringLiteral("Invitation not found."));
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    signedInRoute(server, "DELETE", QStringLiteral("/billing/team/invites/*"), [s](const Request& request) {
        return removeEntry(*s, request, QStringLiteral("invites"), QStringLiteral("Invitation not found."));
    });
    signedInRoute(server, "POST", QStringLiteral("/billing/team/leave"), [s](const Request&) {
        QJsonObject state = teamState(*s);
        if (!state.value(QStringLiteral("status")).isObject())
            return Reply::detail(404, QStringLiteral("You are not in a team."));
        if (state.value(QStringLiteral("status")).toObject().value(QStringLiteral("role")).toString()
            == QLatin1String("owner"))
            return Reply::detail(400, QStringLiteral("The owner cannot leave the team."));
        // Empties the people along with the status. The id counter, events and months stay, and
        // leaving logs no event.
        state.insert(QStringLiteral("status"), QJsonValue::Null);
        state.insert(QStringLiteral("members"), QJsonArray{});
        state.insert(QStringLiteral("invites"), QJsonArray{});
        storeTeam(*s, state);
        return Reply::empty(204);
    });
    signedInRoute(server, "GET", QStringLiteral("/billing/team/activity"), [s](const Request& request) {
        const QString period = request.query().queryItemValue(QStringLiteral("period"));
        // A missing period reads as an empty text and is refused too, so derivedActivity meets
        // only the three names it handles.
        if (period != QLatin1String("month") && period != QLatin1String("last") && period != QLatin1String("year"))
            return Reply::detail(422, QStringLiteral("Unknown period."));
        const QJsonObject state = teamState(*s);
        const QJsonObject all = state.value(QStringLiteral("activity")).toObject();
        // An answer from setTeamActivity comes first; without one the counts are worked out, and
        // without "months" the zeros are sent.
        if (all.contains(period))
            return Reply::json(all.value(period).toObject());
        return Reply::json(state.contains(QStringLiteral("months")) ? derivedActivity(*s, state, period) : emptyActivity());
    });
}

// Fills a team that the caller owns, so POST /billing/team/leave answers 400 for it.
void seedDemoTeam(StandIn& server)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto member = [](const char* id, const char* name, const char* email, bool owner, const char* access,
                           bool you, const char* joined) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("email"), QString::fromLatin1(email)},
                           {QStringLiteral("owner"), owner},
                           {QStringLiteral("access"), QString::fromLatin1(access)},
                           {QStringLiteral("you"), you},
                           {QStringLiteral("joined_at"), QString::fromLatin1(joined)}};
    };
    const QDateTime invited = now.addDays(-8);
    setTeam(server, QJsonObject{{QStringLiteral("role"), QStringLiteral("owner")},
                                {QStringLiteral("org_id"), QStringLiteral("org-demo")},
                                {QStringLiteral("name"), QStringLiteral("Demo Secretarial Ltd")},
                                {QStringLiteral("active"), true},
                                {QStringLiteral("owner_name"), QStringLiteral("Dana Demo")}});
    const QJsonArray members{member("m-dana", "Dana Demo", "demo@boardlyn.test", true, "edit", true, "2025-03-04T09:00:00Z"),
                             member("m-tunde", "Tunde Bello", "tunde@boardlyn.test", false, "edit", false, "2025-04-11T10:30:00Z"),
                             member("m-grace", "Grace Mensah", "grace@boardlyn.test", false, "view", false, "2025-06-20T14:15:00Z"),
                             member("m-kofi", "Kofi Asante", "kofi@boardlyn.test", false, "edit", false, "2026-11-02T08:45:00Z")};
    setTeamPeople(server, members,
                  QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("inv-demo")},
                                         {QStringLiteral("email"), QStringLiteral("amara@boardlyn.test")},
                                         {QStringLiteral("access"), QStringLiteral("view")},
                                         {QStringLiteral("created_at"), invited.toString(Qt::ISODate)}}});
    // The user's own counts are their saved meetings; the teammates' are months of their own since they joined.
    QJsonObject state = server.data().value(kTeamKey).toObject();
    QJsonObject months{{QStringLiteral("m-dana"), QStringLiteral("history")}};
    // Each id here must also be in `members`, where the join date that starts the mate's months is
    // looked up.
    const struct { const char* id; int perMonth; } mates[] = {{"m-tunde", 4}, {"m-grace", 3}, {"m-kofi", 1}};
    for (const auto& mate : mates) {
        QDate joined;
        for (const QJsonValue& value : members) {
            if (value.toObject().value(QStringLiteral("id")).toString() == QLatin1String(mate.id))
                joined = QDateTime::fromString(value.toObject().value(QStringLiteral("joined_at")).toString(), Qt::ISODate).date();
        }
        QJsonObject kept;
        int n = 0;
        // Starting on the first keeps the current month in: steps of a month from 11 April would
        // miss June on 5 June. A join month still to come gives an empty object, which countsKept
        // takes as kept counts.
        for (QDate month(joined.year(), joined.month(), 1); month <= now.date(); month = month.addMonths(1), ++n) {
            // The figures vary but are the same on each run: with 4 per month, n = 0, 1, 2, 3
            // gives 4, 5, 6, 4 meetings, of which 4, 4, 6, 3 have minutes. At 2400 seconds each, 5
            // meetings make 12000.
            const int meetings = mate.perMonth + n % 3;
            // The key has to be a year and month that memberCounts can complete with "-01".
            kept.insert(month.toString(u"yyyy-MM"),
                        QJsonObject{{QStringLiteral("meetings"), meetings}, {QStringLiteral("minutes"), meetings - n % 2},
                                    {QStringLiteral("seconds"), meetings * 2400.0}});
        }
        months.insert(QString::fromLatin1(mate.id), kept);
    }
    state.insert(QStringLiteral("months"), months);
    const auto event = [](const char* kind, const QString& text, const QString& sub, const QDateTime& at) {
        QJsonObject e{{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text},
                      {QStringLiteral("at"), at.toString(Qt::ISODate)}};
        if (!sub.isEmpty())
            e.insert(QStringLiteral("sub"), sub);
        return e;
    };
    // Events are sent in stored order, so they are written here in the order wanted; later ones
    // from logTeamEvent go on top.
    state.insert(QStringLiteral("events"),
                 QJsonArray{event("invite", QStringLiteral("Dana Demo invited amara@boardlyn.test"), QStringLiteral("Can view"), invited),
                            event("join", QStringLiteral("Kofi Asante joined the team"), QString(),
                                  QDateTime::fromString(QStringLiteral("2026-11-02T08:45:00Z"), Qt::ISODate)),
                            event("leave", QStringLiteral("Ifeoma Obi left the team"), QString(),
                                  QDateTime::fromString(QStringLiteral("2026-01-12T16:00:00Z"), Qt::ISODate)),
                            event("access", QStringLiteral("Grace Mensah can now view only"), QStringLiteral("Changed by Dana Demo"),
                                  QDateTime::fromString(QStringLiteral("2025-09-01T10:00:00Z"), Qt::ISODate)),
                            event("team", QStringLiteral("The team was renamed Demo Secretarial Ltd"), QString(),
                                  QDateTime::fromString(QStringLiteral("2025-03-04T09:00:00Z"), Qt::ISODate))});
    storeTeam(server, state);
}

} // namespace standin
