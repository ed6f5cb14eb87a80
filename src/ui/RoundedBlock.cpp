/*
 * Draws a rounded block through one static routine, which the widget calls with its own rectangle
 * and stored look and which other controls can call with theirs; the painter's state is put back
 * afterwards.
 */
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
    paint(painter, QRectF(rect()), m_look);
}

void RoundedBlock::paint(QPainter& painter, const QRectF& edge, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The edge is already in pixels, so only look.radius goes through pt(): an 80 by 24 capsule
    // gets a radius of 12.
    const qreal radius = look.capsule ? std::min(edge.width(), edge.height()) / 2 : pt(look.radius);
    // A 1-pixel pen centred half a pixel in covers just the outermost pixel; on the edge itself
    // half the stroke would fall outside.
    const QRectF inside = edge.adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.corners == Corners::continuous) {
        const QRectF outline = look.inset ? inside : edge;
        if (look.border) {
            dsCardBackground(painter, outline, {look.fill, *look.border, radius});
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.fill);
            painter.drawPath(continuousRoundedRect(outline, radius));
        }
    } else {
        painter.setPen(look.border ? QPen(*look.border, 1) : Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawRoundedRect(look.border || look.inset ? inside : edge, radius, radius);
    }
    painter.restore();
}
