#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <qt6keychain/keychain.h>

// Secrets (session tokens, the OneDrive refresh token) in the desktop's Secret Service. There is no plaintext
// fallback: without a Secret Service every call reports Unavailable and nothing is written anywhere else.
//
// Every call answers later on the calling (main) thread and never blocks it, not even while a keyring prompt or a
// D-Bus time-out is pending.
class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Read {
        Status status = Status::NotFound;
        QString secret;
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<Read> read(QString service, QString account) = 0;
    virtual QCoro::Task<Status> write(QString service, QString account, QString secret) = 0;
    // Removing an item that is not there is Ok.
    virtual QCoro::Task<Status> remove(QString service, QString account) = 0;

};

// QtKeychain over the Secret Service, on QtKeychain's own jobs: each is started on the caller's thread and the call
// resumes when the job reports back. Once the Secret Service proved unreachable, calls answer Unavailable at once
// for `retryAfter`; the first call after that asks the Secret Service again, and any success ends the spell.
class KeychainSecretStore : public SecretStore {
public:
    static constexpr std::chrono::milliseconds kRetryAfter{std::chrono::seconds(30)};

    explicit KeychainSecretStore(std::chrono::milliseconds retryAfter = kRetryAfter);

    QCoro::Task<Read> read(QString service, QString account) override;
    QCoro::Task<Status> write(QString service, QString account, QString secret) override;
    QCoro::Task<Status> remove(QString service, QString account) override;

    // Whether the last answer found the Secret Service unreachable.
    bool isUnreachable() const;

protected:
    // Starts the configured job and answers its error once it has finished (its data is then read from it).
    // Tests replace it to stand for a Secret Service that fails.
    virtual QCoro::Task<QKeychain::Error> run(QKeychain::Job& job);

private:
    struct Reach;
    // Unavailable once the store is gone. Static: the job may report back after the store was destroyed.
    static Status statusOf(const std::weak_ptr<Reach>& store, QKeychain::Error error, const QKeychain::Job& job);
    bool answersAtOnce() const;

    std::shared_ptr<Reach> m_reach;
};
