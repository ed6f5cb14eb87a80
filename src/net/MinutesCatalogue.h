#pragma once
#include "library/HistoryRow.h"
#include "minutes/layout/LayoutRecords.h"
#include "net/MinutesAPI.h"
#include "people/sharing/SharingRecords.h"
#include "people/team/TeamRecords.h"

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

// Upload replies of the template and letterhead calls.
struct TemplateOut {
    MinutesTemplateRow templateRow; // wire "template", a keyword here
    static constexpr auto jsonFields() { return std::tuple{json::field("template", &TemplateOut::templateRow)}; }
};
struct TemplateLookOut { MinutesLook look; BOARDLYN_JSON_FIELDS(TemplateLookOut, look) };
struct LetterheadViewOut { LetterheadPreview view; BOARDLYN_JSON_FIELDS(LetterheadViewOut, view) };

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

// ---- Reads ----
QCoro::Task<std::optional<ProfileMe>> profile(MinutesAPI& api);
// The first page must be there; a later page may come back as JSON null.
QCoro::Task<HistoryPage> historyFirstPage(MinutesAPI& api, HistoryQuery query);
QCoro::Task<std::optional<HistoryPage>> historyNextPage(MinutesAPI& api, HistoryQuery query);
QCoro::Task<std::optional<SharedMeetingsOut>> sharedMeetings(MinutesAPI& api);
QCoro::Task<std::optional<AssignedOut>> assignedActions(MinutesAPI& api);
QCoro::Task<std::optional<MeetingPeopleData>> meetingPeople(MinutesAPI& api, const QString& meetingId);
QCoro::Task<DeskTeamOut> teamStatus(MinutesAPI& api);
QCoro::Task<std::optional<TeamPeople>> teamPeople(MinutesAPI& api);
QCoro::Task<std::optional<TeamActivityData>> teamActivity(MinutesAPI& api, TeamPeriod period);
QCoro::Task<std::optional<MinutesLayoutData>> minutesLayout(MinutesAPI& api);

// ---- Writes with a reply ----
// The name is trimmed of surrounding blanks before it is sent.
QCoro::Task<DisplayNameOut> setDisplayName(MinutesAPI& api, const QString& name);
QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId);
// No choice travels as null, never as a missing key.
QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead);

// Meeting people: the person is named by their share id.
QCoro::Task<MeetingPeopleData> setPersonAccess(MinutesAPI& api, const QString& meetingId, const QString& shareId,
                                               const QString& access);
QCoro::Task<MeetingPeopleData> invitePeople(MinutesAPI& api, const QString& meetingId, const QList<QString>& userIds,
                                            const QString& access, const QString& note);
// The firm's built-in style, or its standing letterhead choice.
QCoro::Task<MinutesLayoutData> chooseBuiltinStyle(MinutesAPI& api, const QString& builtin);
QCoro::Task<MinutesLayoutData> setLetterheadMode(MinutesAPI& api, const QString& mode);
// The letterhead page needs the new layout; the typed details form takes a JSON null as nothing to apply.
QCoro::Task<MinutesLayoutData> deleteLetterhead(MinutesAPI& api);
QCoro::Task<std::optional<MinutesLayoutData>> deleteLetterheadIfAny(MinutesAPI& api);

// ---- Uploads (one file part named "file") ----
QCoro::Task<TemplateOut> uploadTemplate(MinutesAPI& api, const QString& filePath, const QString& name,
                                        const QString& meetingKind, bool isDefault);
QCoro::Task<TemplateLookOut> inspectTemplate(MinutesAPI& api, const QString& filePath);
QCoro::Task<MinutesLayoutData> uploadLetterhead(MinutesAPI& api, const QString& filePath, bool footer);
QCoro::Task<LetterheadViewOut> inspectLetterhead(MinutesAPI& api, const QString& filePath);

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
