#pragma once
#include <QString>
#include <QStringList>

// Short forms of names on the team's faces. "Character" is a user-perceived character throughout.
namespace team {

// The pieces of a name or e-mail address cut at white space, "@" and ".", empty pieces dropped, case kept.
QStringList splitWords(const QString& text);
// The upper-cased first characters of the first two pieces; one piece gives one letter, none the empty text.
QString initials(const QString& text);
// Up to two upper-case letters for a team's tile: the initials of the first two words that start with a letter or a
// number ("&" is no word), else the first two characters of the only such word, else of the text as given.
QString monogram(const QString& name);

} // namespace team

#include <QDateTime>
#include <optional>

// Times and durations on the team's faces, in the device's time zone, British English. `now` is the clock's.
namespace team {

// A service time as a date by a Unicode pattern ("d MMM"); the empty text when absent or unreadable.
QString dateText(const std::optional<QString>& text, const QString& pattern);
// "Today" (also for a time ahead), "Yesterday" or "d MMM" by calendar days; the empty text when unreadable.
QString dayText(const QString& text, const QDateTime& now);
// "today", "yesterday" or "<n> days ago" by whole 24-hour days rounded half away from zero; empty when unreadable.
QString daysAgoText(const QString& text, const QDateTime& now);
// "<h> h" with at most one decimal from an hour on, else "<m> min"; never fails (not finite: "0 min").
QString durationText(double seconds);

} // namespace team
