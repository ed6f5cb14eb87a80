#include "ui/CardBackground.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {
// Continuous corners: each corner spans 1.5287 × radius of the edge and is drawn as three cubic pieces whose
// curvature grows smoothly from the straight edge. Coefficients are fractions of the radius from the corner.
constexpr qreal kCornerSpan = 1.52866483;
// One corner as it is entered along an edge: (along, across) pairs, three controls-and-end triples. "Along" runs
// from the corner back down the edge just left, "across" towards the edge that comes next.
constexpr qreal kCornerCurve[3][3][2] = {
    {{1.08849323, 0}, {0.86840689, 0}, {0.66993427, 0.06549600}},
    {{0.37282300, 0.18404652}, {0.18404640, 0.37282340}, {0.06549569, 0.66993493}},
    {{0, 0.86840701}, {0, 1.08849299}, {0, kCornerSpan}},
};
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
    // Clockwise from the top edge: each corner's point, the direction back along the edge that reaches it and the
    // direction across to the next edge.
    struct Corner {
        QPointF at, along, across;
    };
    const Corner corners[] = {
        {r.topRight(), {-1, 0}, {0, 1}},
        {r.bottomRight(), {0, -1}, {-1, 0}},
        {r.bottomLeft(), {1, 0}, {0, -1}},
        {r.topLeft(), {0, 1}, {1, 0}},
    };
    auto point = [radius](const Corner& corner, const qreal (&p)[2]) {
        return corner.at + radius * (p[0] * corner.along + p[1] * corner.across);
    };
    const Corner& last = corners[3];
    path.moveTo(last.at + radius * kCornerSpan * last.across);
    for (const Corner& corner : corners) {
        path.lineTo(corner.at + radius * kCornerSpan * corner.along);
        for (const auto& piece : kCornerCurve)
            path.cubicTo(point(corner, piece[0]), point(corner, piece[1]), point(corner, piece[2]));
    }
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

KitShadow::KitShadow(const QColor& color, qreal blur, qreal drop, QObject* parent)
    : QGraphicsDropShadowEffect(parent), m_blur(pt(blur))
{
    setColor(color);
    setBlurRadius(m_blur);
    setOffset(0, pt(drop));
}

void KitShadow::draw(QPainter* painter)
{
    // Set only when the ratio changes (a first paint on a scaled screen, a move to another one).
    const qreal device = m_blur * painter->device()->devicePixelRatioF();
    if (!qFuzzyCompare(blurRadius(), device))
        setBlurRadius(device);
    QGraphicsDropShadowEffect::draw(painter);
}

void dsPanelShadow(QWidget* panel, qreal inkAlpha, qreal blur, qreal drop)
{
    QColor shade = Palette::ink;
    shade.setAlphaF(inkAlpha);
    panel->setGraphicsEffect(new KitShadow(shade, blur, drop, panel));
}

void dsCardSlice(QPainter& p, const QRectF& col, qreal radius, bool first, bool last, const QColor& face)
{
    const qreal r = pt(radius);
    const QRectF box = col.adjusted(0.5, first ? 0.5 : 0, -0.5, last ? -0.5 : 0);
    QPainterPath card;
    card.moveTo(box.left(), box.top() + (first ? r : 0));
    if (first) {
        card.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        card.lineTo(box.right() - r, box.top());
        card.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    } else {
        card.lineTo(box.right(), box.top());
    }
    if (last) {
        card.lineTo(box.right(), box.bottom() - r);
        card.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        card.lineTo(box.left() + r, box.bottom());
        card.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    } else {
        card.lineTo(box.right(), box.bottom());
        card.lineTo(box.left(), box.bottom());
    }
    card.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(card);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::line, 1));
    QPainterPath outline;
    if (first) {
        outline = card;
    } else {
        outline.moveTo(box.left(), box.top());
        if (last) {
            outline.lineTo(box.left(), box.bottom() - r);
            outline.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
            outline.lineTo(box.right() - r, box.bottom());
            outline.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270, 90);
            outline.lineTo(box.right(), box.top());
        } else {
            outline.lineTo(box.left(), box.bottom());
            outline.moveTo(box.right(), box.top());
            outline.lineTo(box.right(), box.bottom());
        }
    }
    p.drawPath(outline);
    if (!first) {
        p.setPen(QPen(Palette::fill, 1));
        p.drawLine(QPointF(box.left() + 1, box.top() + 0.5), QPointF(box.right() - 1, box.top() + 0.5));
    }
}
