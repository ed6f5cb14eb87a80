#include "net/SessionRefresher.h"

#include "auth/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

SessionRefresher::~SessionRefresher() = default;

namespace {

class NoSessionRefresher final : public SessionRefresher {
public:
    QCoro::Task<bool> refreshSession() override { co_return false; }
};

SessionRefresher* g_shared = nullptr;

// One renewal in flight per refresher; late callers wait for its finished() signal.
class Flight : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool result = false;
Q_SIGNALS:
    void finished(bool result);
};

QHash<SessionRefresher*, QPointer<Flight>>& flights()
{
    static QHash<SessionRefresher*, QPointer<Flight>> map;
    return map;
}

} // namespace

SessionRefresher& SessionRefresher::shared()
{
    static NoSessionRefresher none;
    return g_shared ? *g_shared : none;
}

void SessionRefresher::setShared(SessionRefresher* refresher)
{
    g_shared = refresher;
}

QCoro::Task<bool> renewRejectedSession(SessionRefresher& refresher, TokenStorage& tokens,
                                       std::optional<QString> sentToken)
{
    const std::optional<QString> current = tokens.token();
    if (current && current != sentToken)
        co_return true; // renewed by someone else since this request left

    if (QPointer<Flight> running = flights().value(&refresher)) {
        const bool shared = co_await qCoro(running.data(), &Flight::finished);
        co_return shared;
    }

    auto* flight = new Flight;
    flights().insert(&refresher, flight);
    bool result = false;
    try {
        result = co_await refresher.refreshSession();
    } catch (...) {
        qCWarning(lcNet) << "session renewal threw; treated as not renewed";
        result = false;
    }
    flights().remove(&refresher);
    Q_EMIT flight->finished(result);
    flight->deleteLater();
    co_return result;
}

QCoro::Task<bool> FakeSessionRefresher::refreshSession()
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

#include "SessionRefresher.moc"
