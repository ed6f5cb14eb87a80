#pragma once
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "routes/Routes.h"

#include "TestSupport.h"

#include <QNetworkAccessManager>
#include <memory>
#include <optional>

// The words a sign-in call failed with; none when it succeeded.
template<class T> QCoro::Task<std::optional<QString>> failureWords(QCoro::Task<T> call)
{
    // Only AuthError becomes a value. Other exceptions pass on to whoever awaits the result, so an
    // unexpected kind of failure is not mistaken for a refused sign-in.
    try {
        co_await call;
    } catch (const AuthError& error) {
        co_return error.text();
    }
    co_return std::nullopt;
}

// Takes the task as an rvalue and moves it into the coroutine, so the call can be written directly
// as the argument.
template<class T> std::optional<QString> failureOf(QCoro::Task<T>&& call)
{
    return await(failureWords(std::move(call)));
}

// A stand-in with the sign-in routes, memory stores and an AuthService built over them.
struct AuthRig {
    standin::StandIn server;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    // Built from the two stores, so it must be declared after them. The service is declared later
    // still and is therefore destroyed before the storage and the network manager it was given.
    TokenStorage storage{secrets, prefs};
    QNetworkAccessManager network;
    std::unique_ptr<AuthService> service;
    QList<AuthState> changes;

    AuthRig()
    {
        standin::installAuthRoutes(server);
        server.start();
    }

    // Stores a signed-in session as an earlier run would have left it.
    void storeSession(const QString& uid, bool verified, const QString& token = QStringLiteral("old-token"),
                      const QString& refresh = QStringLiteral("old-refresh"))
    {
        storage.setTokens(token, refresh);
        storage.setUser({uid, QStringLiteral("%1@boardlyn.test").arg(uid), QStringLiteral("Name of %1").arg(uid), verified});
    }

    AuthService& make()
    {
        service = std::make_unique<AuthService>(storage, &network, server.baseUrl());
        // Connected after construction, so changes holds only what happens after make() and not
        // the state the service started in. The lambda points back at this rig, which must stay
        // where it is.
        QObject::connect(service.get(), &AuthService::stateChanged, service.get(),
                         [this](const AuthState& state) { changes.append(state); });
        return *service;
    }

    // Adds an account the stand-in can sign in.
    void addAccount(const QString& uid, const QString& email, const QString& password, bool verified)
    {
        // toArray() returns a copy, so the extended array has to be inserted again below. If the
        // key is missing the copy is empty, and the new account becomes the first.
        QJsonArray accounts = server.data().value(QStringLiteral("accounts")).toArray();
        accounts.append(QJsonObject{{QStringLiteral("uid"), uid},
                                    {QStringLiteral("email"), email},
                                    {QStringLiteral("password"), password},
                                    {QStringLiteral("display_name"), QStringLiteral("Name of ") + uid},
                                    {QStringLiteral("email_verified"), verified}});
        server.data().insert(QStringLiteral("accounts"), accounts);
    }

    // A session reply the stand-in hands out as scripted.
    static standin::Reply sessionReply(const QString& uid, const QString& token, const std::optional<QString>& refresh,
                                       bool verified = true)
    {
        QJsonObject reply{{QStringLiteral("token"), token},
                          {QStringLiteral("user"), QJsonObject{{QStringLiteral("uid"), uid},
                                                               {QStringLiteral("email"), uid + QStringLiteral("@boardlyn.test")},
                                                               {QStringLiteral("emailVerified"), verified}}}};
        // Without a refresh token the key is left out altogether, rather than sent as null.
        if (refresh)
            reply.insert(QStringLiteral("refreshToken"), *refresh);
        return standin::Reply::json(reply);
    }
};
