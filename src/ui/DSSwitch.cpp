/*
 * Draws two on/off controls. DSSwitch keeps its value apart from the knob's position, a number
 * from 0 to 1 from which paintContent() derives both the knob's place and the track's colour. A
 * click runs toggle(), which flips the value, slides the knob and emits, while setOn() makes the
 * knob jump. DSCheck holds only a flag and paints one of two looks.
 */
#include "ui/DSSwitch.h"

#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kKnobShadowAlpha = 38;  // black at 15 % under the knob
constexpr qreal kKnobShadowDrop = 1;  // knob shadow offset down
constexpr qreal kCheckIcon = 14;      // tick inside a DSCheck
constexpr qreal kCheckStroke = 2.5;

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}
} // namespace

DSSwitch::DSSwitch(bool on, QWidget* parent)
    : PlainPress(parent), m_on(on), m_position(on ? 1 : 0)
{
    setAccessibleRole(QAccessible::CheckBox);
    setFixedSize(sizeHint());
    connect(this, &PlainPress::clicked, this, &DSSwitch::toggle);
}

void DSSwitch::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QSize DSSwitch::sizeHint() const
{
    return QSize(int(pt(kTrack.width())), int(pt(kTrack.height())));
}

// With the value already held this returns early, and a slide in progress runs on to its end.
void DSSwitch::setOn(bool on)
{
    if (!setIfChanged(m_on, on))
        return;
    moveKnob(false);
}

void DSSwitch::toggle()
{
    // Flipped first, because moveKnob() takes its target from m_on and slots of toggled() may read
    // isOn().
    m_on = !m_on;
    moveKnob(true);
    emit toggled(m_on);
}

void DSSwitch::moveKnob(bool animated)
{
    const qreal target = m_on ? 1 : 0;
    // A slide still running would overwrite the position set below at its next step.
    if (m_slide)
        m_slide->stop();
    if (!animated || !Motion::animationsEnabled()) {
        m_position = target;
        update();
        return;
    }
    // Made at the first animated move and then reused; as a child of the switch it is deleted with
    // it.
    if (!m_slide) {
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(Motion::kSwitchMs);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_position = value.toReal();
            update();
        });
    }
    // Starts from where the knob is now, so a click at 0.4 on the way to 1 turns it back from 0.4
    // without a jump.
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(target);
    m_slide->start();
}

void DSSwitch::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, pt(kTrack.width()), pt(kTrack.height()));
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(Palette::lineStrong, m_tint.isValid() ? m_tint : Palette::cobalt, m_position));
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = pt(kKnobInset), knob = pt(kKnob);
    // In unscaled numbers the knob travels 42 - 20 - 2 × 3 = 16, from x = 3 to x = 19, which
    // leaves the same inset of 3 at both ends.
    const qreal x = inset + (track.width() - knob - 2 * inset) * m_position;
    const QRectF knobRect(x, (track.height() - knob) / 2, knob, knob);
    painter.setBrush(QColor(0, 0, 0, kKnobShadowAlpha));
    // Drawn before the knob and half a unit larger on each side, so only a rim shows around it.
    painter.drawEllipse(knobRect.translated(0, pt(kKnobShadowDrop)).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Palette::white);
    painter.drawEllipse(knobRect);
    paintFocusRing(painter, track, radius);
}

DSCheck::DSCheck(bool on, QWidget* parent)
    : QWidget(parent), m_on(on)
{
    setFixedSize(sizeHint());
    // Clicks pass through to the widget beneath, which lets the caller's row receive them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DSCheck::setOn(bool on)
{
    if (!setIfChanged(m_on, on))
        return;
    update();
}

QSize DSCheck::sizeHint() const
{
    return QSize(int(pt(kSide)), int(pt(kSide)));
}

void DSCheck::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, pt(kSide), pt(kSide));
    if (m_on) {
        painter.fillPath(continuousRoundedRect(box, pt(kRadius)), Palette::ink);
        // Centres the tick: unscaled, (22 - 14) / 2 = 4 is left on each side.
        const qreal icon = pt(kCheckIcon);
        paintDSIcon(painter, DSIconName::check, QPointF((box.width() - icon) / 2, (box.height() - icon) / 2), icon,
                    kCheckStroke, Palette::white);
    } else {
        dsCardBackground(painter, box, {Palette::white, Palette::disabled, pt(kRadius)});
    }
}
