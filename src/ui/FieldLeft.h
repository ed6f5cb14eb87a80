#pragma once
#include <QFocusEvent>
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
