/*
 * Steps an angle on a timer and repaints a control at each step, and draws the ring which that
 * angle turns. A change of the busy flag and the control's show and hide events all lead to
 * follow(), which starts or stops the timer.
 */
#include "ui/BusySpin.h"

#include "platform/SetIfChanged.h"
#include "ui/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

BusySpin::BusySpin(QWidget* control, int ms, int degrees)
    : QObject(control)
    , m_control(control)
    , m_timer(new QTimer(this))
    , m_degrees(degrees)
{
    m_timer->setInterval(ms);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + m_degrees) % 360;
        m_control->update();
    });
    control->installEventFilter(this);
}

void BusySpin::setBusy(bool busy)
{
    if (!setIfChanged(m_busy, busy))
        return;
    // Each busy spell starts with the ring in the same place.
    m_angle = 0;
    follow();
}

bool BusySpin::isSpinning() const
{
    return m_timer->isActive();
}

void BusySpin::setInterval(int ms)
{
    m_timer->setInterval(ms);
}

bool BusySpin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        follow();
    return QObject::eventFilter(watched, event);
}

void BusySpin::follow()
{
    // The animation setting is read only here, so a change of it shows at the next busy change,
    // show or hide.
    const bool spin = m_busy && m_control->isVisible() && Motion::animationsEnabled();
    if (spin && !m_timer->isActive())
        m_timer->start();
    else if (!spin)
        m_timer->stop();
}

void paintBusyRing(QPainter& painter, const QRectF& box, int angle, const QColor& colour, qreal stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock; 90 - angle
    // therefore starts at the top and turns clockwise: angle 90 starts at 0, three o'clock.
    painter.drawArc(box, (90 - angle) * 16, 270 * 16);
    painter.restore();
}
