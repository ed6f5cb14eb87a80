#include "platform/SecretStore.h"

#include "platform/LogCategories.h"
#include "platform/SignalOrGone.h"

#include <QDeadlineTimer>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The job reports back from inside its own finished() signal, so it is deleted only after that returns.
template <typename JobT>
std::unique_ptr<JobT, DeleteLater> makeJob(const QString& service, const QString& account)
{
    std::unique_ptr<JobT, DeleteLater> job(new JobT(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

// What the store has learnt of the Secret Service. A job in flight holds it weakly: once the store is gone, its
// answer is passed on and nothing of the store is touched.
struct KeychainSecretStore::Reach {
    std::chrono::milliseconds retryAfter;
    bool unreachable = false;
    QDeadlineTimer retry; // while it runs, calls answer Unavailable without asking
};

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds retryAfter)
    : m_reach(std::make_shared<Reach>(Reach{retryAfter}))
{
}

bool KeychainSecretStore::isUnreachable() const
{
    return m_reach->unreachable;
}

bool KeychainSecretStore::answersAtOnce() const
{
    return m_reach->unreachable && !m_reach->retry.hasExpired();
}

QCoro::Task<QKeychain::Error> KeychainSecretStore::run(QKeychain::Job& job)
{
    // Some failures finish inside start(), before anybody could wait for the signal.
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished) {
        SignalOrGone<QKeychain::Job, QKeychain::Job*> jobFinished(&job, &QKeychain::Job::finished);
        co_await jobFinished;
    }
    co_return job.error();
}

SecretStore::Status KeychainSecretStore::statusOf(const std::weak_ptr<Reach>& store, QKeychain::Error error,
                                                  const QKeychain::Job& job)
{
    const std::shared_ptr<Reach> reach = store.lock();
    if (!reach)
        return Status::Unavailable;
    switch (error) {
    case QKeychain::NoError:
        reach->unreachable = false;
        return Status::Ok;
    case QKeychain::EntryNotFound:
        reach->unreachable = false;
        return Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::OtherError:
        reach->unreachable = true;
        reach->retry = QDeadlineTimer(reach->retryAfter);
        qCWarning(lcPlatform) << "secret store unreachable:" << error << job.errorString();
        return Status::Unavailable;
    default:
        // Error text may name the backend, never the secret.
        qCWarning(lcPlatform) << "secret store unavailable:" << error << job.errorString();
        return Status::Unavailable;
    }
}

// The store may be gone when a job reports back (the program is ending): then the call answers Unavailable.
QCoro::Task<SecretStore::Read> KeychainSecretStore::read(QString service, QString account)
{
    if (answersAtOnce())
        co_return Read{Status::Unavailable, {}};
    const std::weak_ptr<Reach> store = m_reach;
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    QKeychain::Job& running = *job;
    const QKeychain::Error error = co_await run(running);
    Read answer;
    answer.status = statusOf(store, error, *job);
    if (answer.status == Status::Ok)
        answer.secret = job->textData();
    co_return answer;
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::write(QString service, QString account, QString secret)
{
    if (answersAtOnce())
        co_return Status::Unavailable;
    const std::weak_ptr<Reach> store = m_reach;
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setTextData(secret);
    QKeychain::Job& running = *job;
    const QKeychain::Error error = co_await run(running);
    co_return statusOf(store, error, *job);
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::remove(QString service, QString account)
{
    if (answersAtOnce())
        co_return Status::Unavailable;
    const std::weak_ptr<Reach> store = m_reach;
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    QKeychain::Job& running = *job;
    const QKeychain::Error error = co_await run(running);
    const Status status = statusOf(store, error, *job);
    co_return status == Status::NotFound ? Status::Ok : status;
}
