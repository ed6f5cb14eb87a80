#pragma once
#include <QString>

// Secrets (session tokens, the OneDrive refresh token) in the desktop's Secret Service. There is no plaintext
// fallback: without a Secret Service every call reports Unavailable and nothing is written anywhere else.
class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Read {
        Status status = Status::NotFound;
        QString secret;
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~SecretStore() = default;
    virtual Read read(const QString& service, const QString& account) = 0;
    virtual Status write(const QString& service, const QString& account, const QString& secret) = 0;
    // Removing an item that is not there is Ok.
    virtual Status remove(const QString& service, const QString& account) = 0;
};

// QtKeychain over the Secret Service. Calls block the caller for one D-Bus round trip; the keychain job runs on one
// long-lived worker thread so no nested event loop ever runs on the caller's thread.
class KeychainSecretStore final : public SecretStore {
public:
    Read read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& secret) override;
    Status remove(const QString& service, const QString& account) override;
};
