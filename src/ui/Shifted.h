#pragma once
#include <QPointF>

class QWidget;

// Shows `widget` at `offset` from the top-left of `slot` without changing any layout, also where that lies outside
// the slot (a widget drawn past its parent's edge would be cut off): the widget is hosted by the nearest ancestor of
// the slot with room for it, and follows the slot as it moves, resizes, shows, hides or changes parents. The slot
// keeps its laid-out size; the widget goes when the slot does.
void showShifted(QWidget* widget, QWidget* slot, QPointF offset);
