#pragma once
#include "FakeClock.h"
#include "FakeLiveCaptureService.h"
#include "FakeTranscriptionSession.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "app/AppModel.h"
#include "capture/LiveCaptureService.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "library/HistoryStore.h"
#include "library/NativeHistoryService.h"
#include "net/MinutesAPI.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/FileWorkQueue.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A stand-in with the sign-in and shell routes, memory stores and an application model wired to them, with a capture
// and a transcription session driven by hand.
struct AppRig {
    standin::StandIn server;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage storage{secrets, prefs};
    QNetworkAccessManager network;
    QTemporaryDir folder;
    AppPaths paths{folder.path()};
    AppEvents events;
    FakeClock clock;
    FakeLiveCaptureService capture;
    FakeTranscriptionSession transcription;
    FileWorkQueue fileWork;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<MinutesAPI> minutes;
    std::unique_ptr<NativeHistoryService> history;
    std::unique_ptr<HistoryStore> historyStore;
    std::unique_ptr<AppModel> model;

    ~AppRig()
    {
        model.reset(); // before the session service whose changes it follows
        historyStore.reset();
    }

    AppRig()
    {
        standin::installAuthRoutes(server);
        standin::installAppRoutes(server);
        standin::installLibraryRoutes(server);
        server.start();
        auth = std::make_unique<AuthService>(storage, &network, server.baseUrl());
        minutes = std::make_unique<MinutesAPI>(network, server.baseUrl(), storage, *auth);
        history = std::make_unique<NativeHistoryService>(network, server.baseUrl(), storage, *auth, events);
    }

    static AuthUser user(const QString& uid, std::optional<QString> name = std::nullopt,
                         std::optional<QString> email = std::nullopt)
    {
        return AuthUser{uid, email ? email : std::optional<QString>(uid + QStringLiteral("@boardlyn.test")), name, true};
    }

    // Signs `uid` in as the sign-in service would: tokens stored, state authenticated.
    void signIn(const QString& uid)
    {
        storage.setTokens(QStringLiteral("token-") + uid, QStringLiteral("refresh-") + uid);
        storage.setUser(user(uid).toStored());
        auth->setState(AuthState::authenticated(user(uid)));
    }

    AppModel& make()
    {
        historyStore = std::make_unique<HistoryStore>(*history, events);
        historyStore->applyAuthState(auth->state());
        model = std::make_unique<AppModel>(
            AppModel::Services{*auth, prefs, paths, *minutes, capture, clock, transcription, fileWork});
        model->setSettleInterval(0);
        // As the composition root does: the store's per-user clean-up first, then the model.
        QObject::connect(auth.get(), &AuthService::stateChanged, auth.get(), [this](const AuthState& state) {
            if (historyStore)
                historyStore->applyAuthState(state);
            if (model)
                model->applyAuthState(state);
        });
        return *model;
    }

    static QJsonObject meeting(const QString& id, const QString& title)
    {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("fileName"), title + QStringLiteral(".m4a")},
                           {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:30:00Z")}};
    }
};

// The quiet time (0 in the rig) has passed and the place it waited for is recorded.
[[nodiscard]] inline bool placeSettled(const AppModel& model)
{
    return QTest::qWaitFor([&] { return !model.placeSettling(); });
}
