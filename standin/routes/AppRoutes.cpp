// Routes of the application shell: the start-up usage event ("track"), the account's addendum status ("me",
// "me/sa-addendum/accept"). The history is the library's (LibraryRoutes.cpp).
#include "routes/Routes.h"

#include "StandIn.h"

#include <QJsonArray>
#include <QJsonObject>

namespace standin {

namespace {
const QString addendumKey = QStringLiteral("app.addendum"); // the pending addendum status object, or absent
} // namespace

// The handlers hold the server by reference, so it has to outlive its routes.
void installAppRoutes(StandIn& server)
{
    server.route("POST", QStringLiteral("/track"), [](const Request&) { return Reply::empty(204); });

    server.route("GET", QStringLiteral("/me"), [&server](const Request&) {
        QJsonObject me = profile(server);
        // Taken out of this local copy only; the reply leaves the key out while the stored profile
        // keeps it.
        me.remove(QStringLiteral("deleted"));
        me.insert(QStringLiteral("uid"), QStringLiteral("demo-user"));
        // The key is in every reply: the status object while an addendum is pending, null
        // otherwise.
        me.insert(QStringLiteral("sa_addendum"), server.data().value(addendumKey, QJsonValue::Null));
        return Reply::json(me);
    });

    server.route("POST", QStringLiteral("/me/sa-addendum/accept"), [&server](const Request&) {
        // Read before it is removed, since the reply repeats the accepted version and its links.
        // From then on "/me" answers null.
        QJsonObject status = server.data().value(addendumKey).toObject();
        server.data().remove(addendumKey);
        status.insert(QStringLiteral("required"), false);
        // With nothing pending the status starts out empty, so a second accept answers required
        // false and three empty strings, keeping the reply's shape.
        for (const char* key : {"version", "pdf_url", "page_url"}) {
            if (!status.contains(QLatin1String(key)))
                status.insert(QLatin1String(key), QString());
        }
        return Reply::json(status);
    });
}

// Replaces a status already pending, and makes one pending again after an accept.
void setPendingAddendum(StandIn& server, const QString& version)
{
    server.data().insert(addendumKey,
                         QJsonObject{{QStringLiteral("required"), true},
                                     {QStringLiteral("version"), version},
                                     {QStringLiteral("pdf_url"), QStringLiteral("https://legal.boardlyn.test/addendum.pdf")},
                                     {QStringLiteral("page_url"), QStringLiteral("https://legal.boardlyn.test/addendum")}});
}

} // namespace standin
