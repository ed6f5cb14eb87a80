/*
 * Each function builds a path, hands the body on by move and returns the client's task directly,
 * so awaiting that task is what yields the reply or the failure. The extract and the approval
 * preview decode a typed reply; the other calls go through sendAcknowledged and give the caller no
 * value. Planning is addressed by company, since no meeting id exists yet, and the rest by meeting
 * id.
 */
#include "book/MeetingCalls.h"

#include "book/AcknowledgedSend.h"
#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
QString meetingPath(const QString& meetingId)
{
    return "/pelmar/meetings/" + ApiPath::segment(meetingId);
}
} // namespace

QCoro::Task<std::optional<ExtractOut>> meetingExtract(PelmarAPI& api, const QString& meetingId, qint64 n)
{
    // The number goes into the query as plain decimal digits, so 3 ends the path with
    // "/extract?n=3".
    return api.get<std::optional<ExtractOut>>(meetingPath(meetingId) + "/extract?n=" + QString::number(n));
}
QCoro::Task<> planMeeting(PelmarAPI& api, const QString& companyId, MeetingBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, "/pelmar/companies/" + ApiPath::segment(companyId) + "/meetings",
                                std::move(body));
}
QCoro::Task<> noticeSent(PelmarAPI& api, const QString& meetingId, NoticeSentBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, meetingPath(meetingId) + "/notice-sent", std::move(body));
}
QCoro::Task<> saveMinutes(PelmarAPI& api, const QString& meetingId, MinutesBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, meetingPath(meetingId) + "/minutes", std::move(body));
}
QCoro::Task<PelmarApprovalPreview> approvalPreview(PelmarAPI& api, const QString& meetingId)
{
    return api.send<PelmarApprovalPreview>(HttpMethod::Post, meetingPath(meetingId) + "/approval-preview");
}
QCoro::Task<> approveMinutes(PelmarAPI& api, const QString& meetingId, ApproveBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, meetingPath(meetingId) + "/approve", std::move(body));
}

} // namespace pelmar
