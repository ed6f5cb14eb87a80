/*
 * Places two items in a row, or the second under the first when the row is too narrow. The order
 * of adding decides the roles: item 0 is the lead, item 1 the trail. Both heightForWidth and
 * setGeometry ask sideBySide, so the height a parent reserves for a width matches the arrangement
 * later placed in it. With any other number of items the sizes are empty and nothing is placed.
 */
#include "ui/LeadTrailLayout.h"

#include <QWidget>
#include <algorithm>

LeadTrailLayout::LeadTrailLayout(QWidget* lead, QWidget* trail, qreal leastLead, qreal gap, bool centreTrail,
                                 QWidget* parent)
    : QLayout(parent), m_leastLead(int(leastLead)), m_gap(int(gap)), m_centre(centreTrail)
{
    // The size sums below leave margins out, so they must stay zero.
    setContentsMargins(0, 0, 0, 0);
    addWidget(lead);
    addWidget(trail);
}

LeadTrailLayout::~LeadTrailLayout()
{
    // The layout owns its items, as QLayout asks of a subclass; the widgets belong to their parent
    // widget.
    qDeleteAll(m_items);
}

void LeadTrailLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* LeadTrailLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void LeadTrailLayout::setLeastLead(qreal leastLead)
{
    // Compared after truncation, so going from 200.2 to 200.9 costs no new layout pass.
    if (int(leastLead) == m_leastLead)
        return;
    m_leastLead = int(leastLead);
    invalidate();
}

bool LeadTrailLayout::sideBySide(int width) const
{
    // With a least lead of 200, a gap of 12 and a trail 90 wide, 302 pixels still make a row and
    // 301 stack.
    return m_items.size() == 2 && width >= m_leastLead + m_gap + m_items.at(1)->sizeHint().width();
}

int LeadTrailLayout::heightOf(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

QSize LeadTrailLayout::underSize(QLayoutItem* trail, int width)
{
    // A trail whose height follows its width (a row of buttons that flows) is no wider than the row under the lead.
    const QSize natural = trail->sizeHint();
    if (!trail->hasHeightForWidth() || natural.width() <= width)
        return natural;
    return {width, trail->heightForWidth(width)};
}

int LeadTrailLayout::heightForWidth(int width) const
{
    if (m_items.size() != 2)
        return 0;
    const QSize trail = m_items.at(1)->sizeHint();
    if (sideBySide(width))
        return std::max(heightOf(m_items.at(0), width - trail.width() - m_gap), trail.height());
    return heightOf(m_items.at(0), width) + m_gap + underSize(m_items.at(1), width).height();
}

QSize LeadTrailLayout::sizeHint() const
{
    if (m_items.size() != 2)
        return {};
    const QSize lead = m_items.at(0)->sizeHint();
    const QSize trail = m_items.at(1)->sizeHint();
    return {lead.width() + m_gap + trail.width(), std::max(lead.height(), trail.height())};
}

QSize LeadTrailLayout::minimumSize() const
{
    if (m_items.size() != 2)
        return {};
    QLayoutItem* trail = m_items.at(1);
    // The larger of the two widths, not their sum, as the pair can always stack. The height stays
    // 0 because it depends on the width; heightForWidth gives it.
    const int trailLeast = trail->hasHeightForWidth() ? trail->minimumSize().width() : trail->sizeHint().width();
    return {std::max(m_items.at(0)->minimumSize().width(), trailLeast), 0};
}

void LeadTrailLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (m_items.size() != 2)
        return;
    QLayoutItem* lead = m_items.at(0);
    QLayoutItem* trail = m_items.at(1);
    const QSize natural = trail->sizeHint();
    if (sideBySide(rect.width())) {
        const int leadWidth = rect.width() - natural.width() - m_gap;
        const int leadHeight = heightOf(lead, leadWidth);
        const int height = std::max(leadHeight, natural.height());
        const int leadTop = m_centre ? (height - leadHeight) / 2 : 0;
        const int trailTop = m_centre ? (height - natural.height()) / 2 : 0;
        lead->setGeometry(QRect(rect.x(), rect.y() + leadTop, leadWidth, leadHeight));
        // QRect::right() is x + width - 1, hence the + 1: in a row from 0, 400 wide, a trail of 90
        // starts at 310 and ends flush with the edge.
        trail->setGeometry(QRect(rect.right() + 1 - natural.width(), rect.y() + trailTop, natural.width(),
                                 natural.height()));
        return;
    }
    const int leadHeight = heightOf(lead, rect.width());
    lead->setGeometry(QRect(rect.x(), rect.y(), rect.width(), leadHeight));
    trail->setGeometry(QRect(QPoint(rect.x(), rect.y() + leadHeight + m_gap), underSize(trail, rect.width())));
}
