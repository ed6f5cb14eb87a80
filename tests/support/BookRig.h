#pragma once
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"

#include <QNetworkAccessManager>
#include <memory>

// A company-book client wired to an in-process stand-in serving the book's routes, with its own preferences,
// secrets and events, signed in.
struct BookRig {
    standin::StandIn server;
    MemoryPreferences preferences;
    MemorySecretStore secrets;
    AppEvents events;
    FakeClock clock;
    FakeSessionRefresher refresher;
    QNetworkAccessManager network;
    TokenStorage tokens{secrets, preferences};
    OpenBook book{preferences, events};
    std::unique_ptr<PelmarAPI> api;

    BookRig()
    {
        standin::installBookRoutes(server);
        if (!server.start())
            qFatal("stand-in did not start");
        refresher.result = false;
        api = std::make_unique<PelmarAPI>(network, server.baseUrl(), tokens, clock, book, refresher);
        signIn();
    }

    void signIn() { tokens.setTokens(QStringLiteral("session-token")); }
    void signOut() { tokens.removeTokens(); }

    // Opens another user's book the way the companies list does.
    void openBook(const QString& ownerId)
    {
        book.save(PelmarOpenBook{ownerId, QStringLiteral("Owner ") + ownerId, std::nullopt, QStringLiteral("editor")});
    }
};
