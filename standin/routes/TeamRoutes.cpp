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
const QString kTeamKey = QStringLiteral("team");

QJsonObject teamState(StandIn& server)
{
    QJsonObject state = server.data().value(kTeamKey).toObject();
    if (!state.contains(QStringLiteral("status")))
        state.insert(QStringLiteral("status"), QJsonValue::Null);
    return state;
}

void storeTeam(StandIn& server, const QJsonObject& state)
{
    server.data().insert(kTeamKey, state);
}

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
    const QList<QByteArray> segments = request.pathSegments();
    return segments.size() >= 4 ? QUrl::fromPercentEncoding(segments.at(3)) : QString();
}

// A route for signed-in callers only; others get the service's 401.
void signedInRoute(StandIn& server, const QByteArray& method, const QString& pattern, Handler handler)
{
    server.route(method, pattern, [handler = std::move(handler)](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        return handler(request);
    });
}

// Removes the entry of `key` ("members" or "invites") named by the request's id; 404 with `missing` when none is.
Reply removeEntry(StandIn& server, const Request& request, const QString& key, const QString& missing)
{
    QJsonObject state = teamState(server);
    QJsonArray list = state.value(key).toArray();
    const qsizetype at = indexOfId(list, teamEntryId(request));
    if (at < 0)
        return Reply::detail(404, missing);
    list.removeAt(at);
    state.insert(key, list);
    storeTeam(server, state);
    return Reply::empty(204);
}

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
    return QJsonObject{{QStringLiteral("members"), state.value(QStringLiteral("members")).toArray()},
                       {QStringLiteral("invites"), state.value(QStringLiteral("invites")).toArray()}};
}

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
        invites.append(QJsonObject{{QStringLiteral("id"), nextTeamId(state, QStringLiteral("inv-"))},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("access"), body.value(QStringLiteral("access")).toString()},
                                   {QStringLiteral("created_at"),
                                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
        state.insert(QStringLiteral("invites"), invites);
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
        member.insert(QStringLiteral("access"), request.json().toObject().value(QStringLiteral("access")).toString());
        members.replace(at, member);
        state.insert(QStringLiteral("members"), members);
        storeTeam(*s, state);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    signedInRoute(server, "DELETE", QStringLiteral("/billing/team/members/*"), [s](const Request& request) {
        return removeEntry(*s, request, QStringLiteral("members"), QStringLiteral("Member not found."));
    });
    signedInRoute(server, "POST", QStringLiteral("/billing/team/invites/*/resend"), [s](const Request& request) {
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
        state.insert(QStringLiteral("status"), QJsonValue::Null);
        state.insert(QStringLiteral("members"), QJsonArray{});
        state.insert(QStringLiteral("invites"), QJsonArray{});
        storeTeam(*s, state);
        return Reply::empty(204);
    });
    signedInRoute(server, "GET", QStringLiteral("/billing/team/activity"), [s](const Request& request) {
        const QString period = request.query().queryItemValue(QStringLiteral("period"));
        if (period != QLatin1String("month") && period != QLatin1String("last") && period != QLatin1String("year"))
            return Reply::detail(422, QStringLiteral("Unknown period."));
        const QJsonObject all = teamState(*s).value(QStringLiteral("activity")).toObject();
        return Reply::json(all.contains(period) ? all.value(period).toObject() : emptyActivity());
    });
}

static QJsonObject demoTeamActivity(const QString& period, const QDateTime& now)
{
    const QDate today = now.date();
    const QDate from = period == QLatin1String("year") ? QDate(today.year(), 1, 1)
        : period == QLatin1String("last")             ? QDate(today.year(), today.month(), 1).addMonths(-1)
                                                       : QDate(today.year(), today.month(), 1);
    const int scale = period == QLatin1String("year") ? 11 : 1;
    const auto counts = [](int meetings, int minutes, double seconds) {
        return QJsonObject{{QStringLiteral("meetings"), meetings}, {QStringLiteral("minutes"), minutes},
                           {QStringLiteral("seconds"), seconds}};
    };
    const auto person = [scale](const char* id, const char* name, bool you, int meetings, int minutes) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("you"), you}, {QStringLiteral("meetings"), meetings * scale},
                           {QStringLiteral("minutes"), minutes * scale}, {QStringLiteral("seconds"), meetings * scale * 2400.0}};
    };
    const auto event = [&now](const char* kind, const QString& text, const QString& sub, int daysAgo) {
        QJsonObject e{{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text},
                      {QStringLiteral("at"), now.addDays(-daysAgo).toString(Qt::ISODate)}};
        if (!sub.isEmpty())
            e.insert(QStringLiteral("sub"), sub);
        return e;
    };
    return QJsonObject{
        {QStringLiteral("stats"),
         QJsonObject{{QStringLiteral("from"), QDateTime(from, QTime(0, 0), QTimeZone::utc()).toString(Qt::ISODate)},
                     {QStringLiteral("total"), counts(14 * scale, 11 * scale, 14 * scale * 2400.0)},
                     {QStringLiteral("previous"), counts(11 * scale, 12 * scale, 11 * scale * 2100.0)},
                     {QStringLiteral("people"),
                      QJsonArray{person("m-dana", "Dana Demo", true, 6, 5), person("m-tunde", "Tunde Bello", false, 4, 4),
                                 person("m-grace", "Grace Mensah", false, 3, 1), person("m-kofi", "Kofi Asante", false, 1, 1)}}}},
        {QStringLiteral("events"),
         QJsonArray{event("invite", QStringLiteral("Dana Demo invited amara@boardlyn.test"), QStringLiteral("Can view"), 0),
                    event("join", QStringLiteral("Kofi Asante joined the team"), QString(), 1),
                    event("access", QStringLiteral("Grace Mensah can now view only"), QStringLiteral("Changed by Dana Demo"), 6),
                    event("leave", QStringLiteral("Ifeoma Obi left the team"), QString(), 12),
                    event("team", QStringLiteral("The team was renamed Demo Secretarial Ltd"), QString(), 30)}}};
}

void seedDemoTeam(StandIn& server)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& period : {QStringLiteral("month"), QStringLiteral("last"), QStringLiteral("year")})
        setTeamActivity(server, period, demoTeamActivity(period, now));
    const auto member = [](const char* id, const char* name, const char* email, bool owner, const char* access,
                           bool you, int meetings, const char* joined) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("email"), QString::fromLatin1(email)},
                           {QStringLiteral("owner"), owner},
                           {QStringLiteral("access"), QString::fromLatin1(access)},
                           {QStringLiteral("you"), you},
                           {QStringLiteral("meetings"), meetings},
                           {QStringLiteral("joined_at"), QString::fromLatin1(joined)}};
    };
    setTeam(server, QJsonObject{{QStringLiteral("role"), QStringLiteral("owner")},
                                {QStringLiteral("org_id"), QStringLiteral("org-demo")},
                                {QStringLiteral("name"), QStringLiteral("Demo Secretarial Ltd")},
                                {QStringLiteral("active"), true},
                                {QStringLiteral("owner_name"), QStringLiteral("Dana Demo")}});
    setTeamPeople(server,
                  QJsonArray{member("m-dana", "Dana Demo", "demo@boardlyn.test", true, "edit", true, 34,
                                    "2025-03-04T09:00:00Z"),
                             member("m-tunde", "Tunde Bello", "tunde@boardlyn.test", false, "edit", false, 21,
                                    "2025-04-11T10:30:00Z"),
                             member("m-grace", "Grace Mensah", "grace@boardlyn.test", false, "view", false, 9,
                                    "2025-06-20T14:15:00Z"),
                             member("m-kofi", "Kofi Asante", "kofi@boardlyn.test", false, "edit", false, 2,
                                    "2026-11-02T08:45:00Z")},
                  QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("inv-demo")},
                                         {QStringLiteral("email"), QStringLiteral("amara@boardlyn.test")},
                                         {QStringLiteral("access"), QStringLiteral("view")},
                                         {QStringLiteral("created_at"), QStringLiteral("2026-12-10T12:00:00Z")}}});
}

} // namespace standin
