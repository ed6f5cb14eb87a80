#include "screens/ScreenSettle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {
QString& screenName()
{
    static QString name;
    return name;
}

QStringList& gaveUp()
{
    static QStringList waits;
    return waits;
}
} // namespace

void Screens::setScreen(const QString& name)
{
    screenName() = name;
}

QStringList Screens::takeGaveUp()
{
    return std::exchange(gaveUp(), {});
}

bool Screens::settle(const std::function<bool()>& ready, const char* what, std::chrono::milliseconds limit)
{
    // BOARDLYN_SCREENS_GIVE_UP=<what>: the waits for `what` give up at once, as if it never came, to see the tool
    // fail the screens that wait on it.
    const bool refused = qEnvironmentVariable("BOARDLYN_SCREENS_GIVE_UP") == QString::fromUtf8(what);
    QTimer deadline; // its time-out also wakes the last wait
    deadline.setSingleShot(true);
    deadline.start(limit);
    while (!refused && !ready() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const bool done = !refused && ready();
    if (!done) {
        const QString wait = screenName() + QStringLiteral(": ") + QString::fromUtf8(what);
        std::fprintf(stderr, "boardlyn-screens: %s did not arrive within %lld ms\n", qPrintable(wait),
                     static_cast<long long>(limit.count()));
        gaveUp().append(wait);
    }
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
