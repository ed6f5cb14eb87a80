// The caller's team: GET /billing/team, its members and invites (GET /billing/team/members, POST /billing/team/invite,
// PATCH and DELETE /billing/team/members/<id>, POST /billing/team/invites/<id>/resend, DELETE
// /billing/team/invites/<id>), POST /billing/team/leave and GET /billing/team/activity?period=month|last|year.
// Stateful: what a call changes shows in the next read. Signed-in callers only.
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>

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

Reply signInFirst()
{
    return Reply::detail(401, QStringLiteral("Not authenticated"));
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
    server.route("GET", QStringLiteral("/billing/team"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        return Reply::json(QJsonObject{{QStringLiteral("team"), teamStatus(*s)}});
    });
    server.route("GET", QStringLiteral("/billing/team/members"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        return Reply::json(teamPeople(*s));
    });
    server.route("POST", QStringLiteral("/billing/team/invite"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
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
    server.route("PATCH", QStringLiteral("/billing/team/members/*"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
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
    server.route("DELETE", QStringLiteral("/billing/team/members/*"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        QJsonObject state = teamState(*s);
        QJsonArray members = state.value(QStringLiteral("members")).toArray();
        const qsizetype at = indexOfId(members, teamEntryId(request));
        if (at < 0)
            return Reply::detail(404, QStringLiteral("Member not found."));
        members.removeAt(at);
        state.insert(QStringLiteral("members"), members);
        storeTeam(*s, state);
        return Reply::empty(204);
    });
    server.route("POST", QStringLiteral("/billing/team/invites/*/resend"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        if (indexOfId(teamState(*s).value(QStringLiteral("invites")).toArray(), teamEntryId(request)) < 0)
            return Reply::detail(404, QStringLiteral("Invitation not found."));
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    server.route("DELETE", QStringLiteral("/billing/team/invites/*"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        QJsonObject state = teamState(*s);
        QJsonArray invites = state.value(QStringLiteral("invites")).toArray();
        const qsizetype at = indexOfId(invites, teamEntryId(request));
        if (at < 0)
            return Reply::detail(404, QStringLiteral("Invitation not found."));
        invites.removeAt(at);
        state.insert(QStringLiteral("invites"), invites);
        storeTeam(*s, state);
        return Reply::empty(204);
    });
    server.route("POST", QStringLiteral("/billing/team/leave"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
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
    server.route("GET", QStringLiteral("/billing/team/activity"), [s](const Request& request) {
        if (!signedIn(request))
            return signInFirst();
        const QString period = request.query().queryItemValue(QStringLiteral("period"));
        if (period != QLatin1String("month") && period != QLatin1String("last") && period != QLatin1String("year"))
            return Reply::detail(422, QStringLiteral("Unknown period."));
        const QJsonObject all = teamState(*s).value(QStringLiteral("activity")).toObject();
        return Reply::json(all.contains(period) ? all.value(period).toObject() : emptyActivity());
    });
}

void seedDemoTeam(StandIn& server)
{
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
