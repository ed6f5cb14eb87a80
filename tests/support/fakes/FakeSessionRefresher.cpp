/*
 * Waits out the optional delay, then runs the hook before the result reaches the caller.
 */
#include "FakeSessionRefresher.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

QCoro::Task<bool> FakeSessionRefresher::renew()
{
    ++calls;
    if (delayMs > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        co_await timer;
    }
    if (onRefresh)
        onRefresh();
    co_return result;
}
