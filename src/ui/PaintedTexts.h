#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QRect>
#include <QString>

// A text a widget paints itself rather than through a label, and the room it is laid in. What a widget paints is read
// from its paint (tools/screens/PaintReading.h, by the layout walk and the view tests); a report tells them only what
// the paint cannot: that a text is meant to wrap, and so the height its lines need.
struct PaintedText {
    QRect rect; // the room the text is drawn in, in the widget's coordinates (an item view's: its viewport's)
    QString text; // the whole text
    QFont font;
    bool wraps = false;
    // Drawn elided on purpose when it does not fit, the whole text then reaching the user in a tooltip.
    bool elides = false;
};

// Implemented by a widget that paints a text that wraps.
class PaintedTexts {
public:
    virtual ~PaintedTexts() = default;
    // The texts as the widget paints them at its current size.
    virtual QList<PaintedText> paintedTexts() const = 0;
};

// Implemented by an item delegate whose rows paint a text that wraps.
class PaintedRows {
public:
    virtual ~PaintedRows() = default;
    // The texts of the row at `index` as painted in `itemRect` (the view's viewport coordinates).
    virtual QList<PaintedText> paintedTexts(const QModelIndex& index, const QRect& itemRect) const = 0;
};

// One-line texts stacked one under another, each as wide as `box` and its font's line high, the stack centred in
// `box`'s height: a date tile's day over its month.
inline QList<PaintedText> stackedTexts(const QList<QPair<QString, QFont>>& lines, const QRect& box)
{
    qreal total = 0;
    for (const auto& line : lines)
        total += QFontMetricsF(line.second).height();
    qreal top = box.top() + (box.height() - total) / 2;
    QList<PaintedText> texts;
    for (const auto& [text, font] : lines) {
        const qreal height = QFontMetricsF(font).height();
        texts.append({QRectF(box.left(), top, box.width(), height).toAlignedRect() & box, text, font});
        top += height;
    }
    return texts;
}
