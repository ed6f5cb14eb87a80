/*
 * Measures and paints a short text on a rounded background. The size calculation and the painting
 * take the same Look and share the font and dot helpers, so the room measured for the dot and the
 * words is the room they are painted in. The widget keeps just a text and a Look and hands both to
 * these functions, which other painters can call without a widget. The capsule for choices is a
 * separate shape that uses none of this state.
 */
#include "ui/TextChip.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace {
constexpr qreal kTextChipTop = 3; // above and below the text
constexpr qreal kTextChipRadius = 10;
constexpr qreal kTextChipDot = 7;
constexpr qreal kTextChipDotGap = 6; // dot to text

QFont chipFont(const TextChip::Look& look)
{
    return Fonts::figtree(look.size, QFont::DemiBold);
}

// With a dot the text starts 7 + 6 = 13 points further in; without one nothing is reserved.
qreal leadOf(const TextChip::Look& look)
{
    return look.dot ? pt(kTextChipDot) + pt(kTextChipDotGap) : 0;
}
} // namespace

QSizeF TextChip::sizeFor(const QString& text, const Look& look)
{
    const QFontMetricsF metrics(chipFont(look));
    const qreal height = look.height ? pt(*look.height) : std::ceil(metrics.height() + 2 * pt(kTextChipTop));
    return {std::ceil(metrics.horizontalAdvance(text) + leadOf(look) + 2 * pt(look.side)), height};
}

TextChip::TextChip(const QString& text, const Look& look, QWidget* parent) : QWidget(parent), m_text(text), m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TextChip::set(const QString& text, const Look& look)
{
    if (text == m_text && look == m_look)
        return;
    // Both sizes are worked out before the members are overwritten, because the old one is read
    // from them. A change of colour alone then repaints without a new layout pass.
    const bool resized = sizeFor(text, look) != sizeFor(m_text, m_look);
    m_text = text;
    m_look = look;
    setAccessibleName(text);
    if (resized)
        updateGeometry();
    update();
}

QSize TextChip::sizeHint() const
{
    return sizeFor(m_text, m_look).toSize();
}

void TextChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTextChip(painter, QRectF(rect()), m_text, m_look);
}

void paintTextChip(QPainter& painter, const QRectF& chip, const QString& text, const TextChip::Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    const qreal radius = look.capsule ? chip.height() / 2 : pt(kTextChipRadius);
    painter.drawRoundedRect(chip, radius, radius);
    QRectF words = chip;
    if (look.dot) {
        const qreal dot = pt(kTextChipDot);
        painter.setBrush(look.ink);
        painter.drawEllipse(QRectF(chip.left() + pt(look.side), chip.center().y() - dot / 2, dot, dot));
        // With a side of 10 the words start 10 + 13 = 23 points in. Both edges are set, so the
        // text is centred in what the dot leaves free and not in the whole chip.
        words.setLeft(chip.left() + pt(look.side) + leadOf(look));
        words.setRight(chip.right() - pt(look.side));
    }
    painter.setFont(chipFont(look));
    painter.setPen(look.ink);
    painter.drawText(words, Qt::AlignCenter, text);
    painter.restore();
}

QRectF paintChoiceCapsule(QPainter& painter, const QRect& rect, bool chosen)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-wide outline on pixel centres and inside the rect: 30 high
    // gives a frame of 29 and ends of radius 14.5.
    const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(chosen ? Palette::ink : Palette::lineStrong, 1));
    painter.setBrush(chosen ? Palette::ink : Palette::white);
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    return frame;
}
