#include "ui/RoundedBlock.h"

#include "ui/Fonts.h"

#include <QPainter>

RoundedBlock::RoundedBlock(QColor fill, std::optional<QColor> border, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
}

void RoundedBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_border ? QPen(*m_border, 1) : Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(m_radius), pt(m_radius));
}
