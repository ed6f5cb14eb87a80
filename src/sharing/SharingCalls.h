#pragma once
#include "net/MinutesAPI.h"
#include "sharing/SharingRecords.h"

// The typed sharing calls on the minutes client: who a meeting is shared with, meetings shared with the user and
// the actions assigned to them. A person on a meeting is named by their share id.
namespace sharing {

QString meetingPeoplePath(const QString& meetingId);

QCoro::Task<std::optional<SharedMeetingsOut>> sharedMeetings(MinutesAPI& api);
QCoro::Task<std::optional<AssignedOut>> assignedActions(MinutesAPI& api);
QCoro::Task<std::optional<MeetingPeopleData>> meetingPeople(MinutesAPI& api, const QString& meetingId);
QCoro::Task<MeetingPeopleData> setPersonAccess(MinutesAPI& api, const QString& meetingId, const QString& shareId,
                                               const QString& access);
QCoro::Task<MeetingPeopleData> invitePeople(MinutesAPI& api, const QString& meetingId, const QList<QString>& userIds,
                                            const QString& access, const QString& note);
// Takes (or renews) and gives back the meeting's editing lock; the reply is dropped.
QCoro::Task<void> lockMeeting(MinutesAPI& api, const QString& meetingId, bool locked);
// The reply is dropped (any 2xx, an empty 204 included); an empty note is left out.
QCoro::Task<void> completeAssigned(MinutesAPI& api, const QString& actionId, bool done, const QString& note);

} // namespace sharing
