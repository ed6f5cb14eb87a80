/*
 * Stacks the mark, the spinner and the text between two equal stretches, which keep the group
 * centred vertically at any height. A timer owned by the view drives the spinner: each timeout
 * moves the arc's angle on and asks for a repaint.
 */
#include "app/views/LoadingView.h"

#include "ui/DSBrandMark.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qreal kRingStroke = 2;    // spinner ring and arc
constexpr int kArcDegrees = 90;     // length of the running arc
constexpr qreal kMarkGap = 24;      // brand mark to spinner
constexpr qreal kTextGap = 12;      // spinner to text
constexpr qreal kTextSize = 13;     // the line under the spinner

// A thin ring in the line colour with a short cobalt arc running round it.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        const int side = qRound(pt(LoadingView::kSpinnerSize));
        setFixedSize(side, side);
        setAccessibleName(QStringLiteral("Loading"));
    }
    void step()
    {
        // Twelve steps make a full turn, 12 * 80 = 960 ms at the view's interval; the remainder
        // keeps the angle below 360.
        m_angle = (m_angle + 30) % 360;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = pt(kRingStroke);
        // A pen is centred on its path, so half the stroke is taken off each side to keep the ring
        // from being clipped.
        const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        painter.setPen(QPen(Palette::line, stroke));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Palette::cobalt, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The minus
        // makes the arc run clockwise: at 90 it starts from -1440, six o'clock.
        painter.drawArc(ring, -m_angle * 16, kArcDegrees * 16);
    }

private:
    int m_angle = 0;
};
} // namespace

LoadingView::LoadingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoadingView"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* mark = new DSBrandMark(pt(kMarkSize), Palette::ink, this);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(qRound(pt(kMarkGap)));
    auto* spinner = new Spinner(this);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(qRound(pt(kTextGap)));
    auto* text = new KitText(QStringLiteral("Opening Boardlyn\u2026"), this);
    text->setTextFont(Fonts::figtree(kTextSize));
    text->setColor(Palette::muted);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_spin = new QTimer(this);
    m_spin->setInterval(kSpinnerStepMs);
    connect(m_spin, &QTimer::timeout, spinner, &Spinner::step);
    // Checked once, here: with animations off the timer never starts and isSpinning() stays false.
    if (Motion::animationsEnabled())
        m_spin->start();
}

bool LoadingView::isSpinning() const
{
    return m_spin->isActive();
}
