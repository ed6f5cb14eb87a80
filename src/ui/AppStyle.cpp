/*
 * Draws and measures scroll bars, non-editable combo boxes, menus and tabs, and hands whatever it
 * doesn't handle to the wrapped style through QProxyStyle. The overrides keep no state of their
 * own: sizes come from constants and the rest from the style option passed in. For scroll bars,
 * scrollHandle feeds subControlRect, and drawComplexControl asks subControlRect in turn, so the
 * painted handle and the area that takes the mouse agree. Menu items and tab labels go the other
 * way: their option is copied and adjusted, then the base style draws from the copy.
 */
#include "ui/AppStyle.h"

#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Palette.h"

#include <QIconEngine>
#include <algorithm>
#include <QPainter>
#include <QStyleOption>

namespace {

// A line icon drawn at whatever size the button asks, in the text colour of its state.
class LineIconEngine : public QIconEngine {
public:
    explicit LineIconEngine(DSIconName name) : m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The icon is the largest square that fits, centred: in a 30 by 20 rect the side is 20 and
        // the icon starts 5 in from the left.
        const qreal side = qMin(rect.width(), rect.height());
        const QPointF topLeft(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        // An icon engine is given no widget, so the colour comes from the application's default
        // palette. Every mode except Disabled shares the Active colour.
        const QPalette palette;
        const QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                           QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintDSIcon(*painter, m_name, topLeft, side, 2, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A new pixmap's pixels are uninitialised, so it must be cleared before paint() draws the
        // lines on it.
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }

    // QIcon calls this when a shared icon has to detach, and the new copy then belongs to it. The
    // name is the engine's whole state.
    QIconEngine* clone() const override { return new LineIconEngine(m_name); }

private:
    DSIconName m_name;
};

constexpr qreal kComboRadius = 8;      // a framed combo box's corners
constexpr qreal kComboChevron = 14;    // the chevron's side
constexpr qreal kMenuHighlightRadius = 6;
constexpr int kMenuHighlightInset = 4; // the highlight's gap to the menu's sides
constexpr int kMenuItemExtraHeight = 8;
constexpr QSize kTabExtra{16, 10};     // a tab's room around its label
constexpr int kTabUnderline = 2;       // the chosen tab's cobalt line

// Where the handle of `bar` sits along its length, and how long it is: the whole bar is its track.
std::pair<int, int> scrollHandle(const QStyleOptionSlider& bar)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? bar.rect.width() : bar.rect.height();
    // The handle's share of the track is the page's share of the whole content. With a length of
    // 200, a range of 0 to 300 and a page step of 100, it is 200 * 100 / 400 = 50. A range of 3900
    // would give 5, which is raised to the minimum. The 64-bit sums keep large ranges from
    // overflowing an int. An empty range leaves the handle as long as the bar.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int handle = length;
    if (range > 0)
        handle = int(std::max<qint64>(AppStyle::kScrollBarHandleMin, qint64(length) * bar.pageStep / (range + bar.pageStep)));
    // A bar shorter than the minimum handle would otherwise leave a negative span for the position
    // below.
    handle = std::min(handle, length);
    // The handle travels over what it leaves free: in the example above, a position of 150 on a
    // span of 150 starts it at 75.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle,
                                                      bar.upsideDown);
    return {start, handle};
}

} // namespace

AppStyle::AppStyle() = default;

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return kScrollBarExtent;
    case PM_ScrollBarSliderMin: return kScrollBarHandleMin;
    case PM_ScrollView_ScrollBarSpacing: return 0;
    // Matches the one-pixel border that drawPrimitive paints for PE_FrameMenu.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin: return kMenuHighlightInset;
    case PM_MenuVMargin: return kMenuHighlightInset;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    // No arrows to hold: a press on the track pages towards the pointer.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const
{
    // The cast gives null for an option of another type, so such calls go to the base style too.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const auto [start, handle] = scrollHandle(*bar);
    const auto span = [&](int from, int length) {
        return horizontal ? QRect(r.x() + from, r.y(), length, r.height()) : QRect(r.x(), r.y() + from, r.width(), length);
    };
    const int length = horizontal ? r.width() : r.height();
    // The two page areas and the handle tile the bar without gaps or overlap. With a length of
    // 200, a start of 75 and a handle of 50 they cover 0 to 75, 75 to 125 and 125 to 200.
    switch (sub) {
    case SC_ScrollBarGroove: return r;
    case SC_ScrollBarSlider: return span(start, handle);
    case SC_ScrollBarSubPage: return span(0, start);
    case SC_ScrollBarAddPage: return span(start + handle, length - start - handle);
    default: return QRect(); // no arrow buttons, no first and last buttons
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            painter->fillRect(bar->rect, Palette::white);
            // With nothing to scroll the handle would fill the bar, so just the white track is
            // painted.
            if (bar->maximum > bar->minimum) {
                const bool held = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
                const bool over = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
                // Asking through proxy() respects a style wrapped around this one. The inset of 2
                // is for looks: in a bar 10 thick the handle shows 6 thick with a corner radius of
                // 3, while the full thickness still takes the mouse.
                const QRectF handle = QRectF(proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget))
                                          .adjusted(2, 2, -2, -2);
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(held ? Palette::muted : over ? Palette::placeholder : Palette::disabled);
                const qreal radius = std::min(handle.width(), handle.height()) / 2;
                painter->drawRoundedRect(handle, radius, radius);
            }
            painter->restore();
            return;
        }
    }
    if (control == CC_ComboBox) {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // An editable combo box goes to the base style. The current text isn't drawn here:
        // QComboBox asks for it separately as CE_ComboBoxLabel, which drawControl passes on.
        if (combo && !combo->editable) {
            // One frame: the combo's own hairline, or none where the field around it draws the frame.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (!(combo->state & State_Enabled))
                painter->setOpacity(0.5);
            // A pen one wide is centred on its path, so half a pixel of inset makes it fill one
            // whole row of pixels instead of blurring over two.
            const QRectF frame = QRectF(combo->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            if (combo->frame) {
                painter->setPen(QPen(combo->state & State_HasFocus ? Palette::cobalt : Palette::lineStrong, 1));
                painter->setBrush(Palette::white);
                painter->drawPath(continuousRoundedRect(frame, kComboRadius));
            }
            const qreal side = kComboChevron;
            // If the base style reports no valid arrow area, the chevron is centred in a strip at
            // the right end.
            const QRect arrow = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            const QRectF place = arrow.isValid() ? QRectF(arrow) : QRectF(combo->rect.right() - kComboArrowWidth,
                                                                            combo->rect.top(), kComboArrowWidth,
                                                                            combo->rect.height());
            paintDSIcon(*painter, DSIconName::chevronDown,
                        QPointF(place.center().x() - side / 2, place.center().y() - side / 2), side, 2, Palette::muted);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, Palette::white);
        return;
    case PE_FrameMenu:
        painter->save();
        painter->setPen(Palette::lineStrong);
        painter->setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rect's width and
        // height, so the rect shrinks by one to keep the right and bottom lines inside.
        painter->drawRect(QRect(option->rect).adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_FrameTabWidget:
        // The pane under the tabs: a hairline under the tab row, no box.
        painter->fillRect(QRect(option->rect.left(), option->rect.top(), option->rect.width(), 1), Palette::line);
        return;
    // Draws nothing, so the tab widget's own hairline isn't doubled.
    case PE_FrameTabBarBase:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    switch (element) {
    case CE_MenuItem:
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The option is const and belongs to the caller, so colours and state change on a
            // copy.
            QStyleOptionMenuItem plain(*item);
            plain.palette.setColor(QPalette::Text, Palette::ink);
            plain.palette.setColor(QPalette::ButtonText, Palette::ink);
            plain.palette.setColor(QPalette::WindowText, Palette::ink);
            plain.palette.setColor(QPalette::Window, Palette::white);
            plain.palette.setColor(QPalette::Button, Palette::white);
            const bool lit = (item->state & State_Selected) && (item->state & State_Enabled)
                && item->menuItemType != QStyleOptionMenuItem::Separator;
            // Has to come before the highlight, which it would otherwise cover.
            if (element == CE_MenuBarItem)
                painter->fillRect(item->rect, Palette::white);
            if (lit) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                // A menu row gives up a pixel above and below, so a row 30 high gets a highlight
                // 28 high and neighbouring rows don't touch. The gap at the sides comes from
                // PM_MenuHMargin.
                const QRectF face = element == CE_MenuItem ? QRectF(item->rect).adjusted(0, 1, 0, -1)
                                                           : QRectF(item->rect).adjusted(1, 2, -1, -2);
                painter->fillPath(continuousRoundedRect(face, kMenuHighlightRadius), Palette::cobaltSoft);
                painter->restore();
                // The highlight is already painted. Without these bits the base style draws the
                // item as a plain one and doesn't put its own selection over it.
                plain.state &= ~State_Selected;
                plain.state &= ~State_Sunken;
            }
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // Unselected tabs return without painting any shape. QRect::bottom() is the last row
            // inside the rect, hence the + 1: in a tab 30 high from 0 the line fills rows 28 and
            // 29.
            if (tab->state & State_Selected) {
                const QRect r = tab->rect;
                painter->fillRect(QRect(r.left(), r.bottom() - kTabUnderline + 1, r.width(), kTabUnderline),
                                  Palette::cobalt);
            }
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // Only the colour changes; the base style still lays out the label.
            QStyleOptionTab label(*tab);
            label.palette.setColor(QPalette::WindowText,
                                   tab->state & State_Selected ? Palette::cobalt : Palette::muted);
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    // The base style measures first and the extra room is added to its result: a tab of 60 by 20
    // becomes 76 by 30. Separators keep the base height.
    QSize shown = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType != QStyleOptionMenuItem::Separator)
            shown.rheight() += kMenuItemExtraHeight;
    } else if (type == CT_TabBarTab) {
        shown += kTabExtra;
    }
    return shown;
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // Each QIcon takes ownership of the engine it is given.
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return QIcon(new LineIconEngine(DSIconName::chevronRight));
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new LineIconEngine(DSIconName::chevronDown));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
