// The signed-in user's profile: PATCH /me/name and DELETE /me; GET /me (AppRoutes.cpp) reports what is kept here,
// and PATCH /me/auto-delete (LibraryRoutes.cpp) keeps its switch here too.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QJsonObject>

namespace standin {

namespace {
const QString kProfileKey = QStringLiteral("profile");
} // namespace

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
}

void seedDemoProfile(StandIn& server)
{
    setProfile(server, QJsonObject{{QStringLiteral("email"), QStringLiteral("demo@boardlyn.test")},
                                   {QStringLiteral("display_name"), QStringLiteral("Dana Demo")},
                                   {QStringLiteral("auto_delete_transcripts"), false}});
}

} // namespace standin
