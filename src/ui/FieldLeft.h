#pragma once
#include <QFocusEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Whether focus going from a field is the user moving on from it: Tab, Shift+Tab, a click or a shortcut elsewhere.
// The window losing focus, a menu or picker opening over the field, or the program moving focus (a form torn down)
// is not.
inline bool userLeftField(const QFocusEvent& event)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

// Runs `left` each time the user leaves `field` (Tab, a click elsewhere), for as long as the field lives: where a
// form says what is missing once the user has been there.
inline void followFieldLeft(QWidget* field, std::function<void()> left)
{
    struct Watch : QObject {
        std::function<void()> left;
        Watch(std::function<void()> run, QObject* parent) : QObject(parent), left(std::move(run)) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusOut && userLeftField(*static_cast<QFocusEvent*>(event)))
                left();
            return false;
        }
    };
    field->installEventFilter(new Watch(std::move(left), field));
}

// Runs `pressed` each time the user clicks `button` while it is disabled, for as long as it lives. A grey button
// takes neither the click nor the focus, so the field the user is in is never left: the form says then, at its
// fields, what the button waits for. It runs as the button is let go over it, as a click does: a tip shown at the
// press would go with the release.
inline void followGreyPress(QWidget* button, std::function<void()> pressed)
{
    struct Watch : QObject {
        std::function<void()> pressed;
        Watch(std::function<void()> run, QObject* parent) : QObject(parent), pressed(std::move(run)) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const auto* widget = static_cast<QWidget*>(watched);
            if (event->type() != QEvent::MouseButtonRelease || widget->isEnabled())
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                pressed();
            return false;
        }
    };
    button->installEventFilter(new Watch(std::move(pressed), button));
}
