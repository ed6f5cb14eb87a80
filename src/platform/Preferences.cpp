/*
 * Keeps preferences in one INI-format QSettings, in the user's config folder or at a given path.
 * Changes show in reads at once, while QSettings writes them to disk later.
 */
#include "platform/Preferences.h"

#include <QCoreApplication>

SettingsPreferences::SettingsPreferences()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Boardlyn"), QStringLiteral("Boardlyn")))
{
}

SettingsPreferences::SettingsPreferences(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QVariant SettingsPreferences::value(const QString& key, const QVariant& fallback) const
{
    return m_settings->value(key, fallback);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
}

void SettingsPreferences::remove(const QString& key)
{
    // Child keys go as well: removing "a" also removes "a/b".
    m_settings->remove(key);
}

bool SettingsPreferences::contains(const QString& key) const
{
    return m_settings->contains(key);
}
