/*
 * Turns each sharing operation into one request on the client: a path, a method and, where needed,
 * a small JSON body. Nothing is kept between calls, so ordering and errors are left to the
 * callers.
 */
#include "sharing/SharingCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace sharing {
namespace {
// Fields in key order, so the bytes are those a key/value map would give.
struct AccessBody {
    QString access;
    BOARDLYN_JSON_FIELDS(AccessBody, access)
};
// A new field belongs at its alphabetical place in the macro's list too.
struct InviteBody {
    QString access;
    QString note;
    QList<QString> userIds;
    BOARDLYN_JSON_FIELDS(InviteBody, access, note, userIds)
};
struct DoneBody {
    bool done = false;
    std::optional<QString> note; // left out when empty
    BOARDLYN_JSON_FIELDS(DoneBody, done, note)
};
} // namespace

QString meetingPeoplePath(const QString& meetingId)
{
    return "history/" + ApiPath::segment(meetingId) + "/people";
}

QCoro::Task<std::optional<SharedMeetingsOut>> sharedMeetings(MinutesAPI& api)
{
    return api.get<std::optional<SharedMeetingsOut>>(QStringLiteral("history/shared"));
}
// The optional lets a null reply come back as no value rather than as an empty list.
QCoro::Task<std::optional<AssignedOut>> assignedActions(MinutesAPI& api)
{
    return api.get<std::optional<AssignedOut>>(QStringLiteral("actions/assigned"));
}
QCoro::Task<std::optional<MeetingPeopleData>> meetingPeople(MinutesAPI& api, const QString& meetingId)
{
    return api.get<std::optional<MeetingPeopleData>>(meetingPeoplePath(meetingId));
}
QCoro::Task<MeetingPeopleData> setPersonAccess(MinutesAPI& api, const QString& meetingId, const QString& shareId,
                                               const QString& access)
{
    // The path ends in the share id, while an invite names people by user id. For meeting m1 and
    // share s2 it is history/m1/people/s2.
    return api.send<MeetingPeopleData>(
        HttpMethod::Patch, meetingPeoplePath(meetingId) + u'/' + ApiPath::segment(shareId), AccessBody{access});
}
QCoro::Task<MeetingPeopleData> invitePeople(MinutesAPI& api, const QString& meetingId, const QList<QString>& userIds,
                                            const QString& access, const QString& note)
{
    return api.send<MeetingPeopleData>(HttpMethod::Post, meetingPeoplePath(meetingId),
                                       InviteBody{access, note, userIds});
}
QCoro::Task<void> lockMeeting(MinutesAPI& api, const QString& meetingId, bool locked)
{
    // Taking and renewing are the same POST; giving back is a DELETE on the same path. Nothing
    // here orders them, so callers must keep a late renewal from following a release.
    return api.sendWithoutReply(locked ? HttpMethod::Post : HttpMethod::Delete,
                                "history/" + ApiPath::segment(meetingId) + "/lock");
}
QCoro::Task<void> completeAssigned(MinutesAPI& api, const QString& actionId, bool done, const QString& note)
{
    // With done true and an empty note only the flag is sent. Reopening an action uses the same
    // POST with done false.
    DoneBody body{done, note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
    return api.sendWithoutReply(HttpMethod::Post, "actions/assigned/" + ApiPath::segment(actionId), std::move(body));
}

} // namespace sharing
