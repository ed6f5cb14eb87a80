#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Stand-ins for the named system symbols some screens ask for ("doc.text", "calendar", "exclamationmark.circle"):
// line drawings on a 24 grid in the manner of the line icons. A name without a drawing gets a plain circle.
namespace SystemSymbol {
// Whether `name` has its own drawing.
bool isKnown(const QString& name);
// Draws the symbol centred in `box` as a glyph of `points` at `weight` would sit: its side is 1.2 × points.
void paint(QPainter& painter, const QString& name, const QRectF& box, qreal points, QFont::Weight weight,
           const QColor& color);
} // namespace SystemSymbol
