#pragma once
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

struct CalendarMeeting;
struct ScheduledNotetaker;

// The texts and colours the meetings screen derives from the capture state.
namespace CaptureText {

// Index 0 to 5 of the speaker colour table: h = h * 31 + u over the UTF-16 units, modulo 2^32, then modulo 6.
int speakerColorIndex(const QString& speaker);
QColor speakerColor(const QString& speaker);

// The recording clock from `start` to `now`: "mm:ss", or "h:mm:ss" from an hour on; a negative span counts as 0.
QString elapsedText(const QDateTime& start, const QDateTime& now);

// The meetings screen's subtitle from the upcoming calendar meetings and the scheduled notetaker sessions.
QString meetingsSubtitle(const QList<CalendarMeeting>& upcoming, const QList<ScheduledNotetaker>& scheduled);

} // namespace CaptureText
