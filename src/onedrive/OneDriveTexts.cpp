/*
 * Turns the account and upload times into short display texts. updatedText() adds its wording
 * around momentText(), and both decide "today" by calendar date in the given zone.
 */
#include "onedrive/OneDriveTexts.h"

#include "platform/Graphemes.h"

#include <QLocale>

namespace onedrive_text {

QString initials(const OneDriveAccount& account)
{
    const QString& source = account.name.isEmpty() ? account.email : account.name;
    return Graphemes::initials(source, {.cuts = QStringLiteral("@.")});
}

QString momentText(const QDateTime& when, const QDateTime& now, const QTimeZone& zone)
{
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime local = when.toTimeZone(zone);
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    // Dates count, not elapsed hours: 23:50 seen at 00:10 gets its date although only 20 minutes
    // have passed.
    if (local.date() == now.toTimeZone(zone).date())
        return time;
    return locale.toString(local.date(), QStringLiteral("d MMM")) + QStringLiteral(", ") + time;
}

QString updatedText(const QDateTime& when, const QDateTime& now, const QTimeZone& zone)
{
    // A `when` later than `now` gives a negative count and also reads "just now".
    if (when.secsTo(now) < 60)
        return QStringLiteral("just now");
    if (when.toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return QStringLiteral("at ") + momentText(when, now, zone);
    return momentText(when, now, zone);
}

} // namespace onedrive_text
