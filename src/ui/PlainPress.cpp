#include "ui/PlainPress.h"

#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

namespace {

constexpr qreal kFocusRingWidth = 2.0; // keyboard-focus ring around press controls
constexpr int kFocusRingAlpha = 140;   // the ring is cobalt, partly see-through
constexpr qreal kFocusRingRadius = 6;  // corners of the ring around a control that names no radius of its own

class PlainPressAccessible : public QAccessibleWidget {
public:
    explicit PlainPressAccessible(PlainPress* press)
        : QAccessibleWidget(press, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QAccessible::Role role() const override { return static_cast<PlainPress*>(widget())->accessibleRole(); }
    QString text(QAccessible::Text type) const override
    {
        QString text = QAccessibleWidget::text(type);
        if (type == QAccessible::Name && text.isEmpty())
            text = shownText();
        return text;
    }
    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<PlainPress*>(widget())->click();
    }

private:
    // What the control shows: the texts of its visible labels in reading order, else its tooltip.
    QString shownText() const
    {
        QStringList parts;
        for (QWidget* child : widget()->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(widget()))
                continue;
            QAccessibleInterface* label = QAccessible::queryAccessibleInterface(child);
            if (!label || label->role() != QAccessible::StaticText)
                continue;
            const QString shown = label->text(QAccessible::Name).simplified();
            if (!shown.isEmpty() && !parts.contains(shown))
                parts.append(shown);
        }
        if (parts.isEmpty())
            return widget()->toolTip();
        return parts.join(QStringLiteral(", "));
    }
};

constexpr const char* kRoleProperty = "boardlynAccessibleRole";

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    if (auto* press = qobject_cast<PlainPress*>(object))
        return new PlainPressAccessible(press);
    const QVariant role = object->property(kRoleProperty);
    if (role.isValid() && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), role.value<QAccessible::Role>());
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

// Tells a move of the keyboard focus from a hand-over. Qt moves the focus on with the Tab reason when the focused
// widget is hidden (a page or a screen giving way to another), which is no keystroke of the user's; and a click
// anywhere means the user has the mouse in hand, so a ring shown until then goes. It also knows while a key is being
// handled, so the focus a key moves (Esc closing a sheet gives it back) is shown.
class FocusWatch final : public QObject {
public:
    static FocusWatch& instance()
    {
        static QPointer<FocusWatch> watch;
        if (!watch) {
            watch = new FocusWatch(qApp);
            qApp->installEventFilter(watch);
            connect(qApp, &QApplication::focusChanged, watch, [] { watch->m_outPending = false; });
        }
        return *watch;
    }
    // The focus coming in now was handed on from a widget that has just been hidden.
    bool handedOver() const { return m_handOver; }
    bool keysAtWork() const { return m_keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (watched->isWidgetType()) {
                m_outPending = true;
                m_outHidden = !static_cast<QWidget*>(watched)->isVisible();
            }
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                m_handOver = m_outPending && m_outHidden;
                m_outPending = false;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Until the event loop comes round again: what the key's handling moves, it moves now.
            if (!std::exchange(m_keys, true))
                QTimer::singleShot(0, this, [this] { m_keys = false; });
            break;
        case QEvent::MouseButtonPress:
            m_keys = false;
            if (auto* press = qobject_cast<PlainPress*>(QApplication::focusWidget()))
                press->hideFocusRing();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    bool m_outPending = false; // a focus-out whose focus-in has not come yet
    bool m_outHidden = false;
    bool m_handOver = false;
    bool m_keys = false; // a key event is being handled
};

} // namespace

PlainPress::PlainPress(QWidget* parent)
    : QWidget(parent)
{
    installAccessibleFactory();
    FocusWatch::instance();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    pointingHandOnHover(this);
}

bool PlainPress::showsFocus() const { return hasFocus() && m_keyboardFocus; }

bool PlainPress::keysAtWork()
{
    return FocusWatch::instance().keysAtWork();
}

void PlainPress::hideFocusRing()
{
    if (!std::exchange(m_keyboardFocus, false))
        return;
    update();
}

namespace {
QPointer<PlainPress>& pressed()
{
    static QPointer<PlainPress> press;
    return press;
}
} // namespace

void PlainPress::click()
{
    if (isEnabled())
        asPress([this] { emit clicked(); });
}

PlainPress* PlainPress::pressing()
{
    return pressed();
}

void PlainPress::asPress(const std::function<void()>& what)
{
    const QPointer<PlainPress> outer = std::exchange(pressed(), this);
    what();
    pressed() = outer;
}

void PlainPress::paintContent(QPainter&) {}

qreal PlainPress::focusRingRadius() const { return pt(kFocusRingRadius); }

void PlainPress::paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onDark) const
{
    if (!showsFocus())
        return;
    m_ringPainted = true;
    paintKitFocusRing(painter, rect, radius, onDark);
}

void paintKitFocusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onDark)
{
    painter.save();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = Palette::cobalt;
    ring.setAlpha(onDark ? 255 : kFocusRingAlpha);
    painter.setPen(QPen(ring, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kFocusRingWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    if (onDark) {
        const qreal inner = kFocusRingWidth + inset;
        painter.setPen(QPen(Palette::white, kFocusRingWidth));
        painter.drawRoundedRect(rect.adjusted(inner, inner, -inner, -inner), qMax<qreal>(0, radius - kFocusRingWidth),
                                qMax<qreal>(0, radius - kFocusRingWidth));
    }
    painter.restore();
}

void PlainPress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(contentOpacity());
    m_ringPainted = false;
    paintContent(painter);
    if (!m_ringPainted) {
        painter.resetTransform();
        painter.setClipping(false);
        paintFocusRing(painter, focusRingRect(), focusRingRadius());
    }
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
    keyboardFocusFrom(event->reason(), true);
    update();
    QWidget::focusInEvent(event);
}

void PlainPress::focusOutEvent(QFocusEvent* event)
{
    keyboardFocusFrom(event->reason(), false);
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
    if (!setIfChanged(m_pressed, pressed))
        return;
    applyChildOpacity();
    update();
    emit pressedChanged(pressed);
}

void PlainPress::setHovered(bool hovered)
{
    if (!setIfChanged(m_hovered, hovered))
        return;
    update();
    emit hoveredChanged(hovered);
}

void PlainPress::applyChildOpacity()
{
    // Child widgets paint themselves: each gets its own fade (an effect on this widget would skip opaque children).
    if (m_pressed) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->graphicsEffect())
                continue;
            auto* fade = new QGraphicsOpacityEffect(child);
            fade->setOpacity(kPressedOpacity);
            child->setGraphicsEffect(fade); // takes ownership
            m_childFades.append(fade);
        }
    } else {
        for (const QPointer<QGraphicsOpacityEffect>& fade : std::as_const(m_childFades)) {
            if (fade) {
                if (auto* child = qobject_cast<QWidget*>(fade->parent()); child && child->graphicsEffect() == fade)
                    child->setGraphicsEffect(nullptr); // deletes the effect
            }
        }
        m_childFades.clear();
    }
}

void PlainPress::keyboardFocusFrom(Qt::FocusReason reason, bool gained)
{
    // Window switches and pop-ups take focus away and give it back: they keep whatever focus showed before, unless a
    // key gave it back (Esc closing a menu).
    const FocusWatch& watch = FocusWatch::instance();
    const bool byKeys = gained && watch.keysAtWork();
    if (reason == Qt::ActiveWindowFocusReason || (reason == Qt::PopupFocusReason && !byKeys))
        return;
    m_keyboardFocus = gained
        && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
            || (reason != Qt::MouseFocusReason && byKeys))
        && !watch.handedOver();
}

void setWidgetRole(QWidget* widget, QAccessible::Role role)
{
    installAccessibleFactory();
    widget->setProperty(kRoleProperty, QVariant::fromValue(role));
}

void pointingHandOnHover(QWidget* widget)
{
    if (widget)
        widget->setCursor(Qt::PointingHandCursor);
}
