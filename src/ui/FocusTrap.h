#pragma once
#include <QList>

class QWidget;

// Keeping the keyboard inside one part of a window (a dialog, a window laid over the whole page): Tab and Shift+Tab
// go round that part's own controls and never reach what lies hidden behind it.
namespace FocusTrap {
// The widgets of `root` that Tab stops at, in the focus chain's order: visible, enabled and taking Tab focus;
// `root` itself first when it takes Tab focus.
QList<QWidget*> stops(QWidget* root);
// Moves the focus to the next (or previous) stop of `root`, round from the last to the first; with no stop, `root`
// holds the focus.
void cycle(QWidget* root, bool next);
} // namespace FocusTrap
