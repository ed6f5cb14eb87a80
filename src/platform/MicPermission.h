#pragma once
#include <QCoro/QCoroTask>

// Whether the app may record from the microphone. Answers once the user (or the desktop) has decided.
class MicPermission {
public:
    virtual ~MicPermission() = default;
    virtual QCoro::Task<bool> request() = 0;
};

// The Linux desktop has no per-app record prompt: access is granted, and a missing device shows when the
// microphone starts.
class DesktopMicPermission final : public MicPermission {
public:
    QCoro::Task<bool> request() override { co_return true; }
};
