#pragma once
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "StandIn.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"

#include <QTemporaryDir>
#include <memory>

// The composition root wired to an in-process stand-in, with memory stores, a fixed clock, recorded links and
// preset file panels. Capture and transcription are the app's own (unavailable) unless a test sets them first.
struct ServicesRig {
    standin::StandIn server;
    QTemporaryDir folder;
    AppServicesOptions options;
    MemorySecretStore* secrets = nullptr;
    MemoryPreferences* prefs = nullptr;
    FakeClock* clock = nullptr;
    RecordingUrlOpener* opener = nullptr;
    FakeFilePanels* panels = nullptr;
    std::unique_ptr<AppServices> services;

    ServicesRig()
    {
        if (!server.start())
            qFatal("stand-in did not start");
        options.apiBase = server.baseUrl();
        options.dataRoot = folder.path();
        options.secrets = own(secrets);
        options.preferences = own(prefs);
        options.clock = own(clock);
        options.urlOpener = own(opener);
        options.clipboard = std::make_unique<MemoryClipboard>();
        options.filePanels = [this](Preferences&) { return own(panels); };
    }

    AppServices& make()
    {
        services = std::make_unique<AppServices>(std::move(options));
        return *services;
    }

    // Signs `uid` in as the sign-in service would: tokens stored, state authenticated.
    void signIn(const QString& uid)
    {
        TokenStorage& tokens = services->tokens();
        tokens.setTokens(QStringLiteral("token-") + uid, QStringLiteral("refresh-") + uid);
        const AuthUser user{uid, uid + QStringLiteral("@boardlyn.test"), std::nullopt, true};
        tokens.setUser(user.toStored());
        services->auth().setState(AuthState::authenticated(user));
    }

private:
    template <class T>
    static std::unique_ptr<T> own(T*& raw)
    {
        auto made = std::make_unique<T>();
        raw = made.get();
        return made;
    }
};
