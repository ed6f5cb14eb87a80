#pragma once
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace Screens {

// One run of text as a widget's own paint drew it: what was drawn, where, and the clip it was drawn under, all in the
// widget's coordinates.
struct DrawnText {
    QString text;
    QFont font;
    QRectF extent; // from the start of the first glyph to the advance of the last, ascent to descent
    qreal baseline = 0;
    qreal capHeight = 0;
    QRectF clip; // the painter's clip in force, or null when none
};

// A shape the paint drew beside its texts (an icon, a chevron, a fill), by its bounding rect.
struct DrawnShape {
    QRectF rect;
    bool image = false;
};

struct DrawnPaint {
    QList<DrawnText> texts;
    QList<DrawnShape> shapes;
};

// Sends `widget` one paint event of its whole rect into a recorder, its children left out, and returns what it drew.
DrawnPaint readPaint(QWidget* widget);

} // namespace Screens
