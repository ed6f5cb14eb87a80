#pragma once
#include <QEasingCurve>

class QPixmap;
class QWidget;

// Animation durations and the one switch that turns animations off (tests, screenshots): with it off every
// transition jumps to its end state at once.
namespace Motion {
inline constexpr int kDialogFadeMs = 150; // dialog layer fade in and out (ease-out)
inline constexpr int kSwitchMs = 150;     // toggle knob slide
inline constexpr int kEditorFadeMs = 200; // the minutes editor window coming and going (ease-in-out)

bool animationsEnabled();
void setAnimationsEnabled(bool enabled);

// Cross-fades a change of `widget`: lays `before`, a grab of it taken before the change, over it and fades that
// away. Only the still picture fades, never live content (a web view does not take an opacity effect). Returns the
// picture, for the caller to keep its own top layers over it; null with animations off.
QWidget* fadeFrom(QWidget* widget, const QPixmap& before, int ms, const QEasingCurve& curve);
} // namespace Motion
