#include "ui/PlainPress.h"

#include "ui/Palette.h"

#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kFocusRingWidth = 2.0; // keyboard-focus ring around press controls
constexpr int kFocusRingAlpha = 140;   // the ring is cobalt, partly see-through

class PlainPressAccessible : public QAccessibleWidget {
public:
    explicit PlainPressAccessible(PlainPress* press)
        : QAccessibleWidget(press, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QAccessible::Role role() const override { return static_cast<PlainPress*>(widget())->accessibleRole(); }
    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<PlainPress*>(widget())->click();
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    if (auto* press = qobject_cast<PlainPress*>(object))
        return new PlainPressAccessible(press);
    return nullptr;
}

bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

PlainPress::PlainPress(QWidget* parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    pointingHandOnHover(this);
}

bool PlainPress::showsFocus() const { return hasFocus() && m_keyboardFocus; }

void PlainPress::click()
{
    if (isEnabled())
        emit clicked();
}

void PlainPress::paintContent(QPainter&) {}

void PlainPress::paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius) const
{
    if (!showsFocus())
        return;
    painter.save();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = Palette::cobalt;
    ring.setAlpha(kFocusRingAlpha);
    painter.setPen(QPen(ring, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kFocusRingWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void PlainPress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With child widgets the whole widget fades through the effect; painting again at 0.75 would fade twice.
    painter.setOpacity(m_childFade ? 1.0 : contentOpacity());
    paintContent(painter);
}

void PlainPress::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_mouseDown = true;
    setPressed(true);
    event->accept();
}

void PlainPress::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseDown)
        setPressed(rect().contains(event->position().toPoint()));
    event->accept();
}

void PlainPress::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown) {
        event->ignore();
        return;
    }
    m_mouseDown = false;
    const bool inside = rect().contains(event->position().toPoint());
    setPressed(false);
    event->accept();
    if (inside)
        click();
}

void PlainPress::keyPressEvent(QKeyEvent* event)
{
    if (isActivationKey(event->key()) && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            m_keyDown = true;
            setPressed(true);
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlainPress::keyReleaseEvent(QKeyEvent* event)
{
    if (isActivationKey(event->key()) && m_keyDown && !event->isAutoRepeat()) {
        m_keyDown = false;
        setPressed(false);
        event->accept();
        click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void PlainPress::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void PlainPress::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void PlainPress::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void PlainPress::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    if (m_keyDown) {
        m_keyDown = false;
        setPressed(false);
    }
    update();
    QWidget::focusOutEvent(event);
}

void PlainPress::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_mouseDown = m_keyDown = false;
            setPressed(false);
            unsetCursor();
        } else {
            pointingHandOnHover(this);
        }
        update();
    }
    QWidget::changeEvent(event);
}

void PlainPress::childEvent(QChildEvent* event)
{
    // A press control's children are its label: clicks between them belong to the control.
    if ((event->added() || event->polished()) && event->child()->isWidgetType())
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget::childEvent(event);
}

void PlainPress::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    applyChildOpacity();
    update();
    emit pressedChanged(pressed);
}

void PlainPress::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
    emit hoveredChanged(hovered);
}

void PlainPress::applyChildOpacity()
{
    const bool hasChildWidgets = !findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    if (m_pressed && hasChildWidgets) {
        if (!m_childFade) {
            m_childFade = new QGraphicsOpacityEffect(this);
            m_childFade->setOpacity(kPressedOpacity);
            setGraphicsEffect(m_childFade); // takes ownership
        }
    } else if (m_childFade) {
        setGraphicsEffect(nullptr); // deletes the effect
        m_childFade = nullptr;
    }
}

void pointingHandOnHover(QWidget* widget)
{
    if (widget)
        widget->setCursor(Qt::PointingHandCursor);
}
