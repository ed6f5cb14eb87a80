#pragma once
#include "platform/SecretStore.h"

#include <QHash>

class MemorySecretStore final : public SecretStore {
public:
    Read read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& secret) override;
    Status remove(const QString& service, const QString& account) override;

    void setAvailable(bool available) { m_available = available; }
    int writes() const { return m_writes; }

private:
    static QString key(const QString& service, const QString& account) { return service + QChar(0) + account; }
    QHash<QString, QString> m_items;
    bool m_available = true;
    int m_writes = 0;
};
