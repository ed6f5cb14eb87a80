#include "net/MinutesCatalogue.h"

#include "net/ApiPath.h"

namespace minutes {

namespace {
QString seg(const QString& id)
{
    return ApiPath::segment(id);
}
QJsonValue text(const QString& s)
{
    return QJsonValue(s);
}
} // namespace

QString historyPath(const HistoryQuery& query)
{
    QList<QPair<QString, QString>> items{{QStringLiteral("light"), QStringLiteral("1")},
                                         {QStringLiteral("limit"), QStringLiteral("30")},
                                         {QStringLiteral("offset"), QString::number(query.offset)}};
    if (query.company)
        items.append({QStringLiteral("company"), *query.company});
    if (query.kind)
        items.append({QStringLiteral("kind"), *query.kind});
    if (!query.search.isEmpty())
        items.append({QStringLiteral("q"), query.search});
    return QStringLiteral("history") + ApiPath::query(items);
}

QString teamActivityPath(TeamPeriod period)
{
    const char* word = period == TeamPeriod::Month ? "month" : period == TeamPeriod::Last ? "last" : "year";
    return QStringLiteral("billing/team/activity?period=") + QLatin1String(word);
}

QString meetingPeoplePath(const QString& meetingId)
{
    return "history/" + seg(meetingId) + "/people";
}

QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api)
{
    return api.get<std::optional<ProfileMe>>(QStringLiteral("me"));
}

QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name)
{
    return api.send<DisplayNameOut>("PATCH", QStringLiteral("me/name"),
                                    MinutesAPI::JsonBody{{QStringLiteral("displayName"), text(name.trimmed())}});
}

QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId)
{
    return api.get<std::optional<Resolved>>("minutes/layout/resolve?transcriptId=" + ApiPath::queryValue(transcriptId));
}

QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead)
{
    MinutesAPI::JsonBody body;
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
    return api.sendWithoutReply("DELETE", QStringLiteral("me"));
}
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId)
{
    return api.sendWithoutReply("DELETE", "minutes/templates/" + seg(templateId));
}
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault)
{
    return api.sendWithoutReply("PATCH", "minutes/templates/" + seg(templateId),
                                MinutesAPI::JsonBody{{QStringLiteral("name"), text(name.trimmed())},
                                                     {QStringLiteral("meetingKind"), text(meetingKind)},
                                                     {QStringLiteral("isDefault"), QJsonValue(isDefault)}});
}
QCoro::Task<void> lockMeeting(MinutesAPI& api, const QString& meetingId, bool locked)
{
    return api.sendWithoutReply(locked ? "POST" : "DELETE", "history/" + seg(meetingId) + "/lock");
}
QCoro::Task<void> completeAssigned(MinutesAPI& api, const QString& actionId, bool done, const QString& note)
{
    MinutesAPI::JsonBody body{{QStringLiteral("done"), QJsonValue(done)}};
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
    return api.sendWithoutReply("PATCH", "billing/team/members/" + seg(memberId),
                                MinutesAPI::JsonBody{{QStringLiteral("access"), text(access)}});
}
QCoro::Task<void> removeMember(MinutesAPI& api, const QString& memberId)
{
    return api.sendWithoutReply("DELETE", "billing/team/members/" + seg(memberId));
}
QCoro::Task<void> resendInvite(MinutesAPI& api, const QString& inviteId)
{
    return api.sendWithoutReply("POST", "billing/team/invites/" + seg(inviteId) + "/resend");
}
QCoro::Task<void> withdrawInvite(MinutesAPI& api, const QString& inviteId)
{
    return api.sendWithoutReply("DELETE", "billing/team/invites/" + seg(inviteId));
}
QCoro::Task<void> leaveTeam(MinutesAPI& api)
{
    return api.sendWithoutReply("POST", QStringLiteral("billing/team/leave"));
}

} // namespace minutes
