/*
 * Sorts a company's meetings into upcoming and held, words the lines on their cards, and builds
 * the requests that plan a meeting or approve its minutes. The day count to a meeting's date,
 * taken against the clock passed in, decides which list it joins and can change how its notice and
 * minutes steps read. Notice periods bind the kinds "agm" and "egm"; other kinds get no warning
 * and are not marked overdue. Nothing is remembered between calls, so a caller asks again when the
 * records or the day change.
 */
#include "companies/meetings/MeetingTexts.h"

#include "book/CompanyDayTexts.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace meetings {

namespace {

// Shared by noticeWarning and noticeOverdue, so both hold the same kinds to a notice period. The
// match is exact and case-sensitive: "AGM" would not count.
bool isGeneralMeeting(const QString& kind)
{
    return kind == QLatin1String("agm") || kind == QLatin1String("egm");
}
} // namespace

QString kindLabel(const QString& kind)
{
    if (kind == QLatin1String("board"))
        return QStringLiteral("Board meeting");
    if (kind == QLatin1String("agm"))
        return QStringLiteral("Annual general meeting");
    if (kind == QLatin1String("egm"))
        return QStringLiteral("Extraordinary general meeting");
    if (kind == QLatin1String("written"))
        return QStringLiteral("Written resolution");
    return kind;
}

const QList<QPair<QString, QString>>& planKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The ids are the ones kindLabel and isGeneralMeeting compare with; changing one here
    // means changing it there.
    static const QList<QPair<QString, QString>> kinds{{QStringLiteral("board"), QStringLiteral("Board")},
                                                      {QStringLiteral("agm"), QStringLiteral("AGM")},
                                                      {QStringLiteral("egm"), QStringLiteral("EGM")},
                                                      {QStringLiteral("written"), QStringLiteral("Written resolution")}};
    return kinds;
}

const QList<QPair<QString, QString>>& noticeChannels()
{
    static const QList<QPair<QString, QString>> channels{{QStringLiteral("email"), QStringLiteral("Email")},
                                                         {QStringLiteral("post"), QStringLiteral("Post")},
                                                         {QStringLiteral("hand"), QStringLiteral("By hand")},
                                                         {QStringLiteral("other"), QStringLiteral("Other")}};
    return channels;
}

QString agmBusiness()
{
    return QStringLiteral("To receive the financial statements; to re-elect directors; to appoint auditors and fix "
                          "their remuneration.");
}

bool isUpcoming(const PelmarMeeting& meeting, const Clock& clock)
{
    // Zero counts as upcoming: a meeting dated today stays in that list all day and turns into a
    // held one tomorrow, when the count is -1.
    return company::daysUntil(meeting.meetingDate, clock) >= 0;
}

QList<PelmarMeeting> upcomingMeetings(const QList<PelmarMeeting>& all, const Clock& clock)
{
    QList<PelmarMeeting> out;
    for (const PelmarMeeting& meeting : all) {
        if (isUpcoming(meeting, clock))
            out.append(meeting);
    }
    // Stability matters when two meetings fall on one day: std::sort could swap them, and their
    // cards would change places.
    std::stable_sort(out.begin(), out.end(),
                     [](const PelmarMeeting& a, const PelmarMeeting& b) { return a.meetingDate < b.meetingDate; });
    return out;
}

// Uses the negation of the test in upcomingMeetings, so on a given day each meeting lands in
// exactly one of the two lists.
QList<PelmarMeeting> heldMeetings(const QList<PelmarMeeting>& all, const Clock& clock)
{
    QList<PelmarMeeting> out;
    for (const PelmarMeeting& meeting : all) {
        if (!isUpcoming(meeting, clock))
            out.append(meeting);
    }
    return out;
}

// Compares the days left with the days required and words the shortfall. Without rules, an AGM 14
// days away gives 14 < 21 and a warning, while one exactly 21 days away passes. With no rule book,
// a past date also warns, as its count is negative.
std::optional<QString> noticeWarning(const QString& kind, const QString& date,
                                     const std::optional<QString>& companyType,
                                     const std::optional<PelmarJurisdiction>& rules, const Clock& clock)
{
    if (!isGeneralMeeting(kind) || date.isEmpty())
        return std::nullopt;
    const qint64 required = rules ? rules->noticeDays(companyType) : 21;
    const bool business = rules && rules->notice.business;
    // The distance has to be counted in the unit of the required period; comparing calendar days
    // with a period in business days would let too short a notice pass.
    const qint64 away = business ? company::businessDaysUntil(date, clock) : company::daysUntil(date, clock);
    if (away >= required)
        return std::nullopt;
    // Carries its own trailing space, so the sentence has no double space when the unit is left
    // out.
    const QString unit = business ? QStringLiteral("business ") : QString();
    return QStringLiteral("General meetings need ") + QString::number(required) + QLatin1Char(' ') + unit
           + QStringLiteral("days' notice (") + (rules ? rules->notice.cite : QString())
           + QStringLiteral("). This date is ") + QString::number(away) + QLatin1Char(' ') + unit
           + QStringLiteral("days away \u2014 unless members agree to short notice, pick a later date.");
}

pelmar::MeetingBody planBody(const QString& kind, const QString& date, const QString& time, const QString& venue,
                             const QString& business)
{
    pelmar::MeetingBody body{kind, date, std::nullopt, std::nullopt, std::nullopt};
    if (!time.isEmpty())
        body.meetingTime = time;
    if (const QString v = trimSpacesAndTabs(venue); !v.isEmpty())
        body.venue = v;
    // Line breaks are trimmed here as well, unlike for the venue, so a business text of blank
    // lines alone counts as empty.
    if (const QString b = trimSpacesTabsAndLines(business); !b.isEmpty())
        body.business = b;
    return body;
}

// The last day itself is not late: a send-by date of today gives 0, yesterday's gives -1 and is
// overdue. The check that a send-by date exists must stay ahead of its dereference.
bool noticeOverdue(const PelmarMeeting& meeting, const Clock& clock)
{
    return isGeneralMeeting(meeting.kind) && isUpcoming(meeting, clock) && !meeting.noticeSentAt && meeting.noticeSendBy
           && company::daysUntil(*meeting.noticeSendBy, clock) < 0;
}

// A sent notice wins over its deadline, however late it went out. The look comes from
// noticeOverdue, so a board meeting with a passed send-by date still reads Plain.
Step noticeStep(const PelmarMeeting& meeting, const Clock& clock)
{
    if (meeting.noticeSentAt) {
        QString text = QStringLiteral("Sent ") + company::dayMonthYearText(meeting.noticeSentAt);
        if (meeting.noticeChannel)
            text += QStringLiteral(" by ") + *meeting.noticeChannel;
        return {text, Step::Look::Done};
    }
    if (meeting.noticeSendBy) {
        return {QStringLiteral("Send by ") + company::dayMonthYearText(meeting.noticeSendBy)
                    + QStringLiteral(" \u00B7 ") + company::dueText(*meeting.noticeSendBy, clock),
                noticeOverdue(meeting, clock) ? Step::Look::Overdue : Step::Look::Plain};
    }
    return {QStringLiteral("Notice period set by the articles"), Step::Look::Plain};
}

// Tested from the furthest stage back: approved, drafted, then the date. Minutes drafted ahead of
// the meeting therefore show as drafted, not as "After the meeting".
Step minutesStep(const PelmarMeeting& meeting, const Clock& clock)
{
    if (meeting.minutesApprovedAt)
        return {QStringLiteral("Approved ") + company::dayMonthYearText(meeting.minutesApprovedAt)
                    + QStringLiteral(" by ") + meeting.approvedBy.value_or(QString()),
                Step::Look::Done};
    if (meeting.minutes)
        return {QStringLiteral("Drafted \u2014 awaiting approval"), Step::Look::Plain};
    if (isUpcoming(meeting, clock))
        return {QStringLiteral("After the meeting"), Step::Look::Plain};
    return {QStringLiteral("Not added yet"), Step::Look::Plain};
}

QString meetingLine(const PelmarMeeting& meeting)
{
    QString line = company::dayMonthYearText(meeting.meetingDate);
    if (meeting.meetingTime)
        line += QStringLiteral(" \u00B7 ") + *meeting.meetingTime;
    if (meeting.venue)
        line += QStringLiteral(" \u00B7 ") + *meeting.venue;
    return line;
}

QString resolutionsHeading(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("No resolutions found");
    return QString::number(count) + QStringLiteral(" resolution") + (count == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" found");
}

// The numbers in kept are positions in preview->effects, so they must come from this same preview.
// With effects A, B, C and kept {2, 0}, the request carries A, C; a position past the end is
// ignored.
pelmar::ApproveBody approveBody(const QString& by, const std::optional<PelmarApprovalPreview>& preview,
                                const QSet<qsizetype>& kept)
{
    pelmar::ApproveBody body{trimSpacesAndTabs(by), std::nullopt, std::nullopt};
    if (preview) {
        body.resolutions = preview->resolutions;
        QList<PelmarEffect> effects;
        for (qsizetype i = 0; i < preview->effects.size(); ++i) {
            if (kept.contains(i))
                effects.append(preview->effects.at(i));
        }
        // Set even when the list is empty: that says a preview was shown and no effect kept, while
        // an absent list means there was no preview.
        body.effects = effects;
    }
    return body;
}

} // namespace meetings
