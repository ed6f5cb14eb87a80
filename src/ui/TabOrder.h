#pragma once
#include <QList>

class QLayout;
class QWidget;

// Whether Tab stops on `widget` where it lies in its window's focus chain: it takes Tab, or it hands its focus to a
// widget inside it that does (a field around its line edit takes no focus itself, yet Tab reaches it there).
bool takesTab(QWidget* widget);

// The controls of `widget`, itself among them, that Tab reaches, in the order the window's focus chain holds them.
// A control whose focus goes to a proxy inside it (a field around its line edit) stands for its insides.
QList<QWidget*> tabStops(QWidget* widget);

// The last control Tab reaches before what `layout` lays out: the last one in the items before it in the layouts
// that hold it, or a focusable widget they lay out, up to the window. Null when nothing before it takes the focus.
QWidget* tabStopBefore(const QLayout* layout);
// The last control Tab reaches before what `widget` holds: `widget` when it takes Tab, else as for a layout, from it.
QWidget* tabStopBefore(QWidget* widget);

// Puts `stops` in the Tab order one after the other, the first right after `before` (when there is one), and gives
// the last of them, or `before` when there are none.
QWidget* placeTabStops(QWidget* before, const QList<QWidget*>& stops);
