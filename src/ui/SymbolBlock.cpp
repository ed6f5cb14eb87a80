#include "ui/SymbolBlock.h"

#include "ui/Fonts.h"
#include "ui/SystemSymbol.h"

#include <QPainter>

SymbolBlock::SymbolBlock(const Look& look, Symbol symbol, qreal side, QWidget* parent)
    : RoundedBlock(look, parent), m_symbol(std::move(symbol))
{
    setFixedSize(int(pt(side)), int(pt(side)));
}

void SymbolBlock::paintEvent(QPaintEvent* event)
{
    RoundedBlock::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SystemSymbol::paint(painter, m_symbol.name, QRectF(rect()), m_symbol.size, m_symbol.weight, m_symbol.color);
}
