/*
 * Builds the board's chips, chevron and empty state, and lays out two columns that stack when the
 * width runs short. Qt asks SideColumns for a height through heightForWidth and then places the
 * items through setGeometry. Both pick the arrangement with sideBySide and measure with heightOf,
 * so a change to the sums in one must be made in the other, or items overlap or spill out of the
 * space reserved.
 */
#include "book/views/BoardViewKit.h"

#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/TextChip.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kEmptyTitleGap = 6;   // side empty: title to sentence
constexpr qreal kEmptyActionsGap = 12;
constexpr qreal kEmptyActionSpacing = 8;
constexpr int kNoWidth = 800;         // the width measured when none is proposed
} // namespace

namespace {
TextChip::Look statusChipLook(bool on)
{
    return on ? TextChip::Look{Palette::status::good, Palette::status::goodFill}
              : TextChip::Look{Palette::muted, Palette::fillSoft};
}
} // namespace

TextChip* statusChip(const QString& text, bool on, QWidget* parent)
{
    return new TextChip(text, statusChipLook(on), parent);
}

void setStatusChip(TextChip* chip, const QString& text, bool on)
{
    chip->set(text, statusChipLook(on));
}

DSIcon* boardRowChevron(QWidget* parent)
{
    auto* icon = new DSIcon(DSIconName::chevronRight, 16, 2, parent);
    icon->setColor(Palette::placeholder);
    return icon;
}

SideEmpty::SideEmpty(const QString& title, const QString& text, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(kitLine(title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    column->addSpacing(int(pt(kEmptyTitleGap)));
    column->addWidget(kitWrapped(text, Fonts::figtree(13.5), Palette::muted, 0, this));
    if (!actions.isEmpty()) {
        column->addSpacing(int(pt(kEmptyActionsGap)));
        auto* holder = new QWidget(this);
        auto* flow = new FlowLayout(holder, kEmptyActionSpacing);
        for (QWidget* action : actions)
            flow->addWidget(action);
        column->addWidget(holder);
    }
}

SideColumns::SideColumns(qreal side, qreal gap, qreal minMain, QWidget* parent)
    : QLayout(parent), m_side(side), m_gap(gap), m_minMain(minMain)
{
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass. Items already handed out by takeAt have left the list,
// so they are not deleted here.
SideColumns::~SideColumns()
{
    qDeleteAll(m_items);
}

void SideColumns::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* SideColumns::takeAt(int index)
{
    // Qt's convention for emptying a layout is to call takeAt(0) until it gives null. The caller
    // owns an item it has taken.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int SideColumns::heightOf(QLayoutItem* item, int width)
{
    // Wrapped text grows taller as it narrows, so its height must be asked for at the width it
    // will really get.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int SideColumns::heightForWidth(int width) const
{
    if (m_items.size() != 2)
        return 0;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    // The taller column decides: heights of 300 and 420 give 420. Stacked with a gap of 20 they
    // would give 740.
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
    // No minimum, so the parent can shrink this layout far enough for the columns to stack.
    return {0, 0};
}

void SideColumns::setGeometry(const QRect& rect)
{
    // Records the rectangle that geometry() reports, so it runs even when nothing is placed.
    QLayout::setGeometry(rect);
    if (m_items.size() != 2)
        return;
    QLayoutItem* main = m_items.at(0);
    QLayoutItem* side = m_items.at(1);
    const int w = rect.width();
    if (sideBySide(w, m_side, m_gap, m_minMain)) {
        const int mainWidth = int(w - pt(m_gap) - pt(m_side));
        main->setGeometry(QRect(rect.x(), rect.y(), mainWidth, heightOf(main, mainWidth)));
        // Placed from the right edge, so rounding falls into the gap: at width 800, a gap of 10.5
        // and a side of 200.5 give a main width of 589 and a side starting at 600.
        side->setGeometry(QRect(rect.x() + w - int(pt(m_side)), rect.y(), int(pt(m_side)), heightOf(side, int(pt(m_side)))));
        return;
    }
    const int mainHeight = heightOf(main, w);
    main->setGeometry(QRect(rect.x(), rect.y(), w, mainHeight));
    side->setGeometry(QRect(rect.x(), rect.y() + mainHeight + int(pt(m_gap)), w, heightOf(side, w)));
}
