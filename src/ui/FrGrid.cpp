/*
 * Lays one row of cells out from a single width calculation. heightForWidth and setGeometry both
 * go through columnWidths and then cellSize, so the height asked for matches the cells as placed.
 * Nothing is cached: each pass computes the widths anew from the columns, the gap and the width
 * given.
 */
#include "ui/FrGrid.h"

#include <QWidget>
#include <cmath>

FrGrid::FrGrid(QList<Col> columns, qreal gap, QWidget* parent)
    : ItemListLayout(parent), m_columns(std::move(columns)), m_gap(gap)
{
}

QList<qreal> FrGrid::columnWidths(const QList<Col>& columns, qreal width, qreal gap)
{
    QList<qreal> widths;
    if (columns.isEmpty())
        return widths;
    qreal fixed = 0, weights = 0;
    for (const Col& col : columns) {
        if (col.kind == Col::Kind::Px)
            fixed += col.value;
        else
            weights += col.value;
    }
    // For a width of 420, a gap of 10 and columns px 100, fr 1, fr 2, the rest is 420 - (20 + 100)
    // = 300, giving widths of 100, 100 and 200.
    qreal rest = width - (gap * qreal(columns.size() - 1) + fixed);
    // When the fixed columns and gaps do not fit, shares fall to 0 and the fixed columns keep
    // their widths, running past the edge.
    if (!(rest >= 0)) // also catches NaN
        rest = 0;
    widths.reserve(columns.size());
    for (const Col& col : columns) {
        if (col.kind == Col::Kind::Px)
            widths.append(col.value);
        else
            widths.append(weights > 0 ? col.value * rest / weights : 0);
    }
    return widths;
}

Qt::Orientations FrGrid::expandingDirections() const
{
    return Qt::Horizontal;
}

QSize FrGrid::cellSize(QLayoutItem* item, qreal columnWidth)
{
    const QSize hint = item->sizeHint();
    // Rounded down so that a filling cell stays inside its column: 133.33 gives 133.
    const int column = int(std::floor(columnWidth));
    int w = hint.width();
    // An expanding item fills the column and others are capped at it, but a widget of fixed width
    // keeps its hint even when that is wider.
    if (item->expandingDirections() & Qt::Horizontal)
        w = column;
    else if (QWidget* widget = item->widget(); !widget || widget->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed)
        w = std::min(w, column);
    w = std::max(w, 0);
    // Measured last, as wrapped content's height depends on the width settled above.
    const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : hint.height();
    return {w, h};
}

int FrGrid::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QList<qreal> widths = columnWidths(m_columns, width - m.left() - m.right(), m_gap);
    int tallest = 0;
    for (qsizetype i = 0; i < std::min(widths.size(), items().size()); ++i)
        tallest = std::max(tallest, cellSize(items().at(i), widths.at(i)).height());
    return tallest + m.top() + m.bottom();
}

QSize FrGrid::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = int(idealWidth) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

void FrGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRectF inner = QRectF(rect.marginsRemoved(contentsMargins()));
    const QList<qreal> widths = columnWidths(m_columns, inner.width(), m_gap);
    qreal x = inner.left();
    const qreal middle = inner.center().y();
    for (qsizetype i = 0; i < items().size(); ++i) {
        QLayoutItem* item = items().at(i);
        if (i >= widths.size()) {
            // No column for it: keep it out of sight rather than stacked over the last cell.
            item->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
            continue;
        }
        const QSize size = cellSize(item, widths.at(i));
        item->setGeometry(QRect(int(std::round(x)), int(std::round(middle - size.height() / 2.0)), size.width(),
                                size.height()));
        // x stays unrounded so that rounding errors do not add up: columns of 133.33 with a gap of
        // 10 start at 0, 143 and 287.
        x += widths.at(i) + m_gap;
    }
}
