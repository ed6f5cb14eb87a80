/*
 * Catches a window's first paint with an application-wide event filter, then removes the filter
 * and queues a call that marks the frame drawn and emits drawn().
 */
#include "app/views/WindowFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

WindowFirstFrame* WindowFirstFrame::of(QWidget* window)
{
    window = window->window();
    if (auto* watch = window->findChild<WindowFirstFrame*>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new WindowFirstFrame(window);
}

WindowFirstFrame::WindowFirstFrame(QWidget* window) : QObject(window), m_window(window)
{
    // Any of the window's widgets may be the first to be painted.
    qApp->installEventFilter(this);
}

bool WindowFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_window) {
        m_painted = true;
        qApp->removeEventFilter(this);
        // A filter runs before the event reaches its widget, so the call is queued to run after
        // the paint has been handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_drawn = true;
                Q_EMIT drawn();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
