#pragma once
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Short texts shown beside meetings, actions and companies: service dates, meeting durations, company monograms
// and the greeting. Stateless; "now" and the device's zone come from the clock so tests can fix them.
namespace book {

// A service date: "yyyy-MM-dd" (noon of that day in the clock's zone), an ISO date-time with a zone, or a zone-less
// "yyyy-MM-ddTHH:mm:ss" prefix taken as UTC. Empty or unreadable text gives no date.
std::optional<QDateTime> parseLenientDate(const QString& text, const Clock& clock = Clock::system());

// "d MMM" within the current year, else "d MMM yyyy" (en_GB, the clock's zone); "" for no date.
QString shortDateLabel(const QString& text, const Clock& clock = Clock::system());

// "Today", "Yesterday", else shortDateLabel; "" for no date.
QString dayLabel(const QString& text, const Clock& clock = Clock::system());

// "1:02:03" -> 3723, "02:03" -> 123, "75" -> 75; empty pieces are skipped; anything unreadable gives 0.
qint64 clockSeconds(const QString& text);

// Seconds of a meeting's duration text ("1:05", "1:05:00", "45 min", "1h30m", "90 s"); when the text gives nothing
// (or 0), the clock time of the transcript's last line. `lastTimestamp` is that line's timestamp, empty when the
// transcript has no lines.
qint64 parseDurationSeconds(const QString& duration, const QString& lastTimestamp = {});

// "1 h 15 min", "2 min", or "" below one second.
QString durationText(const QString& duration, const QString& lastTimestamp = {});

// Two letters for a company: the initials of its first two words once company-form words are dropped.
QString companyMonogram(const QString& name);

// "Good morning,", "Good afternoon," or "Good evening," by the hour in the clock's zone.
QString greetingText(const Clock& clock = Clock::system());

} // namespace book
