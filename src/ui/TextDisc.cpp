/*
 * Paints a text centred in a filled circle, through one function shared by the widget and by
 * painters that have no widget. The widget's size comes from the Look when it is built, so a new
 * text repaints it but does not resize it.
 */
#include "ui/TextDisc.h"

#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"

#include <QPainter>

TextDisc::TextDisc(const QString& text, const Look& look, QWidget* parent)
    : QWidget(parent), m_text(text), m_look(look)
{
    // Both sides are cut to the same whole number, which keeps the disc a circle.
    setFixedSize(int(pt(look.side)), int(pt(look.side)));
    setAccessibleName(text);
}

void TextDisc::setText(const QString& text)
{
    if (!setIfChanged(m_text, text))
        return;
    setAccessibleName(text);
    update();
}

void TextDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTextDisc(painter, QRectF(rect()), m_text, m_look);
}

void paintTextDisc(QPainter& painter, const QRectF& disc, const QString& text, const TextDisc::Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawEllipse(disc);
    painter.setPen(look.ink);
    painter.setFont(look.font);
    painter.drawText(disc, Qt::AlignCenter, text);
    painter.restore();
}
