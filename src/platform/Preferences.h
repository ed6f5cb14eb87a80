#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// Small stored values under the key names the rest of the app uses ("bl_book", "bl_active_company", …).
// Never secrets: those go to SecretStore.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual QVariant value(const QString& key, const QVariant& fallback = {}) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

    QString string(const QString& key) const { return value(key).toString(); }
    bool flag(const QString& key) const { return value(key, false).toBool(); }
};

// QSettings in the user's config folder (~/.config/Boardlyn/Boardlyn.conf).
class SettingsPreferences final : public Preferences {
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString& iniPath);
    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    std::unique_ptr<QSettings> m_settings;
};
