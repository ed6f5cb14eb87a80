#include "ui/RoundedBlock.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"

#include <QPainter>

RoundedBlock::RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent)
    : QWidget(parent), m_look{fill, border, radius, Corners::plain}, m_insetFill(true)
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
    if (m_look.corners == Corners::continuous) {
        if (m_look.border) {
            dsCardBackground(painter, edge, {m_look.fill, *m_look.border, radius});
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawPath(continuousRoundedRect(edge, radius));
        return;
    }
    painter.setPen(m_look.border ? QPen(*m_look.border, 1) : Qt::NoPen);
    painter.setBrush(m_look.fill);
    const bool inset = m_look.border || m_insetFill;
    painter.drawRoundedRect(inset ? edge.adjusted(0.5, 0.5, -0.5, -0.5) : edge, radius, radius);
}
