// The signed-in user's profile: PATCH /me/name and DELETE /me; GET /me (AppRoutes.cpp) reports what is kept here,
// and PATCH /me/auto-delete (LibraryRoutes.cpp) keeps its switch here too. The user's deadline alerts: GET and PATCH
// /pelmar/alerts/settings, POST /pelmar/alerts/test.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace standin {

namespace {
// Keeps the signed-in user's profile, alert settings and book colleagues as JSON values in the
// server's shared data, and answers the requests that read or change them. The route handlers go
// through the same getters and setters that seeding and other route files can call, so both see
// one state. Those getters hand out copies, so a change lasts only once it is written back. Each
// handler checks for a bearer token before it reads or changes anything. Deleting the account
// clears the listed records and leaves a profile holding only the deletion mark.
const QString kProfileKey = QStringLiteral("profile");
const QString kAlertsKey = QStringLiteral("alerts");
// Not among the account records below, so a count set here outlives a deleted account.
const QString kAlertItemsKey = QStringLiteral("alert_items");
const QString kColleaguesKey = QStringLiteral("book_colleagues");
// Holds the number of the last invitation, not the invitations themselves. It is also left out of
// the account records, so numbering carries on after a deletion and no earlier id or link is given
// out again.
const QString kInvitesKey = QStringLiteral("book_invites");

// Where the areas keep the user's records (the keys of their routes' files); the service's own data (other accounts,
// the registry, the rule books) and the settings tests give stay.
const QStringList kAccountRecords{
    kProfileKey, kAlertsKey, kColleaguesKey, QStringLiteral("app.history"), QStringLiteral("app.othersMeetings"),
    QStringLiteral("app.addendum"), kBooksKey, kCompanyExtrasKey, QStringLiteral("pelmar.shared"),
    QStringLiteral("pelmar.board"), QStringLiteral("pelmar.boardPacks"), QStringLiteral("pelmar.board-surveys"),
    QStringLiteral("pelmar.policyLibrary"), QStringLiteral("sharing"), QStringLiteral("sharing.locks"),
    QStringLiteral("sharing.assigned"), QStringLiteral("sharing.shared"), QStringLiteral("team"),
    QStringLiteral("minutes.layout"), QStringLiteral("minutes.uploaded"), QStringLiteral("minutes.typed"),
    QStringLiteral("minutes.choices"), QStringLiteral("assistant.sessions"), QStringLiteral("capture.sessions"),
    QStringLiteral("capture.scheduled"), QStringLiteral("calendar.status"), QStringLiteral("calendar.upcoming"),
    QStringLiteral("practice.")};

// Tells "never set" from "set to null": a missing key gives the defaults, while a stored null is
// returned as null. Testing the value instead of the key would turn a deliberate null into the
// defaults.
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

QJsonArray bookColleagues(StandIn& server)
{
    return server.data().value(kColleaguesKey).toArray();
}

// Replaces the whole list, so callers that add or remove one colleague read the list, edit their
// copy and pass all of it back.
void setBookColleagues(StandIn& server, const QJsonArray& members)
{
    server.data().insert(kColleaguesKey, members);
}

// Depends on the number alone: invitation 3 gets a link ending in "book-invite-3", whatever the
// server holds.
QString bookInviteLink(StandIn&, int n)
{
    return QStringLiteral("https://app.boardlyn.com/join/book-invite-%1").arg(n);
}

QJsonObject profile(StandIn& server)
{
    return server.data().value(kProfileKey).toObject();
}

// Merges key by key at the top level: fields not named keep their values, and a nested object is
// replaced whole. Changing the display name therefore leaves the e-mail and the auto-delete switch
// alone.
void setProfile(StandIn& server, const QJsonObject& fields)
{
    QJsonObject kept = profile(server);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        kept.insert(it.key(), it.value());
    server.data().insert(kProfileKey, kept);
}

// A profile without the mark reads as false, so only a stored true counts as deleted.
bool accountDeleted(StandIn& server)
{
    return profile(server).value(QStringLiteral("deleted")).toBool();
}

void installProfileRoutes(StandIn& server)
{
    // The handlers run after this function has returned, so each copies this pointer; the server
    // has to outlive its routes.
    StandIn* s = &server;
    server.route("PATCH", QStringLiteral("/me/name"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonValue name = request.json().toObject().value(QStringLiteral("displayName"));
        // Trimming serves only to refuse blank names; the name is stored and answered with its
        // outer spaces. A body that is not an object yields no name and ends here too.
        if (!name.isString() || name.toString().trimmed().isEmpty())
            return Reply::detail(422, QStringLiteral("Enter your name."));
        setProfile(*s, QJsonObject{{QStringLiteral("display_name"), name.toString()}});
        return Reply::json(QJsonObject{{QStringLiteral("display_name"), name.toString()}});
    });
    server.route("DELETE", QStringLiteral("/me"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        removeAccount(*s, accountOfToken(*s, request));
        // The stand-in keeps one user's records: they all go with the account.
        for (const QString& key : kAccountRecords)
            s->data().remove(key);
        // Has to follow the loop, which removes the profile key and would take the mark with it.
        // The merge then starts from an empty profile, so nothing of the old one returns.
        setProfile(*s, QJsonObject{{QStringLiteral("deleted"), true}});
        return Reply::empty(204);
    });
    server.route("POST", QStringLiteral("/books/members"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject body = request.json().toObject();
        const QString email = body.value(QStringLiteral("email")).toString();
        const QString role = body.value(QStringLiteral("role")).toString();
        // Checked before the counter moves, so a refused invitation uses up no number. Roles must
        // match exactly, in lower case.
        if (!email.contains(QLatin1Char('@')) || (role != QLatin1String("editor") && role != QLatin1String("viewer")))
            return Reply::detail(422, QStringLiteral("Enter an email address and what they can do."));
        // A running counter rather than the list's size keeps ids unique after removals: with
        // col-1 and col-2 invited and col-1 removed, the next is col-3, where the size would give
        // col-2 again. A missing counter reads as 0, so the first is 1.
        const int n = s->data().value(kInvitesKey).toInt() + 1;
        s->data().insert(kInvitesKey, n);
        QJsonArray members = bookColleagues(*s);
        members.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("col-%1").arg(n)},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("role"), role},
                                   {QStringLiteral("status"), QStringLiteral("invited")}});
        setBookColleagues(*s, members);
        return Reply::json(QJsonObject{{QStringLiteral("link"), bookInviteLink(*s, n)}});
    });
    server.route("DELETE", QStringLiteral("/books/members/*"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        // Segments count from 0, so index 2 is what follows "books" and "members".
        const QString id = QUrl::fromPercentEncoding(request.pathSegments().value(2));
        QJsonArray members = bookColleagues(*s);
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (members.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                // Shifts the later entries down, which is harmless as the handler returns without
                // continuing the loop.
                members.removeAt(i);
                setBookColleagues(*s, members);
                return Reply::json(QJsonObject{{QStringLiteral("removed"), true}});
            }
        }
        return Reply::detail(404, QStringLiteral("No such colleague on your book."));
    });
    server.route("GET", QStringLiteral("/pelmar/alerts/settings"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonValue kept = keptAlerts(*s);
        // Answers a bare JSON null, not an object whose "settings" is null.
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
            // Only settings already kept can change, and only to true or false. When null is kept
            // the object is empty, so every named setting is refused.
            if (!kept.contains(it.key()) || !it.value().isBool())
                return Reply::detail(422, QStringLiteral("Unknown alert setting."));
            kept.insert(it.key(), it.value());
        }
        // Reached only when all changes passed. For {"push": true, "weekly": 1} the copy gains
        // push, weekly is refused, and the stored settings stay as they were.
        setAlertSettings(*s, kept);
        return Reply::json(QJsonObject{{QStringLiteral("settings"), kept}});
    });
    server.route("POST", QStringLiteral("/pelmar/alerts/test"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not authenticated"));
        const QJsonObject kept = keptAlerts(*s).toObject();
        QJsonArray channels;
        // A missing "email" counts as on and a missing "push" as off, so kept null settings still
        // report the e-mail channel. "weekly" plays no part.
        if (kept.value(QStringLiteral("email")).toBool(true))
            channels.append(QStringLiteral("email"));
        if (kept.value(QStringLiteral("push")).toBool())
            channels.append(QStringLiteral("push"));
        return Reply::json(QJsonObject{{QStringLiteral("channels"), channels},
                                       {QStringLiteral("items"), s->data().value(kAlertItemsKey).toInt(3)}});
    });
}

// The profile is merged into what is kept, but the colleagues are replaced. Their "col-demo-" ids
// cannot clash with the numbered ones, and the invitation counter is untouched.
void seedDemoProfile(StandIn& server)
{
    setProfile(server, QJsonObject{{QStringLiteral("email"), QStringLiteral("demo@boardlyn.test")},
                                   {QStringLiteral("display_name"), QStringLiteral("Dana Demo")},
                                   {QStringLiteral("auto_delete_transcripts"), false}});
    setBookColleagues(server, QJsonArray{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("col-demo-1")}, {QStringLiteral("email"), QStringLiteral("kemi@bello.test")},
                    {QStringLiteral("role"), QStringLiteral("editor")}, {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("name"), QStringLiteral("Kemi Adeyemi")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("col-demo-2")}, {QStringLiteral("email"), QStringLiteral("tunde@bello.test")},
                    {QStringLiteral("role"), QStringLiteral("viewer")}, {QStringLiteral("status"), QStringLiteral("invited")}}});
}

} // namespace standin
