/*
 * Derives display texts, day groups and a speaker's tone from capture and calendar values. The
 * functions keep no state: the current time is handed in where it matters, so the same arguments
 * give the same result in the same time zone and locale. Times arrive as optional ISO text, and
 * one that is absent or unreadable leads to a fallback label or an omitted part, not to an error.
 */
#include "capture/CaptureText.h"

#include "capture/MeetingsStore.h"
#include "platform/DisplayDates.h"

#include <algorithm>

namespace CaptureText {

int speakerTone(const QString& speaker)
{
    // Unsigned on purpose of the sum: it wraps at 2^32 and keeps the remainder from going
    // negative. "Bo" gives 66 * 31 + 111 = 2157, and 2157 % 6 = 3; an empty name gives 0.
    quint32 h = 0;
    for (const QChar unit : speaker)
        h = h * 31u + unit.unicode();
    return int(h % 6u);
}

QString elapsedText(const QDateTime& start, const QDateTime& now)
{
    // Part seconds are cut off, so 59,999 ms still reads "00:59"; 3,725 s reads "1:02:05".
    const qint64 s = std::max<qint64>(0, start.msecsTo(now) / 1000);
    if (s >= 3600)
        return QString::asprintf("%d:%02d:%02d", int(s / 3600), int((s / 60) % 60), int(s % 60));
    return QString::asprintf("%02d:%02d", int(s / 60), int(s % 60));
}

QString meetingsSubtitle(const QList<CalendarMeeting>& upcoming, const QList<ScheduledNotetaker>& scheduled)
{
    const qsizetype total = upcoming.size() + scheduled.size();
    if (total == 0)
        return QStringLiteral("Send the notetaker to an online meeting, or record one in person");
    // Scheduled sessions count as joined from the start; calendar meetings only when capturing.
    // Two meetings, one of them capturing, and one scheduled session give "3 upcoming · the
    // notetaker joins 2 of them".
    qsizetype joined = scheduled.size();
    for (const CalendarMeeting& m : upcoming)
        if (m.capturing)
            ++joined;
    const QString tail = joined == total ? QStringLiteral("automatically") : QStringLiteral("%1 of them").arg(joined);
    return QStringLiteral("%1 upcoming \u00b7 the notetaker joins %2").arg(total).arg(tail);
}

QList<MeetingDayGroup> dayGroups(const QList<CalendarMeeting>& upcoming, const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    QList<MeetingDayGroup> groups;
    for (const CalendarMeeting& meeting : upcoming) {
        QString label;
        const std::optional<QDateTime> start = meeting.startTime ? parseISODateTime(*meeting.startTime) : std::nullopt;
        if (!start) {
            label = QStringLiteral("Later");
        } else {
            // Both this day and `today` are local dates, so a start late in the evening UTC can
            // already count as tomorrow. A day before today gets a written date as well.
            const QDate day = start->toLocalTime().date();
            if (day == today)
                label = QStringLiteral("Today");
            else if (day == today.addDays(1))
                label = QStringLiteral("Tomorrow");
            else
                label = formatDisplayDate(*start, QStringLiteral("EEEE d MMM"));
        }
        // The label is the group's only key, so meetings of one day land together even when others
        // stand between them.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const MeetingDayGroup& g) { return g.label == label; });
        if (group == groups.end())
            groups.append({label, {meeting}});
        else
            group->meetings.append(meeting);
    }
    return groups;
}

namespace {
QString clockText(const std::optional<QString>& text)
{
    const std::optional<QDateTime> at = text ? parseISODateTime(*text) : std::nullopt;
    return at ? formatDisplayDate(*at, QStringLiteral("HH:mm")) : QString();
}
} // namespace

QString detailLine(const CalendarMeeting& meeting)
{
    QStringList parts;
    const QString start = clockText(meeting.startTime);
    const QString end = clockText(meeting.endTime);
    // An end time without a start is left out, since the range needs its beginning.
    if (!start.isEmpty())
        parts.append(end.isEmpty() ? start : start + QStringLiteral(" \u2013 ") + end);
    if (const std::optional<PlatformBadge> badge = MeetingsStore::platformName(meeting.platform))
        parts.append(badge->name);
    if (meeting.capturing)
        parts.append(QStringLiteral("notetaker joins"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString scheduledWhen(const ScheduledNotetaker& item)
{
    const std::optional<QDateTime> at = item.scheduledFor ? parseISODateTime(*item.scheduledFor) : std::nullopt;
    return at ? formatDisplayDate(*at, QStringLiteral("EEE d MMM, HH:mm")) : QString();
}

QString capitalisedWords(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Only white space starts a word: "waiting ROOM" becomes "Waiting Room", while
        // "in_progress" becomes "In_progress".
        const QChar c = out.at(i);
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        out[i] = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

QString activeDetail(const ActiveNotetaker& active)
{
    QStringList parts;
    parts.append(active.statusDetail ? *active.statusDetail : capitalisedWords(active.status));
    // Tests whether a count is there, not its size: a count of 0 still reads "0 lines captured".
    if (active.segmentCount)
        parts.append(QStringLiteral("%1 lines captured").arg(*active.segmentCount));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString defaultInPersonTitle(const QDateTime& now)
{
    return QStringLiteral("In-person meeting \u2014 ") + formatDisplayDate(now, QStringLiteral("MMM d, HH:mm"));
}

} // namespace CaptureText
