#pragma once
#include <QObject>

class QPainter;
class QTimer;
class QWidget;

// The turn of the busy ring a press control draws in place of its symbol: while the control is busy, on screen and
// animations are on it steps `degrees` every `ms` and repaints the control; otherwise it stands still.
class BusySpin : public QObject {
    Q_OBJECT
public:
    BusySpin(QWidget* control, int ms, int degrees);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool isSpinning() const;
    int angle() const { return m_angle; }
    // Tests shorten the step.
    void setInterval(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* m_control;
    QTimer* m_timer;
    int m_degrees;
    bool m_busy = false;
    int m_angle = 0;
};

// Three quarters of a ring inside `box`, turned by `angle` degrees: the busy ring of the kit's presses.
void paintBusyRing(QPainter& painter, const QRectF& box, int angle, const QColor& colour, qreal stroke);
