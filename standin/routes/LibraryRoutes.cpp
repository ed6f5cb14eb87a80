// Routes of the meeting library: the history in its two shapes (the whole meetings, and the light rows of the
// history page when "light=1"), one meeting's fetch, update and deletion, a new meeting, the auto-delete switch and
// the document export.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace standin {

namespace {
const QString historyKey = QStringLiteral("app.history"); // the saved meetings, newest first, in the service form
const QString othersKey = QStringLiteral("app.othersMeetings"); // whole meetings other people share with the caller

// A query value as a web server reads it: "+" is a blank, then percent-decoding.
QString queryValue(const Request& request, const QString& name)
{
    // The first pair with the name wins. A missing query, a missing name and a name without "="
    // all give an empty result.
    const QByteArray target = request.target;
    const qsizetype start = target.indexOf('?');
    if (start < 0)
        return {};
    for (const QByteArray& pair : target.mid(start + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        if (QUrl::fromPercentEncoding(key) != name)
            continue;
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Blanks must be restored before decoding: "C%2B%2B+tooling" becomes "C%2B%2B tooling" and
        // then "C++ tooling". In the other order the decoded plus signs would turn into blanks
        // too.
        value.replace('+', ' ');
        return QUrl::fromPercentEncoding(value);
    }
    return {};
}

// Tells a parameter that is present but blank from an absent one, which queryValue cannot. Without
// a "?" the index is -1, so the whole target is parsed and its path merely counts as an item name.
bool hasQueryItem(const Request& request, const QString& name)
{
    return QUrlQuery(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1))).hasQueryItem(name);
}

// Returns a copy, empty when nothing is stored; a handler that changes it must insert it back
// under historyKey or the change is lost.
QJsonArray meetings(StandIn& server)
{
    return server.data().value(historyKey).toArray();
}

qsizetype indexOf(const QJsonArray& all, const QString& id)
{
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).toObject().value(QLatin1String("id")).toString() == id)
            return i;
    }
    return -1;
}

bool hasMinutes(const QJsonObject& meeting)
{
    return !meeting.value(QLatin1String("minutes")).toString().isEmpty();
}

// "needs_minutes" and "calls" are worked out from the meeting; other kinds must equal meetingType
// exactly. A call is known by how its file name starts, in upper or lower case, so a "committee"
// meeting recorded as "Zoom_1.m4a" matches both kinds.
bool matchesKind(const QJsonObject& meeting, const QString& kind)
{
    const QString type = meeting.value(QLatin1String("meetingType")).toString();
    const QString file = meeting.value(QLatin1String("fileName")).toString().toLower();
    if (kind == QLatin1String("needs_minutes"))
        return !hasMinutes(meeting);
    if (kind == QLatin1String("calls"))
        return file.startsWith(QLatin1String("teams")) || file.startsWith(QLatin1String("zoom"))
            || file.startsWith(QLatin1String("meet"));
    return type == kind;
}

// Looks for q as a plain substring and stops at the first hit, so "c++" finds "the C++ tooling
// budget". An empty q would match nearly anything, which is why listHistory tests for it first.
bool matchesSearch(const QJsonObject& meeting, const QString& q)
{
    for (const char* key : {"title", "fileName", "companyName"}) {
        if (meeting.value(QLatin1String(key)).toString().contains(q, Qt::CaseInsensitive))
            return true;
    }
    for (const QJsonValue& segment : meeting.value(QLatin1String("segments")).toArray()) {
        const QJsonObject line = segment.toObject();
        if (line.value(QLatin1String("text")).toString().contains(q, Qt::CaseInsensitive)
            || line.value(QLatin1String("speaker")).toString().contains(q, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The history page's row, in the service's snake-case keys.
QJsonObject lightRow(const QJsonObject& meeting)
{
    QJsonObject row{{QStringLiteral("id"), meeting.value(QLatin1String("id"))},
                    {QStringLiteral("title"), meeting.value(QLatin1String("title"))},
                    {QStringLiteral("file_name"), meeting.value(QLatin1String("fileName"))},
                    {QStringLiteral("created_at"), meeting.value(QLatin1String("createdAt")).toString()},
                    {QStringLiteral("has_minutes"), hasMinutes(meeting)}};
    // Copied only when they hold a string, so a meeting without a type yields a row without
    // "meeting_type" rather than a null.
    const QList<std::pair<const char*, const char*>> optional{{"companyName", "company_name"},
                                                             {"duration", "duration"},
                                                             {"meetingType", "meeting_type"},
                                                             {"meetingDate", "meeting_date"}};
    for (const auto& [from, to] : optional) {
        const QJsonValue value = meeting.value(QLatin1String(from));
        if (value.isString())
            row.insert(QLatin1String(to), value);
    }
    return row;
}

// Without "light=1" whole meetings are paged and company, kind and q are ignored; with it the
// filters apply and the page holds short rows. The two shapes also spell their flag differently,
// hasMore and has_more.
Reply listHistory(StandIn& server, const Request& request)
{
    const QJsonArray all = meetings(server);
    // A missing or unreadable number becomes 0, so a request without a limit gets an empty page.
    const int limit = queryValue(request, QStringLiteral("limit")).toInt();
    const int offset = queryValue(request, QStringLiteral("offset")).toInt();
    if (queryValue(request, QStringLiteral("light")) != QLatin1String("1")) {
        QJsonArray items;
        // With 10 meetings, offset 8 and limit 5 this takes entries 8 and 9, and hasMore is false
        // because 13 is not below 10.
        for (int i = offset; i < all.size() && i < offset + limit; ++i)
            items.append(all.at(i));
        return Reply::json(QJsonObject{{QStringLiteral("items"), items},
                                       {QStringLiteral("hasMore"), offset + limit < all.size()}});
    }
    const QString company = queryValue(request, QStringLiteral("company"));
    const QString kind = queryValue(request, QStringLiteral("kind"));
    const QString q = queryValue(request, QStringLiteral("q"));
    QJsonArray matching;
    for (const QJsonValue& entry : all) {
        const QJsonObject meeting = entry.toObject();
        // Presence is tested, not content: "company=" with no value selects the meetings that have
        // no company name.
        if (hasQueryItem(request, QStringLiteral("company"))
            && meeting.value(QLatin1String("companyName")).toString() != company)
            continue;
        if (!kind.isEmpty() && !matchesKind(meeting, kind))
            continue;
        if (!q.isEmpty() && !matchesSearch(meeting, q))
            continue;
        matching.append(meeting);
    }
    // Paging comes after filtering, so offset and has_more count matching meetings, not saved
    // ones.
    QJsonArray items;
    for (int i = offset; i < matching.size() && i < offset + limit; ++i)
        items.append(lightRow(matching.at(i).toObject()));
    return Reply::json(QJsonObject{{QStringLiteral("items"), items},
                                   {QStringLiteral("has_more"), offset + limit < matching.size()}});
}

Reply transcriptNotFound()
{
    return Reply::detail(404, QStringLiteral("Transcript not found"));
}

} // namespace

void installLibraryRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/history"),
                 [&server](const Request& request) { return listHistory(server, request); });

    // A meeting someone shared with the caller opens as their own do.
    server.route("GET", QStringLiteral("/history/*"), [&server](const Request& request) {
        const QJsonObject meeting = savedMeeting(server, secondSegment(request));
        return meeting.isEmpty() ? transcriptNotFound() : Reply::json(meeting);
    });

    // The caller's own list is searched first, then the shared one, and key remembers which list
    // the result must go back to. Only a shared meeting needs "edit" access; an id in neither list
    // gets the 404.
    server.route("PATCH", QStringLiteral("/history/*"), [&server](const Request& request) {
        const QString id = secondSegment(request);
        QString key = historyKey;
        QJsonArray all = meetings(server);
        qsizetype at = indexOf(all, id);
        if (at < 0) {
            key = othersKey;
            all = server.data().value(othersKey).toArray();
            at = indexOf(all, id);
            if (at >= 0 && meetingSharing(server, id).value(QStringLiteral("access")).toString() != QLatin1String("edit"))
                return Reply::detail(403, QStringLiteral("You can view this meeting but not edit it."));
        }
        if (at < 0)
            return transcriptNotFound();
        QJsonObject meeting = all.at(at).toObject();
        const QJsonObject changes = request.json().toObject();
        // The merge is shallow: a sent key replaces the whole stored value, so sending "segments"
        // swaps the full list, while keys not sent stay. A null is stored as null, not taken as a
        // removal.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            meeting.insert(it.key(), it.value());
        // Both meeting and all are copies, so each has to be written back. The entry keeps its
        // position.
        all[at] = meeting;
        server.data().insert(key, all);
        return Reply::empty(204);
    });

    // Only the caller's own list is searched, so the id of a shared meeting gets the 404 and that
    // meeting stays stored.
    server.route("DELETE", QStringLiteral("/history/*"), [&server](const Request& request) {
        QJsonArray all = meetings(server);
        const qsizetype at = indexOf(all, secondSegment(request));
        if (at < 0)
            return transcriptNotFound();
        all.removeAt(at);
        server.data().insert(historyKey, all);
        return Reply::empty(204);
    });

    server.route("POST", QStringLiteral("/history"), [&server](const Request& request) {
        QJsonObject meeting = request.json().toObject();
        if (!meeting.value(QLatin1String("id")).isString() || !meeting.value(QLatin1String("title")).isString())
            return Reply::detail(422, QStringLiteral("A meeting needs an id and a title"));
        // Replaces any creation time the client sent.
        meeting.insert(QStringLiteral("createdAt"),
                       QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        QJsonArray all = meetings(server);
        const qsizetype at = indexOf(all, meeting.value(QLatin1String("id")).toString());
        // Saving an id again replaces the old entry instead of duplicating it, and the new one
        // goes to the front, which keeps the list newest first. The answer is 201 either way.
        if (at >= 0)
            all.removeAt(at);
        all.prepend(meeting);
        server.data().insert(historyKey, all);
        return Reply::json(QJsonObject{{QStringLiteral("id"), meeting.value(QLatin1String("id"))}}, 201);
    });

    server.route("PATCH", QStringLiteral("/me/auto-delete"), [&server](const Request& request) {
        const QJsonValue enabled = request.json().toObject().value(QLatin1String("enabled"));
        // Only a JSON true or false passes; "true", 1 and a missing key are refused before the
        // profile is touched.
        if (!enabled.isBool())
            return Reply::detail(422, QStringLiteral("enabled must be a boolean"));
        setProfile(server, QJsonObject{{QStringLiteral("auto_delete_transcripts"), enabled}});
        return Reply::empty(204);
    });

    server.route("POST", QStringLiteral("/export"),
                 [&server](const Request& request) { return transcriptExportReply(server, request); });
}

// Replaces the whole history. Nothing here sorts, so the list must be passed newest first.
void setHistory(StandIn& server, const QJsonArray& meetings)
{
    server.data().insert(historyKey, meetings);
}

// These meetings can be fetched and, with "edit" access, changed, but the history list does not
// include them.
void setOthersMeetings(StandIn& server, const QJsonArray& meetings)
{
    server.data().insert(othersKey, meetings);
}

QJsonArray history(StandIn& server)
{
    return meetings(server);
}

// The caller's own list comes first, so it wins if an id is in both, as in the PATCH route. An
// empty object means the id is unknown.
QJsonObject savedMeeting(StandIn& server, const QString& id)
{
    for (const QString& key : {historyKey, othersKey}) {
        const QJsonArray all = server.data().value(key).toArray();
        const qsizetype at = indexOf(all, id);
        if (at >= 0)
            return all.at(at).toObject();
    }
    return {};
}

// Builds the meetings from fixed tables and the index alone, so the same now and count give the
// same list. Nothing is stored; that takes setHistory. A count of 0 or less gives an empty array.
QJsonArray demoHistory(const QDateTime& now, int count)
{
    static const char* companies[] = {"Acme Holdings", "Northwind Trust", "Harbour Foods", "Kestrel Mining",
                                      "Blue Fern Charity", "Oakridge Schools", "Meridian Bank"};
    struct Kind {
        const char* type; // empty: no meeting type
        const char* title;
        const char* filePrefix;
    };
    static const Kind kinds[] = {{"board", "Board meeting", "in_person"},
                                 {"committee", "Audit committee", "in_person"},
                                 {"agm", "Annual general meeting", "in_person"},
                                 {"", "Weekly call", "zoom"},
                                 {"", "Strategy call", "teams"},
                                 {"", "Site visit notes", "notes"},
                                 {"committee", "Remuneration committee", "meet"},
                                 {"", "Investor update", "upload"}};
    static const char* speakers[] = {"Speaker 1", "Speaker 2", "Ann Patel", "Bo Lind"};
    static const char* lines[] = {"Let us start with the minutes of the last meeting.",
                                  "The accounts for the quarter are in the pack.",
                                  "We need a decision on the C++ tooling budget.",
                                  "Action: circulate the revised policy by Friday.",
                                  "Any other business before we close?"};
    QJsonArray all;
    // Newest first, about 1.8 days apart, so the list spans a year.
    for (int i = 0; i < count; ++i) {
        // The modulus is the number of kinds, as 7, 4 and 5 are for companies, speakers and lines.
        // Resizing a table means changing its modulus, or entries go unused or reads run past the
        // end.
        const Kind& kind = kinds[i % 8];
        // Steps of 3 visit the indexes 0, 3, 6, 2, 5, 1, 4, so neighbours differ in company. With
        // 8 kinds, the pairs repeat only after 56 meetings.
        const QString company = QString::fromLatin1(companies[(i * 3) % 7]);
        // Widening before the multiplication avoids int overflow, which would start at i = 13,855.
        // The newest meeting lies one hour before now; i = 2 lies 313,600 seconds before it.
        const QDateTime created = now.addSecs(-qint64(i) * 155'000 - 3600);
        QJsonArray segments;
        // Four segments give each speaker one turn and use four of the five lines. For i = 2 the
        // times are 00:00:14, 00:03:14, 00:06:14 and 00:09:14.
        for (int s = 0; s < 4; ++s) {
            segments.append(QJsonObject{{QStringLiteral("speaker"), QString::fromLatin1(speakers[(i + s) % 4])},
                                        {QStringLiteral("timestamp"), QStringLiteral("00:%1:%2")
                                                                          .arg(s * 3, 2, 10, QLatin1Char('0'))
                                                                          .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))},
                                        {QStringLiteral("text"), QString::fromLatin1(lines[(i + s) % 5])},
                                        {QStringLiteral("part"), QString()}});
        }
        // Ids start at demo-001. The minutes of the duration run from 15 to 59 and so need no
        // padding: i = 2 gives 2:37:00.
        QJsonObject meeting{
            {QStringLiteral("id"), QStringLiteral("demo-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("title"), QStringLiteral("%1 \u2014 %2").arg(QString::fromLatin1(kind.title), company)},
            {QStringLiteral("fileName"),
             QStringLiteral("%1_%2.m4a").arg(QString::fromLatin1(kind.filePrefix), created.toString(u"yyyyMMdd"))},
            {QStringLiteral("createdAt"), created.toString(Qt::ISODate)},
            {QStringLiteral("segments"), segments},
            {QStringLiteral("actionItems"),
             QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Circulate the revised policy")},
                                    {QStringLiteral("owner"), QStringLiteral("Ann Patel")}}}},
            {QStringLiteral("duration"), QStringLiteral("%1:%2:00").arg(i % 3).arg(15 + (i * 11) % 45)},
            {QStringLiteral("companyName"), company},
        };
        if (*kind.type)
            meeting.insert(QStringLiteral("meetingType"), QString::fromLatin1(kind.type));
        // Only demo-002, demo-006 and so on get a meeting date, two days before creation, so rows
        // with and without one both occur.
        if (i % 4 == 1)
            meeting.insert(QStringLiteral("meetingDate"), created.addDays(-2).date().toString(Qt::ISODate));
        // Every third meeting, starting with demo-001 and demo-004, stays without minutes, which
        // gives the "needs_minutes" filter something to find.
        if (i % 3 != 0) {
            meeting.insert(QStringLiteral("summary"), QStringLiteral("The board reviewed the quarter."));
            meeting.insert(QStringLiteral("minutes"), QStringLiteral("# Minutes\n\nPresent: the board."));
        }
        all.append(meeting);
    }
    return all;
}

} // namespace standin
