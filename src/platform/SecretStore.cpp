#include "platform/SecretStore.h"

#include "platform/LogCategories.h"

#include <QEventLoop>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace {

SecretStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::NotFound;
    default:
        // Error text may name the backend, never the secret.
        qCWarning(lcPlatform) << "secret store unavailable:" << job.error() << job.errorString();
        return SecretStore::Status::Unavailable;
    }
}

// Runs a keychain job to completion on a worker thread with its own event loop.
template <typename JobT, typename Setup, typename Finish>
auto runJob(const QString& service, const QString& account, Setup setup, Finish finish)
{
    decltype(finish(std::declval<JobT&>())) result{};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        JobT job(service);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(account);
        setup(job);
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        result = finish(job);
    }));
    worker->start();
    worker->wait();
    return result;
}

} // namespace

SecretStore::Read KeychainSecretStore::read(const QString& service, const QString& account)
{
    return runJob<QKeychain::ReadPasswordJob>(service, account, [](auto&) {}, [](QKeychain::ReadPasswordJob& job) {
        Read r;
        r.status = statusOf(job);
        if (r.status == Status::Ok)
            r.secret = job.textData();
        return r;
    });
}

SecretStore::Status KeychainSecretStore::write(const QString& service, const QString& account, const QString& secret)
{
    return runJob<QKeychain::WritePasswordJob>(
        service, account, [&](QKeychain::WritePasswordJob& job) { job.setTextData(secret); },
        [](QKeychain::WritePasswordJob& job) { return statusOf(job); });
}

SecretStore::Status KeychainSecretStore::remove(const QString& service, const QString& account)
{
    const Status s = runJob<QKeychain::DeletePasswordJob>(service, account, [](auto&) {},
                                                          [](QKeychain::DeletePasswordJob& job) { return statusOf(job); });
    return s == Status::NotFound ? Status::Ok : s;
}

SecretStore& SecretStore::shared()
{
    static KeychainSecretStore store;
    return store;
}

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
