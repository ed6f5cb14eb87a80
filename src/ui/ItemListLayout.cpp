/*
 * Keeps the layout's items in one list and marks the layout stale whenever that list changes.
 * Placing the items is left to subclasses, which read the list through items().
 */
#include "ui/ItemListLayout.h"

ItemListLayout::ItemListLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ItemListLayout::~ItemListLayout()
{
    // Items are deleted here because the layout owns them; one removed with takeAt belongs to its
    // caller instead.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ItemListLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int ItemListLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* ItemListLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index)
{
    // Null past the end is what stops the destructor's loop.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

bool ItemListLayout::hasHeightForWidth() const
{
    return true;
}

QSize ItemListLayout::minimumSize() const
{
    // Contents wrap or shrink instead of forcing a width; the height follows heightForWidth.
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}
