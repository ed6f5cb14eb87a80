/*
 * Answers secret calls from a hash, each one first passing gate(), which suspends it while the
 * store is held.
 */
#include "MemorySecretStore.h"

#include "platform/SignalOrGone.h"

void MemorySecretStore::release()
{
    // Cleared before the signal, so a call made by a resumed waiter passes the gate at once.
    m_held = false;
    Q_EMIT released();
}

QCoro::Task<void> MemorySecretStore::gate()
{
    if (!m_held)
        co_return;
    ++m_waiting;
    SignalOrGone<MemorySecretStore> released(this, &MemorySecretStore::released);
    co_await released;
    --m_waiting;
}

QCoro::Task<SecretStore::Read> MemorySecretStore::read(QString service, QString account)
{
    co_await gate();
    // Checked after the gate, so a store made unavailable during a hold fails the calls that were
    // waiting.
    if (!m_available)
        co_return Read{Status::Unavailable, {}};
    const auto it = m_items.constFind(key(service, account));
    if (it == m_items.constEnd())
        co_return Read{Status::NotFound, {}};
    co_return Read{Status::Ok, *it};
}

QCoro::Task<SecretStore::Status> MemorySecretStore::write(QString service, QString account, QString secret)
{
    co_await gate();
    if (!m_available)
        co_return Status::Unavailable;
    ++m_writes;
    m_items.insert(key(service, account), secret);
    co_return Status::Ok;
}

QCoro::Task<SecretStore::Status> MemorySecretStore::remove(QString service, QString account)
{
    co_await gate();
    if (!m_available)
        co_return Status::Unavailable;
    // Removing a secret that is not there still gives Ok.
    m_items.remove(key(service, account));
    co_return Status::Ok;
}
