// The meetings and filings of a company's record: planning with a drafted notice, the notice sent, minutes, the
// approval preview and approval, certified extracts, and a filing marked filed. Stateful over the company extras.
#include "routes/CompanyExtras.h"
#include "routes/CompanyRecord.h"

#include "StandIn.h"
#include "StandinDocuments.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace standin {

namespace {

using ItemAt = ExtraItemAt;

// Meetings count under a key of their own, apart from newExtraId. The counter reads as 0 until it
// is stored, so the first id is "mt-new-1", which cannot meet a seeded id such as "mt-1".
QString nextMeetingId(StandIn& server)
{
    const int n = server.data().value(QStringLiteral("pelmar.nextMeetingId")).toInt() + 1;
    server.data().insert(QStringLiteral("pelmar.nextMeetingId"), n);
    return QStringLiteral("mt-new-") + QString::number(n);
}

// Takes the day from recordsToday, as the page routes do, so dates written by either set of routes
// agree.
QString standinToday(StandIn& server)
{
    return recordsToday(server).toString(Qt::ISODate);
}

// The resolutions the service would find: the lines of the minutes that begin "RESOLVED".
QJsonArray resolutionsIn(const QString& minutes)
{
    QJsonArray out;
    for (const QString& line : minutes.split(QLatin1Char('\n'))) {
        // The trim lets an indented line count and drops the "\r" of a Windows line end. "
        // Resolved that X" is kept as "Resolved that X"; a line with the word further in is passed
        // over.
        const QString text = line.trimmed();
        if (text.startsWith(QStringLiteral("RESOLVED"), Qt::CaseInsensitive))
            out.append(text);
    }
    return out;
}

// What a filing filed changes on the record: the history says so, and a filed annual return is the company's last
// one, with the next year's return due a year after it was.
void recordFiled(StandIn& server, const QString& companyId, const QJsonObject& filing)
{
    // Reads filed_on and due_date from `filing`, so the caller has to set them before the call.
    const bool annualReturn = filing.value(QStringLiteral("kind")).toString() == QLatin1String("annual_return");
    const int year = returnYear(filing);
    QString what = filing.value(QStringLiteral("kind")).toString();
    // A kind such as "a_b" reads "a b filed" in the history.
    what.replace(QLatin1Char('_'), QLatin1Char(' '));
    QJsonArray events = extraPart(server, companyId, QStringLiteral("events"));
    // Goes in front, since the history is kept newest first.
    events.prepend(QJsonObject{{QStringLiteral("id"), newExtraId(server, "ev-")},
                               {QStringLiteral("kind"), QStringLiteral("filing_filed")},
                               {QStringLiteral("occurred_on"), filing.value(QStringLiteral("filed_on"))},
                               {QStringLiteral("detail"), annualReturn ? QStringLiteral("%1 annual return filed").arg(year)
                                                                       : what + QStringLiteral(" filed")}});
    setExtraPart(server, companyId, QStringLiteral("events"), events);
    // Other kinds leave the company's facts and deadlines as they are.
    if (!annualReturn)
        return;
    // Replaces the whole last_return_year fact, and does so in every book that holds the company,
    // not just the caller's.
    mergeCompanyFacts(server, companyId,
                      QJsonObject{{QStringLiteral("last_return_year"),
                                   QJsonObject{{QStringLiteral("value"), year},
                                               {QStringLiteral("source"), QStringLiteral("filing")},
                                               {QStringLiteral("as_of"), filing.value(QStringLiteral("filed_on"))}}}});
    const QDate due = QDate::fromString(filing.value(QStringLiteral("due_date")).toString(), Qt::ISODate);
    // Without a readable due day there is nothing to count a year from, so no next deadline is
    // written; the event and the fact above stay.
    if (!due.isValid())
        return;
    QJsonArray kept = extraPart(server, companyId, QStringLiteral("deadlines"));
    // A 2025 return due on 8 February leaves a "2026 annual return" row due on 8 February a year
    // later; 29 February becomes 28 February. The row has no filing_id, which is what lets
    // prepareAnnualReturn take it over for the next draft.
    QJsonObject next{{QStringLiteral("kind"), QStringLiteral("annual_return")},
                     {QStringLiteral("title"), QStringLiteral("%1 annual return").arg(year + 1)},
                     {QStringLiteral("due_date"), due.addYears(1).toString(Qt::ISODate)},
                     {QStringLiteral("level"), QStringLiteral("review")}};
    // The source travels with the row, so prepareAnnualReturn can copy it on to the next filing.
    // Where the filing has none, the key is left out.
    if (filing.contains(QStringLiteral("source")))
        next.insert(QStringLiteral("source"), filing.value(QStringLiteral("source")));
    kept.append(next);
    setExtraPart(server, companyId, QStringLiteral("deadlines"), kept);
}

Reply meetingsRefused()
{
    return Reply::detail(401, QStringLiteral("Not authenticated"));
}

Reply meetingNotFound()
{
    return Reply::detail(404, QStringLiteral("Meeting not found"));
}

// Runs `edit` on the meeting of the request's path (pelmar/meetings/<id>/...), stores it, answers {"meeting": …}.
template<class Edit>
Reply editMeeting(StandIn& server, const Request& request, Edit edit)
{
    // Sign-in is checked before the lookup, so a caller who is not signed in gets 401 whether or
    // not the meeting exists.
    if (!signedIn(request))
        return meetingsRefused();
    auto at = findExtraItem(server, QStringLiteral("meetings"), decodedSegment(request, 2));
    if (!at)
        return meetingNotFound();
    // `edit` works on the copy held in `at`. A Reply from it is a refusal: it is sent as it stands
    // and the changes made to the copy are dropped. std::nullopt means store and answer.
    if (auto failure = edit(at->item, request.json().toObject()))
        return *failure;
    storeExtraItem(server, QStringLiteral("meetings"), *at);
    return Reply::json(QJsonObject{{QStringLiteral("meeting"), at->item}});
}

// The notice the service drafts for a meeting of the company: its kind, day, time, venue and business, signed by
// the company's secretary.
QString drafted(StandIn& server, const Request& request, const QString& companyId, const QJsonObject& meeting)
{
    return noticeText(companyNameIn(server, bookOwner(request), companyId), meeting,
                      currentSecretary(extraPart(server, companyId, QStringLiteral("people"))));
}

} // namespace

// The handlers hold `server` by reference, so it has to outlive the routes installed on it.
void installCompanyMeetingsRoutes(StandIn& server)
{
    server.route("POST", QStringLiteral("/pelmar/companies/*/meetings"), [&server](const Request& request) {
        if (!signedIn(request))
            return meetingsRefused();
        const QJsonObject body = request.json().toObject();
        const QString kind = body.value(QStringLiteral("kind")).toString();
        // Missing or unreadable text and days that do not exist, such as 30 February, give an
        // invalid date. The check below refuses them before nextMeetingId uses up a number.
        const QDate date = QDate::fromString(body.value(QStringLiteral("meeting_date")).toString(), Qt::ISODate);
        if (kind.isEmpty() || !date.isValid())
            return Reply::detail(422, QStringLiteral("A kind and a meeting date are required"));
        QJsonObject meeting{{QStringLiteral("id"), nextMeetingId(server)},
                            {QStringLiteral("kind"), kind},
                            {QStringLiteral("meeting_date"), date.toString(Qt::ISODate)},
                            {QStringLiteral("resolutions"), QJsonArray()}};
        // Copies only what the body carries, so a detail not given is absent from the meeting
        // rather than null.
        for (const char* key : {"meeting_time", "venue", "business"}) {
            if (body.contains(QString::fromLatin1(key)))
                meeting.insert(QString::fromLatin1(key), body.value(QString::fromLatin1(key)));
        }
        const bool general = kind == QLatin1String("agm") || kind == QLatin1String("egm");
        // The last day to send notice is 21 days before the meeting: for 30 June it is 9 June.
        // Other kinds of meeting get no such field.
        if (general)
            meeting.insert(QStringLiteral("notice_send_by"), date.addDays(-21).toString(Qt::ISODate));
        // Drafted last, because noticeText reads the meeting and has to find its time, venue and
        // business already there.
        meeting.insert(QStringLiteral("notice"), drafted(server, request, decodedSegment(request, 2), meeting));
        // Index -1 makes storeExtraItem append the meeting instead of replacing one.
        storeExtraItem(server, QStringLiteral("meetings"), ItemAt{decodedSegment(request, 2), -1, meeting});
        return Reply::json(QJsonObject{{QStringLiteral("meeting"), meeting}}, 201);
    });
    server.route("POST", QStringLiteral("/pelmar/meetings/*/notice-sent"), [&server](const Request& request) {
        return editMeeting(server, request, [&server](QJsonObject& meeting, const QJsonObject& body) -> std::optional<Reply> {
            meeting.insert(QStringLiteral("notice_sent_at"), standinToday(server));
            // Inserting an undefined value removes the key in Qt, so a body without "channel"
            // leaves the meeting with no notice_channel, even if it had one.
            meeting.insert(QStringLiteral("notice_channel"), body.value(QStringLiteral("channel")));
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/meetings/*/minutes"), [&server](const Request& request) {
        return editMeeting(server, request, [](QJsonObject& meeting, const QJsonObject& body) -> std::optional<Reply> {
            // An empty string passes and blanks the minutes; a missing, null or non-text value is
            // refused.
            if (!body.value(QStringLiteral("minutes")).isString())
                return Reply::detail(422, QStringLiteral("Minutes are required"));
            // Leaves "resolutions" alone: they are settled on approval.
            meeting.insert(QStringLiteral("minutes"), body.value(QStringLiteral("minutes")));
            return std::nullopt;
        });
    });
    server.route("POST", QStringLiteral("/pelmar/meetings/*/approval-preview"), [&server](const Request& request) {
        if (!signedIn(request))
            return meetingsRefused();
        const auto at = findExtraItem(server, QStringLiteral("meetings"), decodedSegment(request, 2));
        if (!at)
            return meetingNotFound();
        // Uses the same reader as the approval does when its body brings no list, so the preview
        // shows what would then be recorded. Nothing is stored.
        return Reply::json(QJsonObject{
            {QStringLiteral("resolutions"), resolutionsIn(at->item.value(QStringLiteral("minutes")).toString())},
            {QStringLiteral("effects"), QJsonArray()}});
    });
    server.route("POST", QStringLiteral("/pelmar/meetings/*/approve"), [&server](const Request& request) {
        return editMeeting(server, request, [&server](QJsonObject& meeting, const QJsonObject& body) -> std::optional<Reply> {
            // The trim serves the check only: a name of blanks is refused, any other is stored as
            // sent.
            if (body.value(QStringLiteral("approved_by")).toString().trimmed().isEmpty())
                return Reply::detail(422, QStringLiteral("Say who approved the minutes"));
            meeting.insert(QStringLiteral("minutes_approved_at"), standinToday(server));
            meeting.insert(QStringLiteral("approved_by"), body.value(QStringLiteral("approved_by")));
            // A list in the body wins, even an empty one, so the user can correct what was found.
            // Otherwise the lines come from the stored minutes, with the word "RESOLVED" still in
            // them.
            meeting.insert(QStringLiteral("resolutions"),
                           body.contains(QStringLiteral("resolutions"))
                               ? body.value(QStringLiteral("resolutions")).toArray()
                               : resolutionsIn(meeting.value(QStringLiteral("minutes")).toString()));
            return std::nullopt;
        });
    });
    server.route("GET", QStringLiteral("/pelmar/meetings/*/extract"), [&server](const Request& request) {
        if (!signedIn(request))
            return meetingsRefused();
        const auto at = findExtraItem(server, QStringLiteral("meetings"), decodedSegment(request, 2));
        if (!at)
            return meetingNotFound();
        // Reads the recorded resolutions, not the minutes. A meeting planned here starts with an
        // empty list, so until resolutions are recorded any `n` gets 404.
        const QJsonArray resolutions = at->item.value(QStringLiteral("resolutions")).toArray();
        bool ok = false;
        // Without `ok`, a missing or non-numeric `n` would read as 0 and hand out the first
        // resolution. `n` counts from 0: with two resolutions 0 and 1 are answered and 2 is not
        // found.
        const int n = request.query().queryItemValue(QStringLiteral("n")).toInt(&ok);
        if (!ok || n < 0 || n >= resolutions.size())
            return Reply::detail(404, QStringLiteral("No such resolution"));
        return Reply::json(QJsonObject{
            {QStringLiteral("extract"), extractText(companyNameIn(server, bookOwner(request), at->companyId), at->item,
                                                    resolutions.at(n).toString())}});
    });
    server.route("POST", QStringLiteral("/pelmar/filings/*/filed"), [&server](const Request& request) {
        if (!signedIn(request))
            return meetingsRefused();
        auto at = findExtraItem(server, QStringLiteral("filings"), decodedSegment(request, 2));
        if (!at)
            return Reply::detail(404, QStringLiteral("Filing not found"));
        const QJsonObject body = request.json().toObject();
        // Checked before the first change, so a refused request leaves the filing as it was.
        if (body.value(QStringLiteral("filed_by")).toString().trimmed().isEmpty())
            return Reply::detail(422, QStringLiteral("Say who filed it"));
        at->item.insert(QStringLiteral("status"), QStringLiteral("filed"));
        at->item.insert(QStringLiteral("filed_by"), body.value(QStringLiteral("filed_by")));
        at->item.insert(QStringLiteral("filed_on"), body.value(QStringLiteral("filed_on")));
        // A reference already on the filing stays when the body brings none.
        if (body.contains(QStringLiteral("cac_reference")))
            at->item.insert(QStringLiteral("cac_reference"), body.value(QStringLiteral("cac_reference")));
        storeExtraItem(server, QStringLiteral("filings"), *at);
        // Has to follow the inserts above, since the event and the fact take their day from the
        // filing's filed_on.
        recordFiled(server, at->companyId, at->item);
        return Reply::json(QJsonObject{{QStringLiteral("filing"), at->item}});
    });
}

} // namespace standin
