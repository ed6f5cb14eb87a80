#pragma once
#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// A rounded rectangle with continuous (squircle) corners: the curvature eases into the straight edges instead of
// meeting them at a circle's tangent. Radii larger than the rectangle allows become a capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// The card background: a rounded fill with a 1-point border stroked wholly inside the fill's outline, so the border
// never makes the card larger.
struct CardBackground {
    QColor fill;
    QColor border;
    qreal radius = 12;
};
inline constexpr qreal kHairline = 1.0; // border width of cards, fields and dividers, in points
void dsCardBackground(QPainter& painter, const QRectF& rect, const CardBackground& style);

// One row's slice of a card made of list rows: rounded (`radius` points) at the first and last row, its face in
// `face`, sides in `line`, and a `fill` rule above every row but the first.
void dsCardSlice(QPainter& painter, const QRectF& column, qreal radius, bool first, bool last, const QColor& face);

class QWidget;
// A drop shadow sized in design points. Qt blurs device pixels, so the blur radius follows the device pixel ratio it
// is drawn at: the fade keeps its width at every display scale and after a move to another screen.
class KitShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    KitShadow(const QColor& color, qreal blur, qreal drop, QObject* parent = nullptr);
    qreal designBlur() const { return m_blur; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_blur;
};

// Gives a floating panel (dialog, sheet) its soft ink shadow; sizes are design points.
void dsPanelShadow(QWidget* panel, qreal inkAlpha, qreal blur, qreal drop);
