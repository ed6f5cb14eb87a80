#pragma once
#include "auth/AuthTypes.h"
#include "profile/ProfileRecords.h"

#include <QString>
#include <optional>

struct CalendarStatus;

// The words the profile derives from the last profile reply and the session's user.
namespace profile {

// The profile's address, else the session user's, else empty.
QString email(const std::optional<ProfileMe>& me, const std::optional<AuthUser>& user);
// The name as typed (spaces and tabs trimmed), else the address's first part with a capital, else "You". A blank
// name in the profile goes to the address, not to the session's name.
QString displayName(const std::optional<ProfileMe>& me, const std::optional<AuthUser>& user);
// Up to two capitals from the words of the name, else the address's first character.
QString initials(const QString& displayName, const QString& email);
// "Not connected", "Connected" or "Connected · Outlook|Google|Calendar" from the first connection.
QString calendarText(const CalendarStatus& status);
// Spaces and tabs trimmed from both ends; line breaks stay.
QString trimSpaces(const QString& text);

} // namespace profile
