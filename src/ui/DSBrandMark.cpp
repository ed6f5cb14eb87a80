#include "ui/DSBrandMark.h"

#include "ui/CardBackground.h"
#include "ui/Palette.h"

#include <QPainter>

namespace {
constexpr qreal kGrid = 160;        // side of the mark's design grid
constexpr qreal kCornerRadius = 32; // corner radius of the square, in grid units
constexpr qreal kDSBrandMarkBarHeight = 12;    // height of each bar, in grid units
struct Bar {
    qreal left, top, width;
};
// The four bars, top to bottom, each centred on the square's vertical mid-line.
constexpr Bar kBars[] = {{61.5, 38, 37}, {44.5, 62, 71}, {38.5, 86, 83}, {57, 110, 46}};
} // namespace

void paintDSBrandMark(QPainter& painter, const QPointF& topLeft, qreal size, const QColor& tint)
{
    const qreal u = size / kGrid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(continuousRoundedRect(QRectF(topLeft, QSizeF(size, size)), kCornerRadius * u));
    painter.setBrush(Palette::white);
    for (const Bar& bar : kBars) {
        const QRectF r(topLeft.x() + bar.left * u, topLeft.y() + bar.top * u, bar.width * u, kDSBrandMarkBarHeight * u);
        painter.drawPath(continuousRoundedRect(r, r.height() / 2));
    }
    painter.restore();
}

DSBrandMark::DSBrandMark(qreal size, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_tint(tint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void DSBrandMark::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QSize DSBrandMark::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void DSBrandMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDSBrandMark(painter, QPointF(0, 0), m_size, m_tint);
}
