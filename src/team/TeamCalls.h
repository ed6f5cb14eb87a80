#pragma once
#include "net/MinutesAPI.h"
#include "team/TeamRecords.h"

// The typed team calls on the minutes client: the team's status, its people and invites, and its activity.
namespace team {

enum class TeamPeriod { Month, Last, Year };
QString teamActivityPath(TeamPeriod period);

QCoro::Task<DeskTeamOut> teamStatus(MinutesAPI& api);
QCoro::Task<std::optional<TeamPeople>> teamPeople(MinutesAPI& api);
QCoro::Task<std::optional<TeamActivityData>> teamActivity(MinutesAPI& api, TeamPeriod period);

// Replies are dropped (any 2xx, an empty 204 included).
QCoro::Task<void> inviteTeamMember(MinutesAPI& api, const QString& email, const QString& access);
QCoro::Task<void> setMemberAccess(MinutesAPI& api, const QString& memberId, const QString& access);
QCoro::Task<void> removeMember(MinutesAPI& api, const QString& memberId);
QCoro::Task<void> resendInvite(MinutesAPI& api, const QString& inviteId);
QCoro::Task<void> withdrawInvite(MinutesAPI& api, const QString& inviteId);
QCoro::Task<void> leaveTeam(MinutesAPI& api);

} // namespace team
