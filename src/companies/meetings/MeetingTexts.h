#pragma once
#include "book/JurisdictionRecords.h"
#include "book/MeetingCalls.h"
#include "book/records/MeetingRecords.h"
#include "platform/Clock.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

// What the meetings tab, its cards and its sheets derive from a company's meetings: pure functions, no state.
namespace meetings {

// "Board meeting", "Annual general meeting", …; a kind of no known name is shown as it is.
QString kindLabel(const QString& kind);
// The kinds a meeting can be planned as, in order: (id, short label).
const QList<QPair<QString, QString>>& planKinds();
// The ways a notice can go out, in order: (id, label).
const QList<QPair<QString, QString>>& noticeChannels();
// The business an annual general meeting usually has, filled in when the sheet is opened for one.
QString agmBusiness();

// Meetings from today on, by date (text order is date order; equal dates keep the record's order), and the ones
// held, in the record's order. A date that does not read counts as today.
QList<PelmarMeeting> upcomingMeetings(const QList<PelmarMeeting>& all, const Clock& clock = Clock::system());
QList<PelmarMeeting> heldMeetings(const QList<PelmarMeeting>& all, const Clock& clock = Clock::system());

// The warning for a general meeting dated inside its notice period; none for other kinds, no date, or enough
// notice. Without a rule book 21 calendar days are needed.
std::optional<QString> noticeWarning(const QString& kind, const QString& date,
                                     const std::optional<QString>& companyType,
                                     const std::optional<PelmarJurisdiction>& rules,
                                     const Clock& clock = Clock::system());

// The plan request as typed: the time only when set, venue and business trimmed and left out when blank.
pelmar::MeetingBody planBody(const QString& kind, const QString& date, const QString& time, const QString& venue,
                             const QString& business);

// The two steps of a meeting as its card words them.
struct Step {
    enum class Look { Plain, Done, Overdue };
    QString text;
    Look look = Look::Plain;
};
bool isUpcoming(const PelmarMeeting& meeting, const Clock& clock = Clock::system());
// A general meeting still to come whose notice was not sent by its last day.
bool noticeOverdue(const PelmarMeeting& meeting, const Clock& clock = Clock::system());
Step noticeStep(const PelmarMeeting& meeting, const Clock& clock = Clock::system());
Step minutesStep(const PelmarMeeting& meeting, const Clock& clock = Clock::system());
// The card's second line: "5 Mar 2025 · 10:00 · Boardroom".
QString meetingLine(const PelmarMeeting& meeting);

// "2 resolutions found", "1 resolution found", "No resolutions found".
QString resolutionsHeading(qsizetype count);
// The approval request: the name trimmed; with a preview, all its resolutions and the kept effects in its order.
pelmar::ApproveBody approveBody(const QString& by, const std::optional<PelmarApprovalPreview>& preview,
                                const QSet<qsizetype>& kept);

} // namespace meetings
