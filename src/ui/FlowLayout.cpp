/*
 * Wraps items into rows, with the arithmetic kept in two static functions that know only sizes.
 * sizeFor measures and place yields frames; both break rows by the same rule, so a change to one
 * must be made in the other or the reported height stops matching the layout. idealSizes feeds
 * both from the items that are not empty.
 */
#include "ui/FlowLayout.h"

#include <QWidget>
#include <cmath>
#include <limits>

FlowLayout::FlowLayout(QWidget* parent, qreal spacing)
    : ItemListLayout(parent), m_spacing(spacing)
{
}

QSizeF FlowLayout::sizeFor(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    // No width means infinite room, so the row never breaks.
    const qreal available = width.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, rowsAbove = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& size : sizes) {
        // At x = 0 the row is still empty, so an item too wide for it stays there instead of
        // leaving a blank row. Widths 60, 50 and 40 with spacing 8 in 120: the second ends at 118
        // and fits, the third would end at 166 and wraps.
        if (x > 0 && x + size.width() > available) {
            rowsAbove += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        widest = std::max(widest, x + size.width());
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return {width.value_or(widest), rowsAbove + rowHeight};
}

QList<QRectF> FlowLayout::place(const QList<QSizeF>& sizes, const QRectF& bounds, qreal spacing, bool centred)
{
    QList<QRectF> frames;
    frames.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), rowHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            y += rowHeight + spacing;
            x = bounds.left();
            rowHeight = 0;
        }
        frames.append(QRectF(QPointF(x, y), size));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    if (centred) {
        // A row is the frames at one height; each moves by half the room left at its end.
        for (qsizetype first = 0; first < frames.size();) {
            qsizetype last = first;
            while (last + 1 < frames.size() && frames.at(last + 1).top() == frames.at(first).top())
                ++last;
            // Never negative, so a row running past the right edge keeps its left start.
            const qreal shift = std::max<qreal>(0, (bounds.right() - frames.at(last).right()) / 2);
            for (qsizetype i = first; i <= last; ++i)
                frames[i].translate(shift, 0);
            first = last + 1;
        }
    }
    return frames;
}

void FlowLayout::setFlowSpacing(qreal spacing)
{
    m_spacing = spacing;
    invalidate();
}

void FlowLayout::setCentred(bool centred)
{
    m_centred = centred;
    invalidate();
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

QList<QSizeF> FlowLayout::idealSizes(std::optional<int> width) const
{
    QList<QSizeF> sizes;
    sizes.reserve(items().size());
    for (QLayoutItem* item : items()) {
        if (item->isEmpty())
            continue;
        QSizeF size(item->sizeHint());
        // A wrapping text wider than the row takes a row of its own and the lines that width needs.
        if (width && size.width() > *width && item->hasHeightForWidth())
            size = QSizeF(*width, item->heightForWidth(*width));
        sizes.append(size);
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = std::max(0, width - m.left() - m.right());
    // Rounded up so that a fractional height is not cut off.
    return int(std::ceil(sizeFor(idealSizes(inner), inner, m_spacing).height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF size = sizeFor(idealSizes(), std::nullopt, m_spacing);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).grownBy(m);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRectF inner = QRectF(rect.marginsRemoved(contentsMargins()));
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty())
            shown.append(item);
    }
    // Frames are matched to items by index: idealSizes skips the same empty items as the loop
    // above, in the same order, and both must keep doing so.
    const QList<QRectF> frames = place(idealSizes(int(inner.width())), inner, m_spacing, m_centred);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(frames.at(i).toRect());
}
