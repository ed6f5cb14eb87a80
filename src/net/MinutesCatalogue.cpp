/*
 * Maps each operation on the minutes service to a method, a path, a body and a reply type, and
 * leaves sending, session renewal and decoding to MinutesAPI. The functions are plain ones that
 * return the client's task: paths and bodies are built before they return, so the strings passed
 * by reference need not outlive the call, while the client is still used by the running task. A
 * std::optional result means the service may answer with a JSON null, which arrives as no value.
 * Calls that return no record accept any 2xx reply and drop its body, but still throw on failure.
 */
#include "net/MinutesCatalogue.h"

#include "net/ApiPath.h"

#include <QJsonArray>

namespace minutes {

namespace {
// Every id that becomes part of a path below passes through here; an id used as a query value
// takes ApiPath::queryValue instead.
QString seg(const QString& id)
{
    return ApiPath::segment(id);
}
QJsonValue text(const QString& s)
{
    return QJsonValue(s);
}
// Upload fields carry flags as text.
QString flag(bool value)
{
    // Multipart fields are pairs of strings, so a bool has to be spelled out; the JSON bodies
    // below carry a real boolean.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// Builds the address for one page of at most 30 entries. The first three items are always sent and
// the filters follow only when set: offset 60 with kind "x" gives light=1, limit=30, offset=60,
// kind=x.
QString historyPath(const HistoryQuery& query)
{
    QList<QPair<QString, QString>> items{{QStringLiteral("light"), QStringLiteral("1")},
                                         {QStringLiteral("limit"), QStringLiteral("30")},
                                         {QStringLiteral("offset"), QString::number(query.offset)}};
    // Company and kind are tested for presence, not content: one that holds an empty string is
    // still sent.
    if (query.company)
        items.append({QStringLiteral("company"), *query.company});
    if (query.kind)
        items.append({QStringLiteral("kind"), *query.kind});
    // The search text is a plain string, so here emptiness is what means no filter.
    if (!query.search.isEmpty())
        items.append({QStringLiteral("q"), query.search});
    return QStringLiteral("history") + ApiPath::query(items);
}

QString teamActivityPath(TeamPeriod period)
{
    // Any period other than Month and Last falls through to "year", so a new enumerator needs its
    // own case here. The words are plain ASCII and need no escaping in the query.
    const char* word = period == TeamPeriod::Month ? "month" : period == TeamPeriod::Last ? "last" : "year";
    return QStringLiteral("billing/team/activity?period=") + QLatin1String(word);
}

QString meetingPeoplePath(const QString& meetingId)
{
    // Also the stem for changing one person's access, which appends a slash and the share id.
    return "history/" + seg(meetingId) + "/people";
}

QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api)
{
    return api.get<std::optional<ProfileMe>>(QStringLiteral("me"));
}

QCoro::Task<HistoryPage> historyFirstPage(MinutesAPI& api, HistoryQuery query)
{
    // The query is a copy, so resetting the offset leaves the caller's unchanged. One that arrives
    // with offset 60 still asks for the start of the list.
    query.offset = 0;
    return api.get<HistoryPage>(historyPath(query));
}
QCoro::Task<std::optional<HistoryPage>> historyNextPage(MinutesAPI& api, HistoryQuery query)
{
    // The offset goes out as the caller set it; nothing here advances it from page to page. Unlike
    // the first page, a null reply is accepted and comes back as no page.
    return api.get<std::optional<HistoryPage>>(historyPath(query));
}
QCoro::Task<std::optional<SharedMeetingsOut>> sharedMeetings(MinutesAPI& api)
{
    return api.get<std::optional<SharedMeetingsOut>>(QStringLiteral("history/shared"));
}
QCoro::Task<std::optional<AssignedOut>> assignedActions(MinutesAPI& api)
{
    return api.get<std::optional<AssignedOut>>(QStringLiteral("actions/assigned"));
}
QCoro::Task<std::optional<MeetingPeopleData>> meetingPeople(MinutesAPI& api, const QString& meetingId)
{
    return api.get<std::optional<MeetingPeopleData>>(meetingPeoplePath(meetingId));
}
QCoro::Task<DeskTeamOut> teamStatus(MinutesAPI& api)
{
    return api.get<DeskTeamOut>(QStringLiteral("billing/team"));
}
QCoro::Task<std::optional<TeamPeople>> teamPeople(MinutesAPI& api)
{
    return api.get<std::optional<TeamPeople>>(QStringLiteral("billing/team/members"));
}
QCoro::Task<std::optional<TeamActivityData>> teamActivity(MinutesAPI& api, TeamPeriod period)
{
    return api.get<std::optional<TeamActivityData>>(teamActivityPath(period));
}
QCoro::Task<std::optional<MinutesLayoutData>> minutesLayout(MinutesAPI& api)
{
    return api.get<std::optional<MinutesLayoutData>>(QStringLiteral("minutes/layout"));
}

QCoro::Task<MeetingPeopleData> setPersonAccess(MinutesAPI& api, const QString& meetingId, const QString& shareId,
                                               const QString& access)
{
    // For meeting "m1" and share "s2" the path is "history/m1/people/s2". Naming JsonBody
    // explicitly selects the map overload of send, because the record overload excludes that type.
    return api.send<MeetingPeopleData>("PATCH", meetingPeoplePath(meetingId) + u'/' + seg(shareId),
                                       MinutesAPI::JsonBody{{QStringLiteral("access"), text(access)}});
}
QCoro::Task<MeetingPeopleData> invitePeople(MinutesAPI& api, const QString& meetingId, const QList<QString>& userIds,
                                            const QString& access, const QString& note)
{
    // All three keys are always written: an empty list of ids becomes an empty array and an empty
    // note an empty string.
    return api.send<MeetingPeopleData>("POST", meetingPeoplePath(meetingId),
                                       MinutesAPI::JsonBody{{QStringLiteral("userIds"), QJsonArray::fromStringList(userIds)},
                                                            {QStringLiteral("access"), text(access)},
                                                            {QStringLiteral("note"), text(note)}});
}
QCoro::Task<MinutesLayoutData> chooseBuiltinStyle(MinutesAPI& api, const QString& builtin)
{
    // Shares its address with setLetterheadMode; each sends only its own key, so the body alone
    // tells the two changes apart.
    return api.send<MinutesLayoutData>("PUT", QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("builtin"), text(builtin)}});
}
QCoro::Task<MinutesLayoutData> setLetterheadMode(MinutesAPI& api, const QString& mode)
{
    return api.send<MinutesLayoutData>("PUT", QStringLiteral("minutes/settings"),
                                       MinutesAPI::JsonBody{{QStringLiteral("letterheadMode"), text(mode)}});
}
QCoro::Task<MinutesLayoutData> deleteLetterhead(MinutesAPI& api)
{
    // No body is given, so the request carries no Content-Type header.
    return api.send<MinutesLayoutData>("DELETE", QStringLiteral("minutes/letterhead"));
}
QCoro::Task<std::optional<MinutesLayoutData>> deleteLetterheadIfAny(MinutesAPI& api)
{
    // The same request as deleteLetterhead; only the reply type differs, so that a null reply is a
    // result and not a decoding matter.
    return api.send<std::optional<MinutesLayoutData>>("DELETE", QStringLiteral("minutes/letterhead"));
}

QCoro::Task<TemplateOut> uploadTemplate(MinutesAPI& api, const QString& filePath, const QString& name,
                                        const QString& meetingKind, bool isDefault)
{
    // The file is opened inside the upload task, so a file that can't be read fails the task
    // rather than this call. The flag travels as the text "true" or "false".
    return api.upload<TemplateOut>("POST", QStringLiteral("minutes/templates"), filePath,
                                   {{QStringLiteral("name"), name},
                                    {QStringLiteral("meetingKind"), meetingKind},
                                    {QStringLiteral("isDefault"), flag(isDefault)}});
}
QCoro::Task<TemplateLookOut> inspectTemplate(MinutesAPI& api, const QString& filePath)
{
    // The file goes without any extra fields.
    return api.upload<TemplateLookOut>("POST", QStringLiteral("minutes/templates/inspect"), filePath);
}
QCoro::Task<MinutesLayoutData> uploadLetterhead(MinutesAPI& api, const QString& filePath, bool footer)
{
    // Uses the address that deleteLetterhead clears; the method decides between storing and
    // deleting.
    return api.upload<MinutesLayoutData>("PUT", QStringLiteral("minutes/letterhead"), filePath,
                                         {{QStringLiteral("footer"), flag(footer)}});
}
QCoro::Task<LetterheadViewOut> inspectLetterhead(MinutesAPI& api, const QString& filePath)
{
    return api.upload<LetterheadViewOut>("POST", QStringLiteral("minutes/letterhead/inspect"), filePath);
}

QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name)
{
    // Spaces around the name are removed, so "  Ann " is sent as "Ann". A name of spaces only is
    // sent as an empty string, not left out.
    return api.send<DisplayNameOut>("PATCH", QStringLiteral("me/name"),
                                    MinutesAPI::JsonBody{{QStringLiteral("displayName"), text(name.trimmed())}});
}

QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId)
{
    // The id sits in the query here, hence the query escaping rather than the one for path
    // segments.
    return api.get<std::optional<Resolved>>("minutes/layout/resolve?transcriptId=" + ApiPath::queryValue(transcriptId));
}

QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead)
{
    MinutesAPI::JsonBody body;
    // An absent choice is inserted as an empty optional, which the client writes as null, so both
    // keys are always in the body. With templateRef "t1" and no letterhead, the service receives
    // "t1" and null. Skipping the insert would drop the key, which is a different message.
    body.insert(QStringLiteral("templateRef"), templateRef ? std::optional<QJsonValue>(text(*templateRef)) : std::nullopt);
    body.insert(QStringLiteral("letterhead"), letterhead ? std::optional<QJsonValue>(text(*letterhead)) : std::nullopt);
    return api.send<std::optional<Resolved>>("PUT", "minutes/choice/" + seg(transcriptId), std::move(body));
}

QCoro::Task<void> deleteMeeting(MinutesAPI& api, const QString& meetingId)
{
    return api.sendWithoutReply("DELETE", "history/" + seg(meetingId));
}
QCoro::Task<void> deleteAccount(MinutesAPI& api)
{
    // The same path that profile reads; only the method separates fetching the account from
    // deleting it.
    return api.sendWithoutReply("DELETE", QStringLiteral("me"));
}
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId)
{
    return api.sendWithoutReply("DELETE", "minutes/templates/" + seg(templateId));
}
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault)
{
    // All three values are sent on each update, so a caller changing one must pass the current
    // values of the others. The flag is a JSON boolean here, not the text an upload uses.
    return api.sendWithoutReply("PATCH", "minutes/templates/" + seg(templateId),
                                MinutesAPI::JsonBody{{QStringLiteral("name"), text(name.trimmed())},
                                                     {QStringLiteral("meetingKind"), text(meetingKind)},
                                                     {QStringLiteral("isDefault"), QJsonValue(isDefault)}});
}
QCoro::Task<void> lockMeeting(MinutesAPI& api, const QString& meetingId, bool locked)
{
    // Locking and unlocking share one path: POST sets the lock, DELETE removes it.
    return api.sendWithoutReply(locked ? "POST" : "DELETE", "history/" + seg(meetingId) + "/lock");
}
QCoro::Task<void> completeAssigned(MinutesAPI& api, const QString& actionId, bool done, const QString& note)
{
    MinutesAPI::JsonBody body{{QStringLiteral("done"), QJsonValue(done)}};
    // An empty note is left out entirely rather than sent as null or "": done without a note gives
    // a body with the single key "done".
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), text(note));
    return api.sendWithoutReply("POST", "actions/assigned/" + seg(actionId), std::move(body));
}
QCoro::Task<void> inviteTeamMember(MinutesAPI& api, const QString& email, const QString& access)
{
    return api.sendWithoutReply("POST", QStringLiteral("billing/team/invite"),
                                MinutesAPI::JsonBody{{QStringLiteral("email"), text(email)},
                                                     {QStringLiteral("access"), text(access)}});
}
QCoro::Task<void> setMemberAccess(MinutesAPI& api, const QString& memberId, const QString& access)
{
    // Takes a member's id; an invitation still pending has its own id and path, as in the two
    // invite calls below.
    return api.sendWithoutReply("PATCH", "billing/team/members/" + seg(memberId),
                                MinutesAPI::JsonBody{{QStringLiteral("access"), text(access)}});
}
QCoro::Task<void> removeMember(MinutesAPI& api, const QString& memberId)
{
    return api.sendWithoutReply("DELETE", "billing/team/members/" + seg(memberId));
}
QCoro::Task<void> resendInvite(MinutesAPI& api, const QString& inviteId)
{
    // Resending posts to a sub-path of the invitation, while withdrawing deletes the invitation's
    // own path.
    return api.sendWithoutReply("POST", "billing/team/invites/" + seg(inviteId) + "/resend");
}
QCoro::Task<void> withdrawInvite(MinutesAPI& api, const QString& inviteId)
{
    return api.sendWithoutReply("DELETE", "billing/team/invites/" + seg(inviteId));
}
QCoro::Task<void> leaveTeam(MinutesAPI& api)
{
    // No id is sent: the bearer token is all that tells the service who is leaving.
    return api.sendWithoutReply("POST", QStringLiteral("billing/team/leave"));
}

} // namespace minutes
