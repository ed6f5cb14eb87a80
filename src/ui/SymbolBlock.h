#pragma once
#include "ui/RoundedBlock.h"

#include <QFont>
#include <QString>

// A symbol centred on a rounded block `side` points square: the status and row tiles of lists.
class SymbolBlock : public RoundedBlock {
public:
    struct Symbol {
        QString name;
        qreal size = 14; // as SystemSymbol::paint takes it
        QFont::Weight weight = QFont::Medium;
        QColor color;
    };
    SymbolBlock(const Look& look, Symbol symbol, qreal side, QWidget* parent);
    const QString& symbolName() const { return m_symbol.name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
};
