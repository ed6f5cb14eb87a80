#pragma once
#include "ui/ItemListLayout.h"

#include <QRect>

// Widgets in one row at their natural sizes: those aligned Qt::AlignRight at the trailing edge, the others from the
// leading edge. Short of room, the first widget takes a line of its own above the rest, then the next, and so on
// until the rest fit on one line; a line of trailing widgets only starts at the leading edge. A widget alone on a
// line too narrow for it is as wide as the line, and one whose height follows its width (a wrapping text) as high as
// it then needs. In a line the widgets are centred on its height, or at its top or bottom as their alignment says;
// those aligned Qt::AlignBaseline stand on one baseline, their font's ascent below their top. Hidden widgets take no
// room. What goes where follows from the widgets' sizes and the width alone, so every pass places them alike.
class StackingRow : public ItemListLayout {
public:
    StackingRow(qreal gap, qreal lineGap, QWidget* parent = nullptr);

    using QLayout::addWidget;
    void addWidget(QWidget* widget, Qt::Alignment alignment);
    // The place of the first shown widget that shares the last line at `width` (0: all of them on one line).
    int firstSharing(int width) const;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Each shown item's frame at `width`, from (0, 0); the height of all of them.
    QList<QRect> frames(int width, int* height) const;
    QList<QLayoutItem*> shown() const;

    int m_gap;
    int m_lineGap;
};
