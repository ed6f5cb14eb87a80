#pragma once
#include "capture/CalendarConnectService.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct ActiveNotetaker;
struct ScheduledNotetaker;

// Upcoming calendar meetings that share a day label ("Today", "Tomorrow", "Later" or a written date).
struct MeetingDayGroup {
    QString label;
    QList<CalendarMeeting> meetings;
    bool operator==(const MeetingDayGroup&) const = default;
};

// The texts and tones the meetings screen derives from the capture state.
namespace CaptureText {

// Which of the six speaker tones (0 to 5) a speaker gets: h = h * 31 + u over the UTF-16 units, modulo 2^32, then
// modulo 6.
int speakerTone(const QString& speaker);

// The recording clock from `start` to `now`: "mm:ss", or "h:mm:ss" from an hour on; a negative span counts as 0.
QString elapsedText(const QDateTime& start, const QDateTime& now);

// The meetings screen's subtitle from the upcoming calendar meetings and the scheduled notetaker sessions.
QString meetingsSubtitle(const QList<CalendarMeeting>& upcoming, const QList<ScheduledNotetaker>& scheduled);

// Groups the meetings by the day they start on, in the order the labels first occur; neither groups nor meetings are
// sorted. No readable start time: "Later". Days are compared in the device's time zone against `now`.
QList<MeetingDayGroup> dayGroups(const QList<CalendarMeeting>& upcoming, const QDateTime& now);

// "09:30 – 10:00 · Zoom · notetaker joins", each part only when it applies; may be empty.
QString detailLine(const CalendarMeeting& meeting);

// A scheduled notetaker's start as "EEE d MMM, HH:mm"; empty when absent or unreadable.
QString scheduledWhen(const ScheduledNotetaker& item);

// The running notetaker's detail: its status detail, else its status with each word capitalised, then the number of
// lines captured when the service gives one.
QString activeDetail(const ActiveNotetaker& active);

// Each white-space separated word with its first letter upper-cased and the rest lower-cased.
QString capitalisedWords(const QString& text);

// The title of an in-person recording started without one: "In-person meeting — " and the date and time.
QString defaultInPersonTitle(const QDateTime& now);

} // namespace CaptureText
