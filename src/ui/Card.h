#pragma once
#include "ui/Palette.h"

#include <QWidget>

class QVBoxLayout;

// How a card is drawn. Colours are adaptive so one card serves both the fixed-palette company pages and the
// appearance-following page styles; a fixed colour simply has the same light and dark value.
struct CardLook {
    AdaptiveColor fill;
    AdaptiveColor border;
    qreal radius = 14;
    qreal spacing = 0;       // between content items
    qreal shadowAlpha = 0;   // black; 0: no shadow
    qreal shadowBlur = 0;
    qreal shadowDrop = 0;

    // White with a hairline `line` border, radius 14, no shadow: a block of a company page.
    static CardLook company();
    // The page styles' card: adaptive card fill and border, radius 12, a faint shadow below and around it.
    static CardLook page();
};

// A padded card around a column of content that takes the full width offered: a rounded fill, a 1-point border
// inside its edge and, for looks that have one, a soft shadow drawn outside the card. Content goes into body().
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(const CardLook& look, qreal padding, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }
    void addContent(QWidget* widget);
    const CardLook& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardLook m_look;
    QVBoxLayout* m_body;
};

// Starts over the widget a card rebuilds from its store on every change: the old one leaves `host` at once and is
// deleted later (the press that caused the change may still be returning into it). Makes the new one with a
// margin-less column of `spacing` points and returns that column; the caller fills it and adds the widget to `host`.
QVBoxLayout* renewCardContent(QVBoxLayout* host, QWidget*& content, qreal spacing);
