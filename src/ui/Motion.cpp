#include "ui/Motion.h"

#include <QtGlobal>
#include <atomic>

namespace {
std::atomic<bool> enabled{!qEnvironmentVariableIsSet("BOARDLYN_NO_ANIMATIONS")};
}

bool Motion::animationsEnabled() { return enabled.load(std::memory_order_relaxed); }
void Motion::setAnimationsEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }
