#pragma once

class QColor;
class QScrollArea;
class QWidget;

// Makes `area` a frameless column that scrolls only up and down, its body as wide as the view and no Tab stop of its
// own (the keys scroll it from the controls inside). Returns a new body filled in `background` for the caller to lay
// out and hand to `area->setWidget`. A control inside that takes the focus from the keyboard is scrolled into sight.
QWidget* columnScrollBody(QScrollArea* area, const QColor& background);
