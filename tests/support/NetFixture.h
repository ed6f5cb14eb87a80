#pragma once
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "net/TokenStorage.h"
#include "net/APIClient.h"
#include "net/MinutesAPI.h"
#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "net/SessionRefresher.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

#include <QNetworkAccessManager>
#include <QTest>

// Three clients wired to an in-process stand-in, a signed-in token store and an open-book store of their own.
struct NetFixture {
    standin::StandIn server;
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    // Members are built in declaration order, so the stores passed in here must stand above it.
    TokenStorage tokens{secrets, prefs};
    FakeClock clock;
    AppEvents events;
    OpenBook book{prefs, events};
    FakeSessionRefresher refresher;
    // Held by pointer because baseUrl() is read only after start() has succeeded; declared last,
    // so the clients are destroyed before everything they were built on.
    std::unique_ptr<PelmarAPI> pelmar;
    std::unique_ptr<APIClient> general;
    std::unique_ptr<MinutesAPI> minutes;

    NetFixture()
    {
        if (!server.start())
            qFatal("stand-in did not start");
        refresher.result = false;
        tokens.setTokens(QStringLiteral("tok-1"), QStringLiteral("refresh-1"));
        pelmar = std::make_unique<PelmarAPI>(network, server.baseUrl(), tokens, clock, book, refresher);
        general = std::make_unique<APIClient>(network, server.baseUrl(), tokens, clock, refresher);
        minutes = std::make_unique<MinutesAPI>(network, server.baseUrl(), tokens, refresher);
    }

    void openBook(const QString& ownerId, const QString& role = QStringLiteral("editor"))
    {
        // Both values go in unescaped, so they must hold no quotes or backslashes.
        prefs.setValue(OpenBook::preferenceKey,
                       QStringLiteral(R"({"ownerId":"%1","ownerName":"Owner","role":"%2"})").arg(ownerId, role).toUtf8());
    }
};

// A reply record for the tests.
struct Thing {
    QString id;
    std::optional<QString> companyId;
    BOARDLYN_JSON_FIELDS(Thing, id, companyId)
};
