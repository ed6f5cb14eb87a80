/*
 * Shows one square badge for a meeting's platform, or a calendar icon in its place. The
 * constructor settles which of the two it is, and paintEvent reads that choice from whether the
 * mark is empty.
 */
#include "capture/views/PlatformTile.h"

#include "capture/MeetingsStore.h"
#include "ui/CardBackground.h"
#include "ui/CardStyle.h"
#include "ui/Fonts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

PlatformTile::PlatformTile(const std::optional<QString>& platform, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(int(pt(kSide)), int(pt(kSide)));
    if (const std::optional<PlatformBadge> badge = MeetingsStore::platformName(platform)) {
        m_mark = badge->initial;
        m_color = badge->color;
        setAccessibleName(badge->name);
        // Leaving here keeps the widget free of a layout and child, so nothing covers what
        // paintEvent draws.
        return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconTile(QStringLiteral("calendar"), kSide, AP::appAccent, AP::appAccentSoft, this));
    setAccessibleName(QStringLiteral("Calendar"));
}

void PlatformTile::paintEvent(QPaintEvent*)
{
    if (m_mark.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint is a copy, so the letter drawn last keeps the full colour.
    QColor tint = m_color;
    tint.setAlphaF(kTintOpacity);
    const QRectF tile(0, 0, pt(kSide), pt(kSide));
    painter.fillPath(continuousRoundedRect(tile, pt(kRadius)), tint);
    painter.setPen(m_color);
    painter.setFont(Fonts::outfit(13, QFont::Bold));
    painter.drawText(tile, Qt::AlignCenter, m_mark);
}
