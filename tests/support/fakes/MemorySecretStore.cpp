#include "MemorySecretStore.h"

SecretStore::Read MemorySecretStore::read(const QString& service, const QString& account)
{
    if (!m_available)
        return {Status::Unavailable, {}};
    const auto it = m_items.constFind(key(service, account));
    if (it == m_items.constEnd())
        return {Status::NotFound, {}};
    return {Status::Ok, *it};
}

SecretStore::Status MemorySecretStore::write(const QString& service, const QString& account, const QString& secret)
{
    if (!m_available)
        return Status::Unavailable;
    ++m_writes;
    m_items.insert(key(service, account), secret);
    return Status::Ok;
}

SecretStore::Status MemorySecretStore::remove(const QString& service, const QString& account)
{
    if (!m_available)
        return Status::Unavailable;
    m_items.remove(key(service, account));
    return Status::Ok;
}
