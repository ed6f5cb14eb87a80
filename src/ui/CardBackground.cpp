#include "ui/CardBackground.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {
// Continuous corners: each corner spans 1.5287 × radius of the edge and is drawn as three cubic pieces whose
// curvature grows smoothly from the straight edge. Coefficients are fractions of the radius from the corner.
constexpr qreal kCornerSpan = 1.52866483;
} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    const qreal half = std::min(r.width(), r.height()) / 2;
    radius = std::max<qreal>(0, radius);
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    if (radius * kCornerSpan > half) {
        // Too little room for the eased corner: the largest circular rounding, up to a capsule.
        const qreal c = std::min(radius, half);
        path.addRoundedRect(r, c, c);
        return path;
    }
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height(), c = radius;
    auto tl = [&](qreal dx, qreal dy) { return QPointF(x + dx * c, y + dy * c); };
    auto tr = [&](qreal dx, qreal dy) { return QPointF(x + w - dx * c, y + dy * c); };
    auto br = [&](qreal dx, qreal dy) { return QPointF(x + w - dx * c, y + h - dy * c); };
    auto bl = [&](qreal dx, qreal dy) { return QPointF(x + dx * c, y + h - dy * c); };

    path.moveTo(tl(kCornerSpan, 0));
    path.lineTo(tr(kCornerSpan, 0));
    path.cubicTo(tr(1.08849323, 0), tr(0.86840689, 0), tr(0.66993427, 0.06549600));
    path.cubicTo(tr(0.37282300, 0.18404652), tr(0.18404640, 0.37282340), tr(0.06549569, 0.66993493));
    path.cubicTo(tr(0, 0.86840701), tr(0, 1.08849299), tr(0, kCornerSpan));
    path.lineTo(br(0, kCornerSpan));
    path.cubicTo(br(0, 1.08849323), br(0, 0.86840689), br(0.06549600, 0.66993427));
    path.cubicTo(br(0.18404652, 0.37282300), br(0.37282340, 0.18404640), br(0.66993493, 0.06549569));
    path.cubicTo(br(0.86840701, 0), br(1.08849299, 0), br(kCornerSpan, 0));
    path.lineTo(bl(kCornerSpan, 0));
    path.cubicTo(bl(1.08849323, 0), bl(0.86840689, 0), bl(0.66993427, 0.06549600));
    path.cubicTo(bl(0.37282300, 0.18404652), bl(0.18404640, 0.37282340), bl(0.06549569, 0.66993493));
    path.cubicTo(bl(0, 0.86840701), bl(0, 1.08849299), bl(0, kCornerSpan));
    path.lineTo(tl(0, kCornerSpan));
    path.cubicTo(tl(0, 1.08849323), tl(0, 0.86840689), tl(0.06549600, 0.66993427));
    path.cubicTo(tl(0.18404652, 0.37282300), tl(0.37282340, 0.18404640), tl(0.66993493, 0.06549569));
    path.cubicTo(tl(0.86840701, 0), tl(1.08849299, 0), tl(kCornerSpan, 0));
    path.closeSubpath();
    return path;
}

void dsCardBackground(QPainter& painter, const QRectF& rect, const CardBackground& style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.fill);
    painter.drawPath(continuousRoundedRect(rect, style.radius));
    // The stroke's centre line runs half a line inside the edge, so all of it lies within the fill.
    const qreal inset = kHairline / 2;
    QPen pen(style.border, kHairline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), style.radius));
    painter.restore();
}

void dsPanelShadow(QWidget* panel, qreal inkAlpha, qreal blur, qreal drop)
{
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    QColor shade = Palette::ink;
    shade.setAlphaF(inkAlpha);
    shadow->setColor(shade);
    shadow->setBlurRadius(pt(blur));
    shadow->setOffset(0, pt(drop));
    panel->setGraphicsEffect(shadow);
}
