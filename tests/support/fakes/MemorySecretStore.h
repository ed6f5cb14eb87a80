#pragma once
#include "platform/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>

// Secrets in memory, for tests. hold() keeps every later call waiting until release(), as a slow keyring would.
class MemorySecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    QCoro::Task<Read> read(QString service, QString account) override;
    QCoro::Task<Status> write(QString service, QString account, QString secret) override;
    QCoro::Task<Status> remove(QString service, QString account) override;

    void setAvailable(bool available) { m_available = available; }
    int writes() const { return m_writes; }
    // Calls waiting for release().
    int waiting() const { return m_waiting; }
    void hold() { m_held = true; }
    void release();

Q_SIGNALS:
    void released();

private:
    QCoro::Task<void> gate();
    static QString key(const QString& service, const QString& account) { return service + QChar(0) + account; }
    QHash<QString, QString> m_items;
    bool m_available = true;
    bool m_held = false;
    int m_waiting = 0;
    int m_writes = 0;
};
