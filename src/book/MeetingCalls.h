#pragma once
#include "book/records/MeetingRecords.h"
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of a company's meetings: planning, the notice, the minutes and their approval, extracts.
namespace pelmar {

struct ExtractOut { QString extract; BOARDLYN_JSON_FIELDS(ExtractOut, extract) };

struct MeetingBody {
    QString kind;
    QString meetingDate;
    std::optional<QString> meetingTime;
    std::optional<QString> venue;
    std::optional<QString> business;
    BOARDLYN_JSON_FIELDS(MeetingBody, kind, meetingDate, meetingTime, venue, business)
};
struct NoticeSentBody { QString channel; BOARDLYN_JSON_FIELDS(NoticeSentBody, channel) };
struct MinutesBody { QString minutes; BOARDLYN_JSON_FIELDS(MinutesBody, minutes) };
struct ApproveBody {
    QString approvedBy;
    std::optional<QList<QString>> resolutions;
    std::optional<QList<PelmarEffect>> effects;
    BOARDLYN_JSON_FIELDS(ApproveBody, approvedBy, resolutions, effects)
};

QCoro::Task<std::optional<ExtractOut>> meetingExtract(PelmarAPI& api, const QString& meetingId, qint64 n);
QCoro::Task<> planMeeting(PelmarAPI& api, const QString& companyId, MeetingBody body);
QCoro::Task<> noticeSent(PelmarAPI& api, const QString& meetingId, NoticeSentBody body);
QCoro::Task<> saveMinutes(PelmarAPI& api, const QString& meetingId, MinutesBody body);
QCoro::Task<PelmarApprovalPreview> approvalPreview(PelmarAPI& api, const QString& meetingId);
QCoro::Task<> approveMinutes(PelmarAPI& api, const QString& meetingId, ApproveBody body);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::ExtractOut)
BOARDLYN_JSON_EXTERN(pelmar::MeetingBody)
BOARDLYN_JSON_EXTERN(pelmar::NoticeSentBody)
BOARDLYN_JSON_EXTERN(pelmar::MinutesBody)
BOARDLYN_JSON_EXTERN(pelmar::ApproveBody)
