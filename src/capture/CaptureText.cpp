#include "capture/CaptureText.h"

#include "capture/MeetingsStore.h"

namespace CaptureText {

int speakerColorIndex(const QString& speaker)
{
    quint32 h = 0;
    for (const QChar unit : speaker)
        h = h * 31u + unit.unicode();
    return int(h % 6u);
}

QColor speakerColor(const QString& speaker)
{
    static const QColor table[] = {QColor(0x1B5FAA), QColor(0x0E9F7E), QColor(0x8A4FD8),
                                   QColor(0xC2410C), QColor(0x0F766E), QColor(0x9D174D)};
    return table[speakerColorIndex(speaker)];
}

QString elapsedText(const QDateTime& start, const QDateTime& now)
{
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
    qsizetype joined = scheduled.size();
    for (const CalendarMeeting& m : upcoming)
        if (m.capturing)
            ++joined;
    const QString tail = joined == total ? QStringLiteral("automatically") : QStringLiteral("%1 of them").arg(joined);
    return QStringLiteral("%1 upcoming \u00b7 the notetaker joins %2").arg(total).arg(tail);
}

} // namespace CaptureText
