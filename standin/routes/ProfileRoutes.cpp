// The signed-in user's profile: PATCH /me/name and DELETE /me; GET /me (AppRoutes.cpp) reports what is kept here,
// and PATCH /me/auto-delete (LibraryRoutes.cpp) keeps its switch here too. The user's deadline alerts: GET and PATCH
// /pelmar/alerts/settings, POST /pelmar/alerts/test.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {

namespace {
const QString kProfileKey = QStringLiteral("profile");
const QString kAlertsKey = QStringLiteral("alerts");
const QString kAlertItemsKey = QStringLiteral("alert_items");

QJsonValue keptAlerts(StandIn& server)
{
    if (!server.data().contains(kAlertsKey))
        return QJsonObject{{QStringLiteral("email"), true}, {QStringLiteral("push"), false},
                           {QStringLiteral("weekly"), true}};
    return server.data().value(kAlertsKey);
}
} // namespace

QJsonValue alertSettings(StandIn& server)
{
    return keptAlerts(server);
}

void setAlertSettings(StandIn& server, const QJsonValue& settings)
{
    server.data().insert(kAlertsKey, settings);
}

void setAlertSummaryItems(StandIn& server, int items)
{
    server.data().insert(kAlertItemsKey, items);
}

QJsonObject profile(StandIn& server)
{
    return server.data().value(kProfileKey).toObject();
}

void setProfile(StandIn& server, const QJsonObject& fields)
{
    QJsonObject kept = profile(server);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        kept.insert(it.key(), it.value());
    server.data().insert(kProfileKey, kept);
}

bool accountDeleted(StandIn& server)
{
    return profile(server).value(QStringLiteral("deleted")).toBool();
}

void installProfileRoutes(StandIn& server)
{
    StandIn* s = &server;
    server.route("PATCH", QStringLiteral("/me/name"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonValue name = request.json().toObject().value(QStringLiteral("displayName"));
        if (!name.isString() || name.toString().trimmed().isEmpty())
            return Reply::detail(422, QStringLiteral("Enter your name."));
        setProfile(*s, QJsonObject{{QStringLiteral("display_name"), name.toString()}});
        return Reply::json(QJsonObject{{QStringLiteral("display_name"), name.toString()}});
    });
    server.route("DELETE", QStringLiteral("/me"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        setProfile(*s, QJsonObject{{QStringLiteral("deleted"), true}});
        return Reply::empty(204);
    });
    server.route("GET", QStringLiteral("/pelmar/alerts/settings"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonValue kept = keptAlerts(*s);
        if (kept.isNull())
            return Reply::text("null", 200, "application/json");
        return Reply::json(QJsonObject{{QStringLiteral("settings"), kept}});
    });
    server.route("PATCH", QStringLiteral("/pelmar/alerts/settings"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject change = request.json().toObject();
        QJsonObject kept = keptAlerts(*s).toObject();
        for (auto it = change.begin(); it != change.end(); ++it) {
            if (!kept.contains(it.key()) || !it.value().isBool())
                return Reply::detail(422, QStringLiteral("Unknown alert setting."));
            kept.insert(it.key(), it.value());
        }
        setAlertSettings(*s, kept);
        return Reply::json(QJsonObject{{QStringLiteral("settings"), kept}});
    });
    server.route("POST", QStringLiteral("/pelmar/alerts/test"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject kept = keptAlerts(*s).toObject();
        QJsonArray channels;
        if (kept.value(QStringLiteral("email")).toBool(true))
            channels.append(QStringLiteral("email"));
        if (kept.value(QStringLiteral("push")).toBool())
            channels.append(QStringLiteral("push"));
        return Reply::json(QJsonObject{{QStringLiteral("channels"), channels},
                                       {QStringLiteral("items"), s->data().value(kAlertItemsKey).toInt(3)}});
    });
}

void seedDemoProfile(StandIn& server)
{
    setProfile(server, QJsonObject{{QStringLiteral("email"), QStringLiteral("demo@boardlyn.test")},
                                   {QStringLiteral("display_name"), QStringLiteral("Dana Demo")},
                                   {QStringLiteral("auto_delete_transcripts"), false}});
}

} // namespace standin
