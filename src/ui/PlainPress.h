#pragma once
#include <QAccessible>
#include <QWidget>

class QGraphicsOpacityEffect;
#include <QList>
#include <QPointer>

// The press style shared by every plain button, row, chip and link: the whole frame is the hit area, the content is
// drawn at 75 % opacity while the mouse is held down on it, and the pointing hand shows while the pointer is over
// it. The base owns hover, pressed, disabled and keyboard-focus state; subclasses paint in paintContent() (the
// opacity is already applied) or hold child widgets, which are then made transparent to the mouse so a click
// anywhere in the frame counts and faded together while pressed.
//
// Keyboard: the control takes Tab focus; Space and Return/Enter activate it. clicked() fires on release inside the
// frame, never while disabled.
class PlainPress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
public:
    static constexpr qreal kPressedOpacity = 0.75; // content opacity while held down

    explicit PlainPress(QWidget* parent = nullptr);

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    // Focus that came from the keyboard, which is the only focus a press control shows.
    bool showsFocus() const;
    // The opacity the content is drawn at now.
    qreal contentOpacity() const { return m_pressed ? kPressedOpacity : 1.0; }

    // The role reported to accessibility tools (Button unless set; links and rows change it).
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role accessibleRole() const { return m_role; }

    // Presses the control as a click would (no-op while disabled).
    void click();

signals:
    void clicked();
    void pressedChanged(bool pressed);
    void hoveredChanged(bool hovered);

protected:
    // Draws the control's own content; the painter is antialiased off and already at contentOpacity().
    virtual void paintContent(QPainter& painter);
    // Draws the keyboard-focus ring around `rect`; subclasses call it from paintContent where the ring fits.
    void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void applyChildOpacity();
    void keyboardFocusFrom(Qt::FocusReason reason, bool gained);

    bool m_pressed = false;
    bool m_hovered = false;
    bool m_mouseDown = false;
    bool m_keyDown = false;
    bool m_keyboardFocus = false;
    QAccessible::Role m_role = QAccessible::Button;
    QList<QPointer<QGraphicsOpacityEffect>> m_childFades; // one per child widget while pressed
};

// Shows the pointing hand while the pointer is over `widget`; leaving restores whatever cursor showed before.
void pointingHandOnHover(QWidget* widget);
