/*
 * Turns each team operation into one request under billing/team: the reads give typed records, the
 * actions send a verb with a small JSON body or none. The functions keep no state and are not
 * coroutines themselves; they hand on the client's task, so a failure surfaces with the caller who
 * awaits it.
 */
#include "team/TeamCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace team {
namespace {
// Fields in key order, so the bytes are those a key/value map would give.
struct InviteBody {
    QString access;
    QString email;
    BOARDLYN_JSON_FIELDS(InviteBody, access, email)
};
struct AccessBody {
    QString access;
    BOARDLYN_JSON_FIELDS(AccessBody, access)
};
} // namespace

QString teamActivityPath(TeamPeriod period)
{
    // Whatever is neither Month nor Last becomes "year", so a further period needs its own word
    // here.
    const char* word = period == TeamPeriod::Month ? "month" : period == TeamPeriod::Last ? "last" : "year";
    return QStringLiteral("billing/team/activity?period=") + QLatin1String(word);
}

QCoro::Task<DeskTeamOut> teamStatus(MinutesAPI& api)
{
    return api.get<DeskTeamOut>(QStringLiteral("billing/team"));
}
QCoro::Task<std::optional<TeamPeople>> teamPeople(MinutesAPI& api)
{
    // The optional keeps a null reply apart from a reply with empty lists.
    return api.get<std::optional<TeamPeople>>(QStringLiteral("billing/team/members"));
}
QCoro::Task<std::optional<TeamActivityData>> teamActivity(MinutesAPI& api, TeamPeriod period)
{
    return api.get<std::optional<TeamActivityData>>(teamActivityPath(period));
}

QCoro::Task<void> inviteTeamMember(MinutesAPI& api, const QString& email, const QString& access)
{
    // The body is filled by position, access before email, the reverse of the parameters; both are
    // strings, so a swap would still compile.
    return api.sendWithoutReply(HttpMethod::Post, QStringLiteral("billing/team/invite"), InviteBody{access, email});
}
QCoro::Task<void> setMemberAccess(MinutesAPI& api, const QString& memberId, const QString& access)
{
    return api.sendWithoutReply(HttpMethod::Patch, "billing/team/members/" + ApiPath::segment(memberId),
                                AccessBody{access});
}
QCoro::Task<void> removeMember(MinutesAPI& api, const QString& memberId)
{
    return api.sendWithoutReply(HttpMethod::Delete, "billing/team/members/" + ApiPath::segment(memberId));
}
QCoro::Task<void> resendInvite(MinutesAPI& api, const QString& inviteId)
{
    return api.sendWithoutReply(HttpMethod::Post, "billing/team/invites/" + ApiPath::segment(inviteId) + "/resend");
}
QCoro::Task<void> withdrawInvite(MinutesAPI& api, const QString& inviteId)
{
    // Takes an invite's id, not a member's: the two live under different paths.
    return api.sendWithoutReply(HttpMethod::Delete, "billing/team/invites/" + ApiPath::segment(inviteId));
}
QCoro::Task<void> leaveTeam(MinutesAPI& api)
{
    return api.sendWithoutReply(HttpMethod::Post, QStringLiteral("billing/team/leave"));
}

} // namespace team
