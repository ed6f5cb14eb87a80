#include "ui/FlowLayout.h"

#include <QWidget>
#include <cmath>
#include <limits>

FlowLayout::FlowLayout(QWidget* parent, qreal spacing)
    : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSizeF FlowLayout::sizeFor(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    const qreal available = width.value_or(std::numeric_limits<qreal>::infinity());
    qreal x = 0, rowsAbove = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& size : sizes) {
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

QList<QRectF> FlowLayout::place(const QList<QSizeF>& sizes, const QRectF& bounds, qreal spacing)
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
    return frames;
}

void FlowLayout::setFlowSpacing(qreal spacing)
{
    m_spacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

QList<QSizeF> FlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const qreal inner = std::max(0, width - m.left() - m.right());
    return int(std::ceil(sizeFor(idealSizes(), inner, m_spacing).height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF size = sizeFor(idealSizes(), std::nullopt, m_spacing);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).grownBy(m);
}

QSize FlowLayout::minimumSize() const
{
    // Rows wrap instead of forcing a width; the height follows heightForWidth.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRectF inner = QRectF(rect.marginsRemoved(contentsMargins()));
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    const QList<QRectF> frames = place(idealSizes(), inner, m_spacing);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(frames.at(i).toRect());
}
