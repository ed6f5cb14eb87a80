/*
 * Keeps preferences in a hash that ends with the object. The fallback is returned only for a
 * missing key; a stored invalid QVariant still counts as present and is returned itself.
 */
#pragma once
#include "platform/Preferences.h"

#include <QHash>

class MemoryPreferences final : public Preferences {
public:
    QVariant value(const QString& key, const QVariant& fallback = {}) const override { return m_values.value(key, fallback); }
    void setValue(const QString& key, const QVariant& value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }
    bool contains(const QString& key) const override { return m_values.contains(key); }
    const QHash<QString, QVariant>& all() const { return m_values; }

private:
    QHash<QString, QVariant> m_values;
};
