#include "platform/SecretStore.h"

#include "platform/LogCategories.h"

#include <QEventLoop>
#include <atomic>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace {

// Once the Secret Service could not be reached, later calls answer at once instead of waiting on D-Bus again.
std::atomic_bool g_unreachable = false;

SecretStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::OtherError:
        g_unreachable = true;
        qCWarning(lcPlatform) << "secret store unreachable:" << job.error() << job.errorString();
        return SecretStore::Status::Unavailable;
    default:
        // Error text may name the backend, never the secret.
        qCWarning(lcPlatform) << "secret store unavailable:" << job.error() << job.errorString();
        return SecretStore::Status::Unavailable;
    }
}

// QtKeychain queues its jobs on an executor that lives in the thread of first use, so every job runs on one
// long-lived worker thread; the caller blocks on it for one D-Bus round trip, with no event loop of its own.
class KeychainThread {
public:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

KeychainThread& keychainThread()
{
    static KeychainThread worker;
    return worker;
}

template <typename JobT, typename Setup, typename Finish>
auto runJob(const QString& service, const QString& account, Setup setup, Finish finish)
{
    using Result = decltype(finish(std::declval<JobT&>()));
    if (g_unreachable) {
        if constexpr (std::is_same_v<Result, SecretStore::Status>)
            return SecretStore::Status::Unavailable;
        else
            return Result{SecretStore::Status::Unavailable, {}};
    }
    Result result{};
    QMetaObject::invokeMethod(
        keychainThread().context(),
        [&] {
            JobT job(service);
            job.setAutoDelete(false);
            job.setInsecureFallback(false);
            job.setKey(account);
            setup(job);
            // Some failures finish inside start(), before the loop would run.
            bool finished = false;
            QEventLoop loop;
            QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
                finished = true;
                loop.quit();
            });
            job.start();
            if (!finished)
                loop.exec();
            result = finish(job);
        },
        Qt::BlockingQueuedConnection);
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
