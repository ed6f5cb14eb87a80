/*
 * Keeps one process-wide animation switch and fades a still picture out over a widget that has
 * already changed beneath it.
 */
#include "ui/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QWidget>
#include <QtGlobal>
#include <atomic>

namespace {
// Only the variable's presence counts, so even an empty value starts with animations off;
// setAnimationsEnabled can change it later.
std::atomic<bool> enabled{!qEnvironmentVariableIsSet("BOARDLYN_NO_ANIMATIONS")};
}

bool Motion::animationsEnabled() { return enabled.load(std::memory_order_relaxed); }
void Motion::setAnimationsEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }

QWidget* Motion::fadeFrom(QWidget* widget, const QPixmap& before, int ms, const QEasingCurve& curve)
{
    if (!animationsEnabled() || before.isNull())
        return nullptr;
    auto* picture = new QLabel(widget);
    // Clicks pass through to the live widget during the fade.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(before);
    picture->setGeometry(widget->rect());
    auto* fade = new QGraphicsOpacityEffect(picture);
    fade->setOpacity(1);
    picture->setGraphicsEffect(fade);
    picture->show();
    picture->raise();
    auto* animation = new QPropertyAnimation(fade, "opacity", picture);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // Deleting the picture takes its effect and animation with it, so the returned pointer is good
    // only until the fade ends or the widget goes.
    QObject::connect(animation, &QPropertyAnimation::finished, picture, &QObject::deleteLater);
    animation->start();
    return picture;
}
