#include "ui/RowMenu.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr qreal kDot = 2.6;            // ellipsis dot diameter
constexpr qreal kDotGap = 4.2;         // centre to centre
constexpr qreal kMenuPadding = 6;
constexpr qreal kEntryPadding = 10;
constexpr qreal kMenuRadius = 10;
constexpr qreal kEntrySize = 13.5;

class MenuEntry : public PlainPress {
public:
    MenuEntry(const RowMenu::Item& item, QWidget* parent)
        : PlainPress(parent), m_label(item.label), m_danger(item.danger)
    {
        setFont(Fonts::figtree(kEntrySize, QFont::Medium));
        setAccessibleName(item.label);
        setAccessibleRole(QAccessible::MenuItem);
        setFixedHeight(int(pt(RowMenu::kEntryHeight)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        unsetCursor(); // entries keep the arrow
    }
    QSize sizeHint() const override
    {
        return QSize(int(QFontMetricsF(font()).horizontalAdvance(m_label) + 2 * pt(kEntryPadding)) + 1,
                     int(pt(RowMenu::kEntryHeight)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        if (isHovered()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(continuousRoundedRect(rect(), pt(6)), Palette::fillSoft);
        }
        painter.setPen(m_danger ? Palette::danger : Palette::ink);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        painter.drawText(QPointF(pt(kEntryPadding), (height() - metrics.height()) / 2 + metrics.ascent()),
                         metrics.elidedText(m_label, Qt::ElideRight, width() - 2 * pt(kEntryPadding)));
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
    QString m_label;
    bool m_danger;
};

// The menu's window: closes on a click outside (Qt's popup behaviour) and tells the menu.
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

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(kMenuRadius)});
    }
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
    m_items = std::move(items);
}

QSize RowMenu::sizeHint() const
{
    return QSize(int(pt(kSide)), int(pt(kSide)));
}

void RowMenu::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    if (open) {
        auto* popup = new MenuPopup(this);
        auto* column = new QVBoxLayout(popup);
        const int pad = int(pt(kMenuPadding));
        column->setContentsMargins(pad, pad, pad, pad);
        column->setSpacing(0);
        for (int i = 0; i < m_items.size(); ++i) {
            auto* entry = new MenuEntry(m_items.at(i), popup);
            connect(entry, &PlainPress::clicked, this, [this, i] { choose(i); });
            column->addWidget(entry);
        }
        popup->setMinimumWidth(int(pt(kMenuMinWidth)));
        popup->adjustSize();
        // Below the button, right edges aligned, kept on screen.
        QPoint at = mapToGlobal(QPoint(width() - popup->width(), height()));
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
        }
        popup->move(at);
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
        action();
}

void RowMenu::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::muted);
    const QPointF centre = QRectF(rect()).center();
    const qreal d = pt(kDot), gap = pt(kDotGap);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(centre.x(), centre.y() + i * gap), d / 2, d / 2);
    paintFocusRing(painter, rect(), pt(8));
}
