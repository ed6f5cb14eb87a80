#include "ui/TextDisc.h"

#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"

#include <QPainter>

TextDisc::TextDisc(const QString& text, const Look& look, QWidget* parent)
    : QWidget(parent), m_text(text), m_look(look)
{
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(m_look.ink);
    painter.setFont(m_look.font);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}
