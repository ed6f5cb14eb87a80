/*
 * Two buttons that paint their whole face in paintContent, with measures passed through pt().
 * LineButton's sizeHint adds up the same title, icon, gap and padding that paintContent lays out,
 * so the two must change together or titles get elided at their natural width.
 */
#include "ui/LineButton.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

RoundIconButton::RoundIconButton(DSIconName icon, const QString& help, QWidget* parent)
    : PlainPress(parent), m_icon(icon)
{
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(sizeHint());
}

QSize RoundIconButton::sizeHint() const
{
    return QSize(int(pt(kSide)), int(pt(kSide)));
}

void RoundIconButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::fillSoft);
    painter.drawEllipse(QRectF(rect()));
    const qreal icon = pt(kIconSize);
    paintDSIcon(painter, m_icon, QPointF((width() - icon) / 2, (height() - icon) / 2), icon, kStroke, Palette::ink);
    // A corner radius of half the side makes the focus ring follow the circle.
    paintFocusRing(painter, rect(), pt(kSide) / 2);
}

LineButton::LineButton(const QString& title, Style style, QWidget* parent)
    : PlainPress(parent), m_title(title), m_style(style)
{
    setFont(Fonts::figtree(m_style.size, QFont::DemiBold));
    setAccessibleName(title);
    setSizePolicy(m_style.full ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(int(std::round(pt(m_style.height))));
}

void LineButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    // A new title changes the natural width, so the parent layout must ask again; update()
    // repaints even when the size stays the same.
    updateGeometry();
    update();
}

QSize LineButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal label = metrics.horizontalAdvance(m_title);
    if (m_style.icon)
        label += pt(kIconSize) + pt(kGap);
    // Rounded up so that a fraction of a pixel doesn't elide the title: a label of 70.3 with 16 on
    // each side gives 103.
    return QSize(int(std::ceil(label + 2 * pt(m_style.padding))), int(std::round(pt(m_style.height))));
}

QSize LineButton::minimumSizeHint() const
{
    return sizeHint();
}

void LineButton::paintContent(QPainter& painter)
{
    // Multiplied into the painter's opacity, not set over it, so a fade already in force is kept.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * kDisabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (m_style.navy)
        painter.fillPath(continuousRoundedRect(frame, pt(kRadius)), m_style.danger ? Palette::danger : Palette::ink);
    else
        dsCardBackground(painter, frame,
                         {Palette::white, m_style.danger ? Palette::edge::danger : Palette::lineStrong, pt(kRadius)});

    const QColor fg = m_style.navy ? Palette::white : m_style.danger ? Palette::danger : Palette::ink;
    const QFontMetricsF metrics(font());
    const qreal titleWidth = metrics.horizontalAdvance(m_title);
    const qreal iconWidth = m_style.icon ? pt(kIconSize) + pt(kGap) : 0;
    // A label that fits is centred; a longer one is held between the paddings and its title
    // elided. In a frame of 120 with padding 16, a title of 100 and 24 for icon and gap, the label
    // gets 88, starts at 16 and leaves the title 64.
    const qreal labelWidth = std::min(titleWidth + iconWidth, frame.width() - 2 * pt(m_style.padding));
    qreal x = (frame.width() - labelWidth) / 2;
    if (m_style.icon) {
        const qreal icon = pt(kIconSize);
        paintDSIcon(painter, *m_style.icon, QPointF(x, (frame.height() - icon) / 2), icon, 2, fg);
        x += iconWidth;
    }
    painter.setPen(fg);
    painter.setFont(font());
    const QString shown = metrics.elidedText(m_title, Qt::ElideRight, labelWidth - iconWidth);
    // drawText takes the baseline, not the top: in a height of 44, a font 18 high with an ascent
    // of 14 is drawn at 13 + 14 = 27.
    const qreal baseline = (frame.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), shown);
    paintFocusRing(painter, frame, pt(kRadius));
}
