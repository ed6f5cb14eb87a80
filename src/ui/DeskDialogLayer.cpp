#include "ui/DeskDialogLayer.h"

#include "ui/FocusTrap.h"
#include "ui/Fonts.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <algorithm>

namespace {
// The layer holds the focus while a dialog is up: a reader meets it as the dialog it frames.
QAccessibleInterface* dialogLayerAccessible(const QString&, QObject* object)
{
    if (auto* layer = qobject_cast<DeskDialogLayer*>(object))
        return new QAccessibleWidget(layer, QAccessible::Dialog);
    return nullptr;
}

// The ease-out curve of the fade: cubic Bézier (0, 0), (0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
} // namespace

DeskDialogLayer::DeskDialogLayer(QWidget* host, DeskDialogs& dialogs)
    : QWidget(host)
    , m_dialogs(&dialogs)
    , m_host(host)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dialogLayerAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("DeskDialogLayer"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Dialog"));
    hide();
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    connect(m_dialogs, &DeskDialogs::contentChanged, this, &DeskDialogLayer::sync);
    connect(m_dialogs, &QObject::destroyed, this, &DeskDialogLayer::sync);
    connect(qApp, &QApplication::focusChanged, this, &DeskDialogLayer::onFocusChanged);
    sync();
}

DeskDialogLayer::~DeskDialogLayer()
{
    // The layer going with the focus moves it on: a layer half gone must not hear of that.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The presenter's dialog lives in this layer: close it so the presenter does not hold a dying widget.
    if (!m_dialogs)
        return;
    disconnect(m_dialogs, nullptr, this, nullptr);
    if (m_dialog && m_dialogs->content() == m_dialog)
        m_dialogs->close();
}

void DeskDialogLayer::setHost(QWidget* host)
{
    if (m_host)
        m_host->removeEventFilter(this);
    const bool shown = !isHidden();
    setParent(host);
    m_host = host;
    host->installEventFilter(this);
    setGeometry(host->rect());
    placeDialog();
    setVisible(shown);
    if (shown)
        raise();
}

bool DeskDialogLayer::isFading() const { return m_animation != nullptr; }

void DeskDialogLayer::sync()
{
    QWidget* next = m_dialogs ? m_dialogs->content() : nullptr;
    if (next == m_dialog)
        return;
    QWidget* previous = m_dialog;
    const bool wasShowing = previous && isVisible();
    if (previous && !next)
        restoreFocus(); // before anything hides: hiding the focused widget would hand focus to the page at random
    if (previous) {
        previous->removeEventFilter(this);
        if (!next && isVisible() && Motion::animationsEnabled()) {
            m_leaving = previous->grab();
            m_leavingAt = previous->pos();
        }
        previous->hide();
    }
    m_dialog = next;
    if (next) {
        m_leaving = QPixmap();
        next->setParent(this);
        next->installEventFilter(this);
        placeDialog();
        next->show();
        if (!wasShowing || m_closing) {
            if (!isVisible()) {
                setGeometry(m_host ? m_host->rect() : geometry());
                show();
            }
            raise();
            fadeTo(1.0);
        }
        takeFocus();
    } else {
        fadeTo(0.0);
    }
    update();
}

void DeskDialogLayer::placeDialog()
{
    if (!m_dialog)
        return;
    m_dialog->ensurePolished();
    if (QLayout* layout = m_dialog->layout())
        layout->activate();
    QSize size = m_dialog->sizeHint().expandedTo(m_dialog->minimumSize()).boundedTo(m_dialog->maximumSize());
    // sizeHint() counts a wrapping text (a long title) as one line: a dialog whose height follows its width gets
    // that height.
    if (m_dialog->hasHeightForWidth())
        size.setHeight(std::clamp(m_dialog->heightForWidth(size.width()), size.height(), m_dialog->maximumHeight()));
    // Never taller than the window less its margins: the dialog's body scrolls while its title and buttons stay in
    // view. Only a dialog that cannot shrink that far (no scrolling body) keeps the least it needs. The size is
    // worked out before resizing, so a body scrolled down stays where it is.
    const int room = height() - 2 * int(pt(kMargin));
    if (size.height() > room) {
        const int least = std::max(m_dialog->minimumSizeHint().height(), m_dialog->minimumHeight());
        size.setHeight(std::max(room, least));
    }
    const QRect before = m_dialog->geometry();
    m_dialog->resize(size);
    // Centred; what still does not fit overflows evenly.
    m_dialog->move((width() - size.width()) / 2, (height() - size.height()) / 2);
    // A shadow drawn outside the dialog (by its card, which may sit inside a holder) is not repainted by the dialog's
    // own move: clear the backdrop behind its old and new place.
    if (m_dialog->geometry() != before)
        update();
}

void DeskDialogLayer::fadeTo(qreal target)
{
    const bool closing = target < 1.0;
    m_closing = closing;
    if (!Motion::animationsEnabled()) {
        finishFade();
        return;
    }
    qreal from = closing ? 1.0 : 0.0;
    if (m_animation) {
        from = m_fade ? m_fade->opacity() : from;
        m_animation->stop();
        delete m_animation;
        m_animation = nullptr;
    }
    // Nothing to fade (a dialog replacing one that had only begun to leave): no effect at all. An opacity effect
    // at full opacity over a dialog with effects of its own paints it with a second painter on the same device.
    if (qFuzzyCompare(from, target)) {
        finishFade();
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(from);
    m_animation = new QPropertyAnimation(m_fade, "opacity", this);
    m_animation->setDuration(Motion::kDialogFadeMs);
    m_animation->setEasingCurve(easeOut());
    m_animation->setStartValue(from);
    m_animation->setEndValue(target);
    connect(m_animation, &QPropertyAnimation::finished, this, &DeskDialogLayer::finishFade);
    m_animation->start();
}

void DeskDialogLayer::finishFade()
{
    if (m_animation) {
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    if (m_fade) {
        setGraphicsEffect(nullptr); // an effect left on would slow every repaint of the dialog
        m_fade = nullptr;
    }
    if (m_closing) {
        m_closing = false;
        m_leaving = QPixmap();
        hide();
    }
}

void DeskDialogLayer::takeFocus()
{
    QWidget* focused = QApplication::focusWidget();
    // What asked for the dialog, when it was asked for (a dialog may open once a reply comes); else the control that
    // has the focus. A dialog replacing another, or asked for from inside it, keeps the first one's.
    const auto outside = [this](const QWidget* widget) {
        return widget && widget->window() == window() && widget != this && !isAncestorOf(widget);
    };
    QWidget* opener = m_dialogs ? m_dialogs->asker() : nullptr;
    if (!outside(opener))
        opener = outside(focused) ? focused : nullptr;
    if (opener) {
        m_focusBefore = opener;
        m_placesBefore.clear();
        for (QWidget* place = opener->parentWidget(); place && !place->isWindow(); place = place->parentWidget())
            m_placesBefore.append(place);
    }
    // A dialog that focuses a field of its own keeps it; otherwise the layer holds focus for Escape and Tab.
    if (!focused || !m_dialog || !m_dialog->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void DeskDialogLayer::restoreFocus()
{
    QWidget* focused = QApplication::focusWidget();
    const bool focusInLayer = !focused || focused == this || isAncestorOf(focused);
    const auto takes = [](const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); };
    // The control gone, the focus waits in the part of the page that held it, where Tab goes on from: never in
    // another part of the window the user was not in.
    QWidget* back = takes(m_focusBefore) ? m_focusBefore.data() : nullptr;
    for (qsizetype i = 0; !back && i < m_placesBefore.size(); ++i)
        back = takes(m_placesBefore.at(i)) ? m_placesBefore.at(i).data() : nullptr;
    if (focusInLayer && back)
        back->setFocus(Qt::OtherFocusReason);
    else if (focusInLayer && focused)
        focused->clearFocus();
    m_focusBefore = nullptr;
    m_placesBefore.clear();
}

bool DeskDialogLayer::focusNextPrevChild(bool next)
{
    if (!m_dialog)
        return QWidget::focusNextPrevChild(next);
    // Tab cycles through the dialog only; it never reaches the page underneath.
    if (FocusTrap::stops(m_dialog).isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        FocusTrap::cycle(m_dialog, next);
    return true;
}

void DeskDialogLayer::onFocusChanged(QWidget*, QWidget* now)
{
    // Focus moved behind the backdrop (a page setting focus on its own): bring it back into the dialog.
    if (!m_dialog || m_closing || !isVisible() || !now || now == this || isAncestorOf(now))
        return;
    if (!m_dialogs || m_dialogs->content() != m_dialog)
        return; // closing: focus is on its way back to the page
    if (now->window() != window())
        return; // another window (a menu, a file panel) is fine
    if (!m_focusBefore)
        m_focusBefore = now;
    setFocus(Qt::OtherFocusReason);
}

void DeskDialogLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor backdrop = Palette::ink;
    backdrop.setAlphaF(kBackdropOpacity);
    painter.fillRect(rect(), backdrop);
    if (m_closing && !m_leaving.isNull())
        painter.drawPixmap(m_leavingAt, m_leaving);
}

void DeskDialogLayer::mousePressEvent(QMouseEvent* event)
{
    // Presses the dialog's own widgets left unhandled bubble up here: only those outside its frame count.
    const QPoint at = event->position().toPoint();
    m_pressOnBackdrop = event->button() == Qt::LeftButton && !(m_dialog && m_dialog->geometry().contains(at));
    event->accept();
}

void DeskDialogLayer::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool onBackdrop = !(m_dialog && m_dialog->geometry().contains(at));
    const bool click = m_pressOnBackdrop && onBackdrop && event->button() == Qt::LeftButton;
    m_pressOnBackdrop = false;
    event->accept();
    if (click && m_dialog && !m_closing && m_dialogs)
        m_dialogs->close();
}

void DeskDialogLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_dialog && !m_closing && m_dialogs) {
        event->accept();
        m_dialogs->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DeskDialogLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Resize) {
            setGeometry(m_host->rect());
            placeDialog();
        } else if (event->type() == QEvent::ChildAdded && isVisible()) {
            // Stay on top of whatever the host adds later.
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    raise();
            });
        }
    } else if (watched == m_dialog && event->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, &DeskDialogLayer::placeDialog);
    }
    return QWidget::eventFilter(watched, event);
}
