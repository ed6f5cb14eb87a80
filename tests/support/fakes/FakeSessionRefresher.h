#pragma once
#include "net/SessionRefresher.h"

#include <functional>

// Answers `result` after `delayMs`, running `onRefresh` (e.g. storing a new token) first; counts calls.
class FakeSessionRefresher final : public SessionRefresher {
public:
    QCoro::Task<bool> refreshSession() override;

    bool result = true;
    int delayMs = 0;
    std::function<void()> onRefresh;
    int calls = 0;
};
