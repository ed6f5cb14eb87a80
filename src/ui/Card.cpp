/*
 * Lays out a card's padded column, paints its background and replaces content that is rebuilt.
 * Padding and spacing go through pt() once, in the constructor, while the radius and the colours
 * are worked out at each paint from the stored look.
 */
#include "ui/Card.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"

#include <QPainter>
#include <QVBoxLayout>

CardLook CardLook::company()
{
    return {.fill = {Palette::white, Palette::white}, .border = {Palette::line, Palette::line}, .radius = 14};
}

CardLook CardLook::page()
{
    return {.fill = AdaptivePalette::appCard,
            .border = AdaptivePalette::appBorder,
            .radius = 12,
            .spacing = 12,
            .shadowAlpha = 0.04,
            .shadowBlur = 4,
            .shadowDrop = 2};
}

Card::Card(const CardLook& look, qreal padding, QWidget* parent)
    : QWidget(parent), m_look(look)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_body = new QVBoxLayout(this);
    const int p = int(pt(padding));
    m_body->setContentsMargins(p, p, p, p);
    m_body->setSpacing(int(pt(look.spacing)));
    if (look.shadowAlpha > 0) {
        // The effect draws past the card's frame, so the card keeps its full size and the shadow lies outside it.
        setGraphicsEffect(
            new KitShadow(QColor::fromRgbF(0, 0, 0, look.shadowAlpha), look.shadowBlur, look.shadowDrop, this));
    }
}

void Card::addContent(QWidget* widget)
{
    m_body->addWidget(widget);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    dsCardBackground(painter, rect(), {m_look.fill.resolve(this), m_look.border.resolve(this), pt(m_look.radius)});
}

QVBoxLayout* renewCardContent(QVBoxLayout* host, QWidget*& content, qreal spacing)
{
    if (content) {
        host->removeWidget(content);
        // removeWidget() only takes it out of the layout; still a child of its parent, it would
        // stay on screen until the event loop deletes it.
        content->hide();
        content->deleteLater();
    }
    // It has no parent until the caller adds it to `host`, so a caller that skips that step leaks
    // it and shows nothing.
    content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(spacing)));
    return column;
}
