#include "ui/RowMenu.h"

#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PopupPlace.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
constexpr qreal kRowMenuDot = 2.6;            // ellipsis dot diameter
constexpr qreal kDotGap = 4.2;         // centre to centre
constexpr qreal kRowMenuPadding = 6;
constexpr qreal kEntryPadding = 10;
constexpr qreal kRowMenuRadius = 10;
constexpr qreal kArrowWidth = 20;      // the popover's arrow, base and height
constexpr qreal kArrowHeight = 9;

class MenuEntry : public PlainPress {
public:
    MenuEntry(const RowMenu::Item& item, const RowMenu::Style& style, QWidget* parent)
        : PlainPress(parent), m_label(item.label), m_danger(item.danger), m_icon(item.icon), m_style(style)
    {
        setFont(Fonts::figtree(m_style.entrySize, QFont::Medium));
        setAccessibleName(item.label);
        setAccessibleRole(QAccessible::MenuItem);
        setFixedHeight(int(pt(m_style.entryHeight)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        unsetCursor(); // entries keep the arrow
    }
    QSize sizeHint() const override
    {
        return QSize(int(QFontMetricsF(font()).horizontalAdvance(m_label) + 2 * pt(kEntryPadding) + iconRoom()) + 1,
                     int(pt(m_style.entryHeight)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        if (isHovered()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(continuousRoundedRect(rect(), pt(6)), Palette::fillSoft);
        }
        const QColor colour = m_danger ? Palette::danger : Palette::ink;
        if (m_icon) {
            const qreal side = pt(m_style.iconSize);
            painter.setRenderHint(QPainter::Antialiasing);
            paintDSIcon(painter, *m_icon, QPointF(pt(kEntryPadding), (height() - side) / 2), side, 2, colour);
        }
        painter.setPen(colour);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        const QRectF room = labelRoom();
        painter.drawText(QPointF(room.left(), (height() - metrics.height()) / 2 + metrics.ascent()),
                         metrics.elidedText(m_label, Qt::ElideRight, room.width()));
    }
    void enterEvent(QEnterEvent* event) override
    {
        PlainPress::enterEvent(event);
        unsetCursor();
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        PlainPress::leaveEvent(event);
        update();
    }

private:
    qreal iconRoom() const { return m_icon ? pt(m_style.iconSize) + pt(m_style.iconGap) : 0; }
    QRectF labelRoom() const
    {
        const qreal x = pt(kEntryPadding) + iconRoom();
        return QRectF(x, 0, std::max<qreal>(0, width() - x - pt(kEntryPadding)), height());
    }

    QString m_label;
    bool m_danger;
    std::optional<DSIconName> m_icon;
    RowMenu::Style m_style;
};

// Whether a compositing manager draws the desktop, so a see-through window shows what lies under it: always under
// Wayland; on X11 when a manager holds the screen's compositing selection; never offscreen.
bool compositorRuns()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static constexpr char kSelection[] = "_NET_WM_CM_S0";
    const xcb_intern_atom_cookie_t atomAsked = xcb_intern_atom(connection, 1, sizeof kSelection - 1, kSelection);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomAsked, nullptr), &std::free);
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const xcb_get_selection_owner_cookie_t ownerAsked = xcb_get_selection_owner(connection, atom->atom);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerAsked, nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

// The menu's window: a rounded panel with an arrow on top whose tip touches the middle of the button's bottom edge.
// Closes on a click outside (Qt's popup behaviour) and tells the menu.
class MenuPopup : public QWidget {
public:
    explicit MenuPopup(QWidget* anchor)
        : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        // A click on the menu's own button closes the menu without opening it again.
        setAttribute(Qt::WA_NoMouseReplay);
    }
    // Where the arrow's tip is, across the popup; kept clear of the rounded corners.
    void setArrowX(qreal x)
    {
        const qreal margin = pt(kRowMenuRadius) + pt(kArrowWidth) / 2;
        m_arrowX = std::clamp(x, margin, std::max(margin, width() - margin));
        clipToShape();
        update();
    }
    qreal arrowX() const { return m_arrowX; }
    // Opened above its button: the arrow is on the bottom edge.
    void setPointingDown(bool down)
    {
        m_down = down;
        clipToShape();
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        clipToShape();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border colour fills the outline, then white fills it again one hairline in: the arrow and the panel
        // share one border with no seam where they meet.
        painter.fillPath(outline(0), Palette::line);
        painter.fillPath(outline(kHairline), Palette::white);
    }

private:
    // The panel and its arrow, `in` pixels inside the window's edge.
    QPainterPath outline(qreal in) const
    {
        const qreal arrow = pt(kArrowHeight), half = pt(kArrowWidth) / 2;
        const QRectF panel = QRectF(rect()).adjusted(0, arrow, 0, 0);
        QPainterPath body = continuousRoundedRect(panel.adjusted(in, in, -in, -in), pt(kRowMenuRadius) - in);
        // The tip moves down by the hairline over the sine of the slope so both slanted sides move in by it.
        const qreal tip = in * std::hypot(half, arrow) / half;
        const qreal spread = (arrow + in - tip) * half / arrow;
        QPainterPath point;
        point.moveTo(m_arrowX - spread, arrow + in + 0.5);
        point.lineTo(m_arrowX, tip);
        point.lineTo(m_arrowX + spread, arrow + in + 0.5);
        point.closeSubpath();
        const QPainterPath shape = body.united(point);
        return m_down ? QTransform(1, 0, 0, -1, 0, height()).map(shape) : shape;
    }
    // Without a compositor a see-through window's clear pixels show black: the window keeps only its shape. The mask
    // has one bit per logical pixel, so under a compositor the antialiased edge is left whole.
    void clipToShape()
    {
        if (!size().isEmpty() && !compositorRuns())
            setMask(QRegion(outline(0).toFillPolygon().toPolygon(), Qt::WindingFill));
    }

    qreal m_arrowX = 0;
    bool m_down = false;
};
} // namespace

RowMenu::RowMenu(QList<Item> items, QWidget* parent)
    : PlainPress(parent), m_items(std::move(items))
{
    setToolTip(tr("More"));
    setAccessibleName(tr("More actions"));
    setAccessibleRole(QAccessible::ButtonMenu);
    setFixedSize(sizeHint());
    connect(this, &PlainPress::clicked, this, [this] { setOpen(!m_open); });
}

void RowMenu::setItems(QList<Item> items)
{
    m_source = nullptr;
    m_items = std::move(items);
}

void RowMenu::setItemSource(std::function<QList<Item>()> source)
{
    m_source = std::move(source);
    m_items.clear();
}

void RowMenu::setStyle(const Style& style)
{
    m_style = style;
    setFixedSize(sizeHint());
    update();
}

RowMenu::~RowMenu()
{
    if (m_popup)
        disconnect(m_popup, nullptr, this, nullptr);
}

QSize RowMenu::sizeHint() const
{
    return QSize(int(pt(m_style.side)), int(pt(m_style.side)));
}

void RowMenu::setOpen(bool open)
{
    if (!setIfChanged(m_open, open))
        return;
    if (open) {
        if (m_source)
            m_items = m_source();
        auto* popup = new MenuPopup(this);
        auto* column = new QVBoxLayout(popup);
        const int pad = int(pt(kRowMenuPadding));
        column->setContentsMargins(pad, pad + int(pt(kArrowHeight)), pad, pad);
        column->setSpacing(0);
        for (int i = 0; i < m_items.size(); ++i) {
            auto* entry = new MenuEntry(m_items.at(i), m_style, popup);
            connect(entry, &PlainPress::clicked, this, [this, i] { choose(i); });
            column->addWidget(entry);
        }
        popup->setMinimumWidth(int(pt(m_style.menuWidth)));
        popup->adjustSize();
        // Below the button and centred on it, its arrow on the button's bottom edge; above it, arrow down, where
        // there is no room below.
        const PopupPlace place = placePopup(this, popup->size(), true);
        if (place.above) {
            popup->setPointingDown(true);
            column->setContentsMargins(pad, pad, pad, pad + int(pt(kArrowHeight)));
        }
        const QPoint at = place.at;
        popup->move(at);
        popup->setArrowX(mapToGlobal(QPointF(width() / 2.0, 0)).x() - at.x());
        popup->installEventFilter(this);
        m_popup = popup;
        connect(popup, &QObject::destroyed, this, [this] {
            if (m_open) {
                m_open = false;
                update();
                emit openChanged(false);
            }
        });
        popup->show();
    } else if (m_popup) {
        m_popup->close();
    }
    update();
    emit openChanged(open);
}

void RowMenu::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copy first: closing the menu may delete the entry that called us, and the action may replace the items.
    const std::function<void()> action = m_items.at(index).action;
    setOpen(false);
    if (action)
        asPress(action); // a sheet it opens gives the focus back to this button
}

void RowMenu::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::muted);
    const QPointF centre = QRectF(rect()).center();
    const qreal d = pt(kRowMenuDot), gap = pt(kDotGap);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(centre.x(), centre.y() + i * gap), d / 2, d / 2);
    paintFocusRing(painter, rect(), pt(8));
}
