#pragma once
#include "ui/DSIcon.h"
#include "ui/RoundedBlock.h"

#include <QFont>
#include <QString>
#include <variant>

// A symbol or one of the app's line icons centred on a rounded block `side` points square: the status and row tiles
// of lists.
class SymbolBlock : public RoundedBlock {
public:
    struct Symbol {
        QString name;
        qreal size = 14; // as SystemSymbol::paint takes it
        QFont::Weight weight = QFont::Medium;
        QColor color;
    };
    struct LineIcon {
        DSIconName name;
        qreal size = 16; // points
        qreal stroke = 2; // as paintDSIcon takes it
        QColor color;
    };
    SymbolBlock(const Look& look, Symbol symbol, qreal side, QWidget* parent);
    SymbolBlock(const Look& look, LineIcon icon, qreal side, QWidget* parent);
    // The symbol's name; empty for a line icon.
    QString symbolName() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::variant<Symbol, LineIcon> m_mark;
};
