#pragma once
#include "net/MinutesAPI.h"

// The typed minutes-client calls whose records live here; ids from outside are encoded as one path segment.
namespace minutes {

struct ProfileMe {
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<bool> autoDeleteTranscripts;
    BOARDLYN_JSON_FIELDS(ProfileMe, email, displayName, autoDeleteTranscripts)
};
struct DisplayNameOut { QString displayName; BOARDLYN_JSON_FIELDS(DisplayNameOut, displayName) };
struct Resolved {
    struct Choice {
        std::optional<QString> templateRef;
        std::optional<QString> letterhead;
        BOARDLYN_JSON_FIELDS(Choice, templateRef, letterhead)
    };
    std::optional<Choice> choice;
    BOARDLYN_JSON_FIELDS(Resolved, choice)
};

// The history list's query: light=1, limit=30, offset, then the filters that are set and a non-empty search.
struct HistoryQuery {
    qint64 offset = 0;
    std::optional<QString> company;
    std::optional<QString> kind;
    QString search;
};
QString historyPath(const HistoryQuery& query);

enum class TeamPeriod { Month, Last, Year };
QString teamActivityPath(TeamPeriod period);
QString meetingPeoplePath(const QString& meetingId);

QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api);
// The name is trimmed of surrounding blanks before it is sent.
QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name);
QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId);
// No choice travels as null, never as a missing key.
QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead);

// Calls whose reply is dropped (any 2xx, an empty 204 included).
QCoro::Task<void> deleteMeeting(MinutesAPI& api, const QString& meetingId);
QCoro::Task<void> deleteAccount(MinutesAPI& api);
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId);
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault);
QCoro::Task<void> lockMeeting(MinutesAPI& api, const QString& meetingId, bool locked);
QCoro::Task<void> completeAssigned(MinutesAPI& api, const QString& actionId, bool done, const QString& note);
QCoro::Task<void> inviteTeamMember(MinutesAPI& api, const QString& email, const QString& access);
QCoro::Task<void> setMemberAccess(MinutesAPI& api, const QString& memberId, const QString& access);
QCoro::Task<void> removeMember(MinutesAPI& api, const QString& memberId);
QCoro::Task<void> resendInvite(MinutesAPI& api, const QString& inviteId);
QCoro::Task<void> withdrawInvite(MinutesAPI& api, const QString& inviteId);
QCoro::Task<void> leaveTeam(MinutesAPI& api);

} // namespace minutes
