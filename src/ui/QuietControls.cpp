/*
 * Draws a ring with a quarter arc that a timer turns while the widget is shown. Showing starts the
 * timer and hiding stops it, so a hidden spinner causes no repaints.
 */
#include "ui/QuietControls.h"

#include "ui/Fonts.h"
#include "ui/Motion.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kQuietControlsStepMs = 80;      // one 30° step of the arc
constexpr int kQuietControlsArcDegrees = 90;
} // namespace

QuietSpinner::QuietSpinner(qreal side, QColor track, QColor arc, QWidget* parent)
    : QuietSpinner(side, AdaptiveColor{track, track}, AdaptiveColor{arc, arc}, parent)
{
}

QuietSpinner::QuietSpinner(qreal side, AdaptiveColor track, AdaptiveColor arc, QWidget* parent)
    : QWidget(parent)
    , m_track(track)
    , m_arc(arc)
    , m_timer(new QTimer(this))
{
    setFixedSize(int(pt(side)), int(pt(side)));
    setAccessibleName(QStringLiteral("Loading"));
    m_timer->setInterval(kQuietControlsStepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in about 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void QuietSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (Motion::animationsEnabled())
        m_timer->start();
}

void QuietSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void QuietSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = pt(2);
    // A pen is centred on its path, so the ring is drawn in by half the stroke to stay within the
    // widget.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(m_track.resolve(this), stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(m_arc.resolve(this), stroke, Qt::SolidLine, Qt::RoundCap));
    // drawArc() counts in sixteenths of a degree, counter-clockwise; the minus makes the arc run
    // clockwise. At 30° it starts at -480 and spans 1440.
    painter.drawArc(ring, -m_angle * 16, kQuietControlsArcDegrees * 16);
}
