/*
 * Paints a rounded block with one mark centred on it. The constructor chosen fixes whether the
 * variant holds a symbol or a line icon, and painting branches on that.
 */
#include "ui/SymbolBlock.h"

#include "ui/Fonts.h"
#include "ui/SystemSymbol.h"

#include <QPainter>

SymbolBlock::SymbolBlock(const Look& look, Symbol symbol, qreal side, QWidget* parent)
    : RoundedBlock(look, parent), m_mark(std::move(symbol))
{
    setFixedSize(int(pt(side)), int(pt(side)));
}

SymbolBlock::SymbolBlock(const Look& look, LineIcon icon, qreal side, QWidget* parent)
    : RoundedBlock(look, parent), m_mark(std::move(icon))
{
    setFixedSize(int(pt(side)), int(pt(side)));
}

QString SymbolBlock::symbolName() const
{
    const auto* symbol = std::get_if<Symbol>(&m_mark);
    return symbol ? symbol->name : QString();
}

void SymbolBlock::paintEvent(QPaintEvent* event)
{
    // The block goes first so that the mark lies on top of it.
    RoundedBlock::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto* symbol = std::get_if<Symbol>(&m_mark)) {
        SystemSymbol::paint(painter, symbol->name, QRectF(rect()), symbol->size, symbol->weight, symbol->color);
        return;
    }
    const auto& icon = std::get<LineIcon>(m_mark);
    const qreal size = pt(icon.size);
    // The point is the icon's top left corner: an icon of 16 on a block of 32 starts at 8, 8.
    paintDSIcon(painter, icon.name, QPointF((width() - size) / 2, (height() - size) / 2), size, icon.stroke, icon.color);
}
