/*
 * A back control in one of two forms: a chevron followed by a title, or a chevron alone on a round
 * disc. The static functions supply the looks, and the constructor fixes the widget's size from
 * the chosen one. sizeHint and paintContent add up the same padding, icon and gap, so a change to
 * one must be matched in the other.
 */
#include "ui/BackLink.h"

#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kBackDiscAlpha = 0.05;      // the round look's disc, ink this translucent
constexpr qreal kBackDiscHoverAlpha = 0.08; // and while the pointer is over it
constexpr qreal kBackRingRadius = 6;
} // namespace

BackLink::Look BackLink::page(bool strong)
{
    if (strong)
        return {18, 2, Fonts::figtree(15, QFont::Medium), Palette::ink, 4, 36, 0, false};
    return {18, 2, Fonts::figtree(14, QFont::DemiBold), Palette::muted, 4, 36, 0, false};
}

BackLink::Look BackLink::inPage()
{
    return {16, 2, Fonts::figtree(13, QFont::Medium), Palette::muted, 6, 28, 6, false};
}

BackLink::Look BackLink::round()
{
    return {24, 1.75, {}, Palette::ink, 0, 40, 0, true};
}

BackLink::BackLink(const QString& title, const Look& look, QWidget* parent)
    : PlainPress(parent), m_title(look.disc ? QString() : title), m_look(look)
{
    // The disc shows no text and its title is dropped, so the tooltip and accessible name say what
    // it does.
    if (m_look.disc) {
        setToolTip(tr("Back"));
        setAccessibleName(tr("Back"));
    } else {
        setAccessibleName(tr("Back to %1").arg(m_title));
    }
    // Comes last because sizeHint reads the title and look. The size is measured once, here.
    setFixedSize(sizeHint());
}

QSize BackLink::sizeHint() const
{
    const qreal height = pt(m_look.height);
    if (m_look.disc)
        return QSize(qRound(height), qRound(height));
    const qreal text = QFontMetricsF(m_look.font).horizontalAdvance(m_title);
    // After the title at least the ring's room, so the focus ring clears its last letter; the chevron leads with its
    // own margin.
    const qreal trailing = std::max(pt(m_look.padding), pt(kFocusRingRoom));
    // Rounded up so the title isn't clipped: 6 + 16 + 6 + 50.3 + 6 = 84.3 gives 85.
    return QSize(int(std::ceil(pt(m_look.padding) + pt(m_look.icon) + pt(m_look.gap) + text + trailing)),
                 qRound(height));
}

void BackLink::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal icon = pt(m_look.icon);
    if (m_look.disc) {
        QColor disc = Palette::ink;
        disc.setAlphaF(isHovered() ? kBackDiscHoverAlpha : kBackDiscAlpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(rect()));
        paintDSIcon(painter, DSIconName::chevronLeft, QPointF((width() - icon) / 2, (height() - icon) / 2), icon,
                    m_look.stroke, m_look.colour);
        // The widget is square, so half its width makes the ring follow the disc.
        paintFocusRing(painter, QRectF(rect()), width() / 2.0);
        return;
    }
    const qreal left = pt(m_look.padding);
    paintDSIcon(painter, DSIconName::chevronLeft, QPointF(left, (height() - icon) / 2), icon, m_look.stroke,
                m_look.colour);
    painter.setFont(m_look.font);
    painter.setPen(m_look.colour);
    // Starts the title where sizeHint reserved room for it, after the padding, icon and gap.
    const qreal x = left + icon + pt(m_look.gap);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    paintFocusRing(painter, QRectF(rect()), pt(kBackRingRadius));
}
