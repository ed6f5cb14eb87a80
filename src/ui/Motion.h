#pragma once

// Animation durations and the one switch that turns animations off (tests, screenshots): with it off every
// transition jumps to its end state at once.
namespace Motion {
inline constexpr int kDialogFadeMs = 150; // dialog layer fade in and out (ease-out)
inline constexpr int kSwitchMs = 150;     // toggle knob slide

bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
} // namespace Motion
