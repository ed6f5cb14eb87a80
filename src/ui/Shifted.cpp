/*
 * Keeps a widget at a fixed offset from a slot by hosting it in whichever ancestor can show it
 * whole. The helper object is a child of the slot and so lives as long as the slot. It filters the
 * events of the slot and its ancestors up to the window: a move, resize, show or hide places the
 * widget again, and a parent change first rebuilds the watched chain.
 */
#include "ui/Shifted.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
class ShiftedPlacement : public QObject {
public:
    ShiftedPlacement(QWidget* widget, QWidget* slot, QPointF offset)
        : QObject(slot), m_widget(widget), m_slot(slot), m_offset(offset.toPoint())
    {
        watchAncestors();
        place();
    }
    ~ShiftedPlacement() override
    {
        // The slot is going: so does what it placed, wherever it is hosted now.
        if (m_widget && m_widget->parentWidget() != m_slot)
            delete m_widget.data();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchAncestors();
            place();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watchAncestors()
    {
        for (const QPointer<QWidget>& w : std::as_const(m_watched))
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
        for (QWidget* w = m_slot; w; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
            if (w->isWindow())
                break;
        }
    }

    void place()
    {
        if (!m_widget || !m_slot)
            return;
        // The nearest ancestor whose rectangle holds the shifted widget; the window when none does.
        QWidget* host = m_slot;
        // A 20 by 20 widget at offset (30, 30) does not fit a 40 by 40 slot. In a parent that
        // holds the slot at (10, 10) it lands at (40, 40), so that parent must be at least 60 by
        // 60 or the search goes on.
        while (true) {
            const QRect at(m_slot->mapTo(host, QPoint(0, 0)) + m_offset, m_widget->size());
            if (host->rect().contains(at) || host->isWindow() || !host->parentWidget())
                break;
            host = host->parentWidget();
        }
        // setParent() hides the widget and resets its position, so it runs only when the host
        // changes, and before the move and setVisible() below.
        if (m_widget->parentWidget() != host)
            m_widget->setParent(host);
        m_widget->move(m_slot->mapTo(host, QPoint(0, 0)) + m_offset);
        m_widget->raise();
        m_widget->setVisible(m_slot->isVisibleTo(host) || host == m_slot);
    }

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_slot;
    QPoint m_offset;
    QList<QPointer<QWidget>> m_watched;
};
} // namespace

void showShifted(QWidget* widget, QWidget* slot, QPointF offset)
{
    if (widget && slot)
        new ShiftedPlacement(widget, slot, offset);
}
