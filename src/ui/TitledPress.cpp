/*
 * Draws pressable controls whose face is a title: a button with an optional icon, a capsule with
 * an icon and a plain text link. The shared base holds the title, and changing it renews the
 * accessible name, the layout and the picture. Each control measures the title in sizeHint() and
 * paints it in paintContent() with the same font and gaps, so the two have to change together. A
 * layout item of its own lets a link's text line up with its neighbours while the link itself
 * reaches further left.
 */
#include "ui/TitledPress.h"

#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
// Icon size and stroke of the buttons: the plus is drawn smaller and heavier.
constexpr qreal kMeetingButtonsIconSize = 16;
constexpr qreal kMeetingButtonsIconStroke = 1.75;
constexpr qreal kPlusSize = 14;
constexpr qreal kPlusStroke = 2.5;
constexpr qreal kMeetingButtonsGap = 8;         // icon to title
constexpr qreal kHeadGap = 6;     // header button: icon to title
constexpr qreal kHeadPadding = 14;
constexpr qreal kHeadHeight = 40;
constexpr qreal kHeadStroke = 2;
const QColor kHeadFill(255, 255, 255, 200); // the translucent material of the header buttons
constexpr qreal kTextLinkRing = 4;
} // namespace

TitledPress::TitledPress(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
{
    setAccessibleName(title);
}

void TitledPress::setTitle(const QString& title)
{
    if (!setIfChanged(m_title, title))
        return;
    setAccessibleName(title);
    // The size hints are measured from the title, so the layout has to ask for them again.
    updateGeometry();
    update();
}

DSButton::DSButton(const QString& title, std::optional<DSIconName> icon, Look look, QWidget* parent)
    : TitledPress(title, parent), m_icon(icon), m_look(look)
{
    // The height is fixed once from the Look. setNavy() changes nothing that is measured, so a
    // repaint is enough there.
    setFixedHeight(qRound(pt(m_look.height)));
}

void DSButton::setNavy(bool navy)
{
    if (m_look.navy == navy)
        return;
    m_look.navy = navy;
    update();
}

QSize DSButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(m_look.size, QFont::DemiBold));
    qreal width = metrics.horizontalAdvance(m_title) + 2 * pt(m_look.padding);
    // A plus adds 14 + 8 = 22 points, any other icon 16 + 8 = 24; paintContent() makes the same
    // choice.
    if (m_icon)
        width += pt((*m_icon == DSIconName::plus ? kPlusSize : kMeetingButtonsIconSize) + kMeetingButtonsGap);
    return QSize(qCeil(width), qRound(pt(m_look.height)));
}

void DSButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, the 1-wide border falls on whole pixels and is not cut at the
    // widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pt(m_look.radius);
    const QColor text = m_look.navy ? Palette::white : Palette::ink;
    QColor fill = m_look.navy ? Palette::ink : Palette::white;
    // A disabled navy button greys its fill and keeps white text; a disabled plain one keeps its
    // white fill and greys the title further down.
    if (!isEnabled() && m_look.navy)
        fill = Palette::disabled;
    painter.setPen(m_look.navy ? Qt::NoPen : QPen(Palette::lineStrong, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, radius, radius);

    const QFont font = Fonts::figtree(m_look.size, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const qreal iconSize = m_icon ? pt(*m_icon == DSIconName::plus ? kPlusSize : kMeetingButtonsIconSize) : 0;
    const qreal content = metrics.horizontalAdvance(m_title) + (m_icon ? iconSize + pt(kMeetingButtonsGap) : 0);
    // Icon and title are centred as one block. At the hinted width the space left of them is the
    // Look's padding; a wider button shares the extra between both sides.
    qreal x = (width() - content) / 2;
    if (m_icon) {
        paintDSIcon(painter, *m_icon, QPointF(x, (height() - iconSize) / 2), iconSize,
                    *m_icon == DSIconName::plus ? kPlusStroke : kMeetingButtonsIconStroke, text);
        x += iconSize + pt(kMeetingButtonsGap);
    }
    painter.setFont(font);
    painter.setPen(!isEnabled() && !m_look.navy ? Palette::disabled : text);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (showsFocus())
        paintFocusRing(painter, frame, radius, m_look.navy && isEnabled());
}

HeadButton::HeadButton(const QString& title, DSIconName icon, QWidget* parent)
    : TitledPress(title, parent), m_icon(icon)
{
    setFixedHeight(qRound(pt(kHeadHeight)));
}

QSize HeadButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
    // The fixed part is 16 + 6 + 2 * 14 = 50 points, and the title's width comes on top.
    const qreal width = pt(kMeetingButtonsIconSize + kHeadGap + 2 * kHeadPadding) + metrics.horizontalAdvance(m_title);
    return QSize(qCeil(width), qRound(pt(kHeadHeight)));
}

void HeadButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = frame.height() / 2;
    painter.setPen(QPen(Palette::line, 1));
    painter.setBrush(kHeadFill);
    painter.drawRoundedRect(frame, radius, radius);
    const QColor colour = isEnabled() ? Palette::ink : Palette::disabled;
    const qreal iconSize = pt(kMeetingButtonsIconSize);
    // The content starts at the padding and is not centred, so extra width collects to the right
    // of the title.
    const qreal x = pt(kHeadPadding);
    paintDSIcon(painter, m_icon, QPointF(x, (height() - iconSize) / 2), iconSize, kHeadStroke, colour);
    painter.setFont(Fonts::figtree(15, QFont::DemiBold));
    painter.setPen(colour);
    const qreal textX = x + iconSize + pt(kHeadGap);
    painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (showsFocus())
        paintFocusRing(painter, frame, radius);
}

namespace {
// Sizes the link without its leading room and puts that room before the place the layout gives it.
class HangingLinkItem final : public QWidgetItem {
public:
    HangingLinkItem(TextLink* link, Qt::Alignment alignment) : QWidgetItem(link) { setAlignment(alignment); }
    QSize sizeHint() const override { return less(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return less(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return less(QWidgetItem::maximumSize()); }
    // Undoes the widening of setGeometry(), so the layout reads back the place it gave. With an
    // inset of 4, a place at x 100 and 50 wide puts the link at x 96 and 54 wide, and this gives
    // 100 and 50 again.
    QRect geometry() const override { return QWidgetItem::geometry().adjusted(TextLink::textInset(), 0, 0, 0); }
    // The link is placed once, room and all: placed twice, it would move and resize on every pass of the layout.
    void setGeometry(const QRect& rect) override
    {
        // The base class asks this item's own sizeHint() when it places an aligned widget. While
        // the flag is set the answer is the full width; the reduced one would make the link too
        // narrow by the inset.
        m_whole = true;
        QWidgetItem::setGeometry(rect.adjusted(-TextLink::textInset(), 0, 0, 0));
        m_whole = false;
    }

private:
    QSize less(QSize size) const
    {
        // A hidden widget's item reports a width of 0, and the floor keeps the subtraction from
        // making it negative.
        if (!m_whole)
            size.setWidth(std::max(0, size.width() - TextLink::textInset()));
        return size;
    }
    bool m_whole = false;
};
} // namespace

QLayoutItem* hangingTextLink(TextLink* link, Qt::Alignment alignment)
{
    // The caller owns the item until it is added to a layout, which then deletes it; the item does
    // not own the link.
    return new HangingLinkItem(link, alignment);
}

TextLink::TextLink(const QString& title, const QFont& font, const QColor& color, QWidget* parent)
    : TextLink(title, Look{font, color}, parent)
{
}

TextLink::TextLink(const QString& title, const Look& look, QWidget* parent) : TitledPress(title, parent), m_look(look)
{
    setAccessibleRole(m_look.role);
    // Layouts keep the link at its hinted size unless a page gives it another policy.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextLink::setColor(const QColor& color)
{
    m_look.colour = color;
    update();
}

void TextLink::setUnderline(bool underline)
{
    m_look.font.setUnderline(underline);
    // The underline does not change the text's advance, so the layout is left alone.
    update();
}

QSize TextLink::sizeHint() const
{
    const QFontMetricsF metrics(m_look.font);
    return QSize(qCeil(metrics.horizontalAdvance(m_title) + 2 * pt(kFocusRingRoom)),
                 qCeil(metrics.height() + 2 * pt(m_look.padding)));
}

int TextLink::textInset()
{
    // Rounded to whole pixels in one place: textRect() and the hanging layout item both use this
    // number, so the left edge of the text area lands exactly on the edge the layout gave.
    return qRound(pt(kFocusRingRoom));
}

QRect TextLink::textRect() const
{
    return rect().adjusted(textInset(), 0, -textInset(), 0);
}

void TextLink::paintContent(QPainter& painter)
{
    painter.setFont(m_look.font);
    painter.setPen(isEnabled() ? m_look.colour : m_look.dimmed);
    // Centring shows once the link is wider than its hint; at the hinted width the text fills the
    // room between the insets.
    painter.drawText(textRect(), (m_look.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, m_title);
    paintFocusRing(painter, QRectF(rect()), pt(kTextLinkRing));
}
