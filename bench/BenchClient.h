#pragma once
// What the benches against the stand-in share: the stand-in on loopback and one client's session with it (memory
// secrets and preferences, tokens signed in, a refresher, a fixed clock), and the waits on the event loop.
#include "FakeClock.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "StandIn.h"
#include "net/TokenStorage.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <cstdio>
#include <cstdlib>
#include <optional>

// The stand-in started, its routes still to install, and a client signed in with `access` (and `refresh`). The clock
// stands at 15 January 2026, 09:30 UTC until a bench sets it. A stand-in that does not start ends the bench.
struct BenchClient {
    standin::StandIn server;
    QNetworkAccessManager network;
    MemorySecretStore secrets;
    MemoryPreferences prefs;
    TokenStorage tokens{secrets, prefs};
    FakeSessionRefresher refresher;
    FakeClock clock;

    explicit BenchClient(const QString& access = QStringLiteral("bench"),
                         const std::optional<QString>& refresh = QStringLiteral("bench-refresh"))
    {
        if (!server.start()) {
            std::fprintf(stderr, "the stand-in did not start\n");
            std::exit(2);
        }
        tokens.setTokens(access, refresh);
    }
};

namespace bench {

// Counts the widgets created while on (installed on the application, it sees every one).
struct WidgetCount : QObject {
    bool on = false;
    int created = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (on && event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++created;
        return false;
    }
};

// Runs the event loop until `ready()`; a stand-in that has not answered within `limitMs` ends the bench.
template<class Ready> void waitFor(Ready ready, qint64 limitMs = 20000)
{
    QElapsedTimer limit;
    limit.start();
    while (!ready() && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!ready()) {
        std::fprintf(stderr, "the stand-in did not answer\n");
        std::exit(2);
    }
}

// What a change costs on screen: the layout pass and the widgets dropped.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace bench
