/*
 * Derives the words of the profile page from the last profile reply and the session's user, in
 * free functions that keep no state. A value in the profile goes before the session's. displayName
 * calls email when no usable name is left, while initials works on a name and an address that the
 * caller has already derived.
 */
#include "profile/ProfileText.h"

#include "capture/CalendarConnectService.h"
#include "platform/Graphemes.h"
#include "platform/TextTrim.h"

namespace profile {

QString trimSpaces(const QString& text)
{
    return trimBlanks(text);
}

QString email(const std::optional<ProfileMe>& me, const std::optional<AuthUser>& user)
{
    if (me && me->email)
        return *me->email;
    if (user && user->email)
        return *user->email;
    return {};
}

QString displayName(const std::optional<ProfileMe>& me, const std::optional<AuthUser>& user)
{
    std::optional<QString> name;
    if (me && me->displayName)
        name = me->displayName;
    else if (user && user->displayName)
        name = user->displayName;
    if (name) {
        const QString trimmed = trimSpaces(*name);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    const QStringList pieces = email(me, user).split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) {
        const QString& first = pieces.first();
        const QString head = Graphemes::left(first, 1);
        // The rest is cut by the head's own length, since upper-casing can change it.
        return head.toUpper() + first.mid(head.size());
    }
    return QStringLiteral("You");
}

QString initials(const QString& displayName, const QString& email)
{
    const QString out = Graphemes::initials(displayName);
    return out.isEmpty() ? Graphemes::left(email, 1).toUpper() : out;
}

QString calendarText(const CalendarStatus& status)
{
    if (!status.connected)
        return QStringLiteral("Not connected");
    // Returning here also keeps first() below from being called on an empty list.
    if (status.connections.isEmpty())
        return QStringLiteral("Connected");
    const QString provider = status.connections.first().provider;
    const QString suffix = provider == QLatin1String("outlook") ? QStringLiteral("Outlook")
        : provider == QLatin1String("google")                 ? QStringLiteral("Google")
                                                               : QStringLiteral("Calendar");
    return QStringLiteral("Connected \u00B7 ") + suffix;
}

} // namespace profile
