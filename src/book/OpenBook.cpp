/*
 * Every question about the open book goes through current(), which decodes the stored entry on
 * each call, so role and owner follow the last save. A save changes the entry first and posts its
 * event afterwards, so a listener that reads back finds the new state.
 */
#include "book/OpenBook.h"

#include "json/Json.h"
#include "platform/AppEvents.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"

const QString OpenBook::preferenceKey = QStringLiteral("bl_book");

OpenBook::OpenBook(Preferences& preferences, AppEvents& events) : m_preferences(preferences), m_events(events) {}

std::optional<PelmarOpenBook> OpenBook::current() const
{
    if (!m_preferences.contains(preferenceKey))
        return std::nullopt;
    // An unreadable value counts as no open book, so isReadOnly() then gives false and ownerId()
    // gives none.
    try {
        return json::decodeBytes<PelmarOpenBook>(m_preferences.value(preferenceKey).toByteArray());
    } catch (const json::Error&) {
        return std::nullopt;
    }
}

void OpenBook::save(const std::optional<PelmarOpenBook>& book)
{
    // Stays false both for an absent book and for one that fails to encode; either way the entry
    // is removed, so the previous book cannot linger as the current one.
    bool stored = false;
    if (book) {
        try {
            m_preferences.setValue(preferenceKey, json::encodeBytes(*book));
            stored = true;
        } catch (const json::Error&) {
            qCWarning(lcBook) << "open book could not be stored; cleared instead";
        }
    }
    if (!stored)
        m_preferences.remove(preferenceKey);
    m_events.post(AppEventName::pelmarChanged);
}

bool OpenBook::isReadOnly() const
{
    const std::optional<PelmarOpenBook> book = current();
    return book && book->role == QLatin1String("viewer");
}

std::optional<QString> OpenBook::ownerId() const
{
    if (const std::optional<PelmarOpenBook> book = current())
        return book->ownerId;
    return std::nullopt;
}
