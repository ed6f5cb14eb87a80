// Sharing of one meeting: GET /history/<id>/people and the minutes' editing lock, POST and DELETE
// /history/<id>/lock. The caller is always the demo user ("u-you"); a meeting nobody shared is the caller's own.
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {
namespace {
const QString kKey = QStringLiteral("sharing");
const QString kYou = QStringLiteral("u-you");

QJsonObject ownMeeting()
{
    return QJsonObject{{QStringLiteral("access"), QStringLiteral("owner")},
                       {QStringLiteral("owner"),
                        QJsonObject{{QStringLiteral("user_id"), kYou}, {QStringLiteral("name"), QStringLiteral("Ada Obi")},
                                    {QStringLiteral("you"), true}}},
                       {QStringLiteral("people"), QJsonArray{}}};
}

QJsonObject sharingOf(StandIn& server, const QString& id)
{
    const QJsonObject all = server.data().value(kKey).toObject();
    return all.contains(id) ? all.value(id).toObject() : ownMeeting();
}

void store(StandIn& server, const QString& id, const QJsonObject& sharing)
{
    QJsonObject all = server.data().value(kKey).toObject();
    all.insert(id, sharing);
    server.data().insert(kKey, all);
}

bool isShared(const QJsonObject& sharing)
{
    return !sharing.value(QStringLiteral("people")).toArray().isEmpty()
        || sharing.value(QStringLiteral("access")).toString() != QLatin1String("owner");
}
} // namespace

void setMeetingSharing(StandIn& server, const QString& meetingId, const QJsonObject& sharing)
{
    store(server, meetingId, sharing);
}

QJsonObject meetingSharing(StandIn& server, const QString& meetingId)
{
    return sharingOf(server, meetingId);
}

void installSharingRoutes(StandIn& server)
{
    StandIn* s = &server;
    server.route("GET", QStringLiteral("/history/*/people"),
                 [s](const Request& request) { return Reply::json(sharingOf(*s, secondSegment(request))); });
    server.route("POST", QStringLiteral("/history/*/lock"), [s](const Request& request) {
        const QString id = secondSegment(request);
        QJsonObject sharing = sharingOf(*s, id);
        if (!isShared(sharing))
            return Reply::detail(400, QStringLiteral("This meeting isn\u2019t shared."));
        const QJsonObject editor = sharing.value(QStringLiteral("editor")).toObject();
        if (!editor.isEmpty() && !editor.value(QStringLiteral("you")).toBool())
            return Reply::detail(409, editor.value(QStringLiteral("name")).toString()
                                          + QStringLiteral(" is editing these minutes."));
        sharing.insert(QStringLiteral("editor"),
                       QJsonObject{{QStringLiteral("user_id"), kYou}, {QStringLiteral("name"), QStringLiteral("Ada Obi")},
                                   {QStringLiteral("you"), true},
                                   {QStringLiteral("since"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
        store(*s, id, sharing);
        return Reply::empty(204);
    });
    server.route("DELETE", QStringLiteral("/history/*/lock"), [s](const Request& request) {
        const QString id = secondSegment(request);
        QJsonObject sharing = sharingOf(*s, id);
        if (sharing.value(QStringLiteral("editor")).toObject().value(QStringLiteral("you")).toBool()) {
            sharing.remove(QStringLiteral("editor"));
            store(*s, id, sharing);
        }
        return Reply::empty(204);
    });
}

void seedDemoSharing(StandIn& server)
{
    // The newest demo meeting is shared with two people, and the team has one more member to assign to.
    const auto person = [](const char* share, const char* user, const char* name, const char* email,
                           const char* access) {
        return QJsonObject{{QStringLiteral("share_id"), QString::fromLatin1(share)},
                           {QStringLiteral("user_id"), QString::fromLatin1(user)},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("email"), QString::fromLatin1(email)},
                           {QStringLiteral("access"), QString::fromLatin1(access)},
                           {QStringLiteral("you"), false}};
    };
    QJsonObject shared = ownMeeting();
    shared.insert(QStringLiteral("people"),
                  QJsonArray{person("s-1", "u-tunde", "Tunde Bello", "tunde@boardlyn.test", "edit"),
                             person("s-2", "u-grace", "Grace Mensah", "grace@boardlyn.test", "view")});
    shared.insert(QStringLiteral("teammates"),
                  QJsonArray{QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u-kofi")},
                                         {QStringLiteral("name"), QStringLiteral("Kofi Asante")},
                                         {QStringLiteral("email"), QStringLiteral("kofi@boardlyn.test")},
                                         {QStringLiteral("team_access"), QStringLiteral("edit")}}});
    store(server, QStringLiteral("demo-001"), shared);
}

} // namespace standin
