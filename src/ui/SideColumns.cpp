/*
 * Lays out a main and a side item in one of two arrangements, chosen by the width alone.
 * heightForWidth() and setGeometry() make the same test and use the same column widths, so the
 * height asked for is the height filled; a change to one must be made in the other.
 */
#include "ui/SideColumns.h"

#include "ui/Fonts.h"

#include <algorithm>

namespace {
constexpr int kNoWidth = 800; // the width measured when none is proposed
} // namespace

SideColumns::SideColumns(qreal side, qreal gap, qreal minMain, QWidget* parent)
    : QLayout(parent)
    , m_side(side)
    , m_gap(gap)
    , m_minMain(minMain)
{
    setContentsMargins(0, 0, 0, 0);
}

SideColumns::~SideColumns()
{
    // The layout owns the items it still holds; one removed with takeAt() belongs to the caller.
    qDeleteAll(m_items);
}

void SideColumns::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* SideColumns::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int SideColumns::heightOf(QLayoutItem* item, int width)
{
    // An item whose height does not depend on its width gets its hinted height in either
    // arrangement.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int SideColumns::heightForWidth(int width) const
{
    if (m_items.size() != 2)
        return 0;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    if (sideBySide(width, m_side, m_gap, m_minMain))
        return std::max(heightOf(main, int(width - pt(m_gap) - pt(m_side))), heightOf(side, int(pt(m_side))));
    return heightOf(main, width) + int(pt(m_gap)) + heightOf(side, width);
}

QSize SideColumns::sizeHint() const
{
    if (m_items.size() != 2)
        return {0, 0};
    return {kNoWidth, heightForWidth(kNoWidth)};
}

QSize SideColumns::minimumSize() const
{
    // No lower bound, so the layout can be narrowed until the columns stack.
    return {0, 0};
}

void SideColumns::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (m_items.size() != 2)
        return;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    const int w = rect.width();
    if (sideBySide(w, m_side, m_gap, m_minMain)) {
        // The main column takes what is left: 800 wide with a gap of 24 and a side of 300, both in
        // pixels, leaves 476.
        const int mainWidth = int(w - pt(m_gap) - pt(m_side));
        main->setGeometry(QRect(rect.x(), rect.y(), mainWidth, heightOf(main, mainWidth)));
        side->setGeometry(
            QRect(rect.x() + w - int(pt(m_side)), rect.y(), int(pt(m_side)), heightOf(side, int(pt(m_side)))));
        return;
    }
    const int mainHeight = heightOf(main, w);
    main->setGeometry(QRect(rect.x(), rect.y(), w, mainHeight));
    side->setGeometry(QRect(rect.x(), rect.y() + mainHeight + int(pt(m_gap)), w, heightOf(side, w)));
}
