#include "screens/ScreenSettle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

bool Screens::settle(const std::function<bool()>& ready, const char* what, std::chrono::milliseconds limit)
{
    QTimer deadline; // its time-out also wakes the last wait
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (!ready() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const bool done = ready();
    if (!done)
        std::fprintf(stderr, "boardlyn-screens: %s did not arrive within %lld ms\n", what,
                     static_cast<long long>(limit.count()));
    idle();
    return done;
}

void Screens::idle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Bounded: a timer that is always due (a zero-interval one) would otherwise keep it busy for good.
    // Widgets let go with deleteLater() go too, as they would on the next turn of the application's own loop.
    const auto sendPosted = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int round = 0; round < 1000; ++round) {
        sendPosted();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
    sendPosted();
}
