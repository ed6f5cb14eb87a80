/*
 * Reads the owner id of the open book from a stored JSON preference, checking the whole record
 * first: a missing entry, unparsable bytes or a field of the wrong type all give no owner.
 */
#include "net/OpenBook.h"

#include "platform/AppEvents.h"
#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

const QString OpenBook::preferenceKey = QStringLiteral("bl_book");

OpenBook::OpenBook(Preferences& preferences, AppEvents& events) : m_preferences(preferences), m_events(events) {}

OpenBook& OpenBook::shared()
{
    static OpenBook book(Preferences::shared(), AppEvents::shared());
    return book;
}

std::optional<QString> OpenBook::ownerId() const
{
    if (!m_preferences.contains(preferenceKey))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(m_preferences.value(preferenceKey).toByteArray());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // The firm name may be absent or null, but a number there, for example, rejects the record
    // even when the owner id is fine.
    const QJsonValue firm = o.value(QLatin1String("firmName"));
    if (!o.value(QLatin1String("ownerId")).isString() || !o.value(QLatin1String("ownerName")).isString()
        || !o.value(QLatin1String("role")).isString() || !(firm.isUndefined() || firm.isNull() || firm.isString()))
        return std::nullopt;
    return o.value(QLatin1String("ownerId")).toString();
}
