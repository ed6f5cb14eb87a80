#include "ui/TextChip.h"

#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kTextChipSize = 12;
constexpr qreal kTextChipTop = 3; // above and below the text
constexpr qreal kTextChipRadius = 10;
} // namespace

TextChip::TextChip(const QString& text, const Look& look, QWidget* parent) : QWidget(parent), m_text(text), m_look(look)
{
    setFont(Fonts::figtree(kTextChipSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TextChip::set(const QString& text, const Look& look)
{
    if (text == m_text && look.ink == m_look.ink && look.fill == m_look.fill && look.side == m_look.side)
        return;
    const bool resized = text != m_text || look.side != m_look.side;
    m_text = text;
    m_look = look;
    setAccessibleName(text);
    if (resized)
        updateGeometry();
    update();
}

QSize TextChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * pt(m_look.side))),
                 int(std::ceil(metrics.height() + 2 * pt(kTextChipTop))));
}

void TextChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(QRectF(rect()), pt(kTextChipRadius), pt(kTextChipRadius));
    painter.setPen(m_look.ink);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}
