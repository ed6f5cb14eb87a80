#pragma once
#include "net/SessionRefresher.h"

#include <functional>

// Answers `result` after `delayMs`, running `onRefresh` (e.g. storing a new token) first; counts calls.
class FakeSessionRefresher final : public SessionRefresher {
public:
    bool result = true;
    int delayMs = 0;
    std::function<void()> onRefresh;
    int calls = 0;

    // A sign-out or a switch of user, as the sign-in service would report it.
    void endSession() { beginNewSession(); }

protected:
    QCoro::Task<bool> renew() override;
};
