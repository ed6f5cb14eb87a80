#pragma once
#include "book/JurisdictionRecords.h"
#include "book/records/MeetingRecords.h"
#include "book/records/PeopleRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <optional>

// The rules of the board tab's small forms, apart from their widgets.
namespace board {

// Characters of a typed guest code that count towards its least length: letters and numbers of any script, counted
// as the user sees them (a letter with its accent is one).
int guestCodeLength(const QString& code);
// The outcome of e-mailing the portal's invitations: who was reached, then who has no address on record.
QString invitesSentence(const QList<QString>& sent, const QList<QString>& missing);

// The click-to-chat service's address; a setting of the build, kept here with the rule that uses it.
inline constexpr char kWhatsAppBase[] = "https://wa.me";
// An invitation as the chat address carries it: letters, marks and digits of any script kept, every other character
// (spaces, punctuation, line breaks) as its UTF-8 bytes in percent form.
QString whatsAppText(const QString& invite);
// The chat prefilled with the invitation, to no number in particular.
QUrl whatsAppAddress(const QString& invite);
// A member's initials: the first character of each of the first two words, in the case typed.
QString memberInitials(const QString& name);

// A company's meetings a pack can be for: all but written resolutions, newest date first.
QList<PelmarMeeting> plannedMeetings(const QList<PelmarMeeting>& meetings);
// "Board Meeting — 20 Nov 2026".
QString meetingLabel(const PelmarMeeting& meeting);
// The meeting's day and time (10:00 when it has none) in `zone`, the clock's; none when it does not read.
std::optional<QDateTime> meetingDateTime(const PelmarMeeting& meeting, const QTimeZone& zone);
// One item per non-empty line, a leading "1." or "2)" dropped, spaces and tabs trimmed.
QList<QString> agendaItems(const QString& agenda);
// The instant in UTC, whole seconds, "Z".
QString utcStamp(const QDateTime& when);

// A policy's line under its title: "Adopted 5 Mar 2025", or "Draft · " and its first two instruments.
QString policySubtitle(const PelmarPolicy& policy);
inline bool isAdopted(const PelmarPolicy& policy) { return policy.status == QLatin1String("adopted"); }
// The kind a new draft starts on: the first not taken, else the first; empty without kinds.
QString firstDraftKind(const QList<PelmarPolicyKind>& kinds, const QList<QString>& taken);
// The codes the drafts follow, as the jurisdiction words them.
QString policySources(const std::optional<PelmarJurisdiction>& jurisdiction);
// `policy` first, then the others without another copy of it.
QList<PelmarPolicy> putFirst(const QList<PelmarPolicy>& policies, const PelmarPolicy& policy);

} // namespace board
