#pragma once
#include <QAccessible>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
#include <QList>
#include <QPointer>

// The press style shared by every plain button, row, chip and link: the whole frame is the hit area, the content is
// drawn at 75 % opacity while the mouse is held down on it, and the pointing hand shows while the pointer is over
// it. The base owns hover, pressed, disabled and keyboard-focus state; subclasses paint in paintContent() (the
// opacity is already applied) or hold child widgets, which are then made transparent to the mouse so a click
// anywhere in the frame counts and faded together while pressed.
//
// Keyboard: the control takes Tab focus, and a click's focus too, so the next Tab goes on from the control clicked;
// Space and Return/Enter activate it. clicked() fires on release inside the frame, never while disabled. The base
// draws the keyboard-focus ring over the content, around focusRingRect() with focusRingRadius() corners, so no control
// can go without one. The ring shows for focus the keys brought (Tab, a shortcut, a sheet closed by Esc giving it
// back), never for a click's.
//
// Readers: the control reports accessibleRole(); with no accessible name of its own it is named by the texts it
// shows (its child labels), else by its tooltip.
class PlainPress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
public:
    static constexpr qreal kPressedOpacity = 0.75; // content opacity while held down
    // Room a text-only control leaves inside its frame at the sides, so its keyboard-focus ring clears the text.
    static constexpr qreal kFocusRingRoom = 6;

    explicit PlainPress(QWidget* parent = nullptr);

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    // Focus that came from the keyboard, which is the only focus a press control shows.
    bool showsFocus() const;
    // A key press or release is being handled: focus moved now was moved by the keys.
    static bool keysAtWork();
    // The ring goes until focus comes from the keyboard again; the focus itself stays (a click, another page shown).
    void hideFocusRing();
    // The opacity the content is drawn at now.
    qreal contentOpacity() const { return m_pressed ? kPressedOpacity : 1.0; }

    // The role reported to accessibility tools (Button unless set; links and rows change it).
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role accessibleRole() const { return m_role; }

    // Presses the control as a click would (no-op while disabled).
    void click();
    // The press whose click is being handled, while it is (null otherwise): what a click opens knows what opened
    // it, also when the focus is elsewhere (a menu's entry chosen). `asPress` runs `what` as this control's press,
    // as a menu runs the entry chosen from it.
    static PlainPress* pressing();
    void asPress(const std::function<void()>& what);

signals:
    void clicked();
    void pressedChanged(bool pressed);
    void hoveredChanged(bool hovered);

protected:
    // Draws the control's own content; the painter is antialiased off and already at contentOpacity().
    virtual void paintContent(QPainter& painter);
    // Where the base draws the keyboard-focus ring: the whole frame with the kit's small radius unless the control's
    // shape says otherwise.
    virtual QRectF focusRingRect() const { return QRectF(rect()); }
    virtual qreal focusRingRadius() const;
    // Draws the ring around `rect` now, for a ring that follows a shape laid out while painting; the base then leaves
    // out its own for this paint. `onDark`: the ring lies over a dark fill (a navy button).
    void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onDark = false) const;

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
    mutable bool m_ringPainted = false; // paintContent drew the ring itself this paint
    QAccessible::Role m_role = QAccessible::Button;
    QList<QPointer<QGraphicsOpacityEffect>> m_childFades; // one per child widget while pressed
};

// The kit's keyboard-focus ring around `rect`, for painted rows that are not press controls (a list's current row).
// Over a dark fill (`onDark`) the cobalt ring, which would all but vanish on navy, has a white ring inside it.
void paintKitFocusRing(QPainter& painter, const QRectF& rect, qreal radius, bool onDark = false);

// The role a plain widget reports to accessibility tools, for widgets that are more than a panel (a menu laid over
// the page, a prompt that holds the focus); press controls set theirs with setAccessibleRole().
void setWidgetRole(QWidget* widget, QAccessible::Role role);

// Shows the pointing hand while the pointer is over `widget`; leaving restores whatever cursor showed before.
void pointingHandOnHover(QWidget* widget);
