#include "ui/ColumnScroll.h"

#include "ui/PlainLabel.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
// Keeps the control inside `area` that the keyboard put the focus on (Tab, a sheet giving it back) in sight: placed
// once what moved the focus is laid out, and again when the page under it changes height (a record reloading after
// a save), until the focus moves or the user scrolls. One clicked is in sight already and stays under the mouse.
class FocusInSight : public QObject {
public:
    explicit FocusInSight(QScrollArea* area) : QObject(area), m_area(area)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
        connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_control = nullptr; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area->widget() && event->type() == QEvent::Resize && m_control)
            QTimer::singleShot(0, this, [this] { show(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(QWidget* now)
    {
        QWidget* page = m_area->widget();
        m_control = nullptr;
        if (!now || !page || now == page || !page->isAncestorOf(now) || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // A part of the page holding the focus for Tab to go on from (a sheet's opener gone) is no control to show:
        // brought into sight, a list taller than the view would jump to its middle.
        if (!(now->focusPolicy() & Qt::TabFocus))
            return;
        if (page != m_page) {
            if (m_page)
                m_page->removeEventFilter(this);
            m_page = page;
            page->installEventFilter(this);
        }
        m_control = now;
        QTimer::singleShot(0, this, [this] { show(); });
    }

    void show()
    {
        QWidget* page = m_area->widget();
        if (!m_control || !m_control->hasFocus() || !page || !page->isAncestorOf(m_control))
            return;
        if (QLayout* layout = page->layout())
            layout->activate();
        m_area->ensureWidgetVisible(m_control);
    }

    QScrollArea* m_area;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_control;
};
} // namespace

QWidget* columnScrollBody(QScrollArea* area, const QColor& background)
{
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new FocusInSight(area);
    auto* body = new QWidget;
    fillBackground(body, background);
    return body;
}
