#include "ui/RoundedBlock.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"

#include <QPainter>

RoundedBlock::RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent)
    : QWidget(parent), m_look{fill, border, radius, Corners::plain, true}
{
}

RoundedBlock::RoundedBlock(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
}

void RoundedBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = pt(m_look.radius);
    const QRectF edge(rect());
    const QRectF inside = edge.adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look.corners == Corners::continuous) {
        const QRectF outline = m_look.inset ? inside : edge;
        if (m_look.border) {
            dsCardBackground(painter, outline, {m_look.fill, *m_look.border, radius});
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawPath(continuousRoundedRect(outline, radius));
        return;
    }
    painter.setPen(m_look.border ? QPen(*m_look.border, 1) : Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(m_look.border || m_look.inset ? inside : edge, radius, radius);
}
