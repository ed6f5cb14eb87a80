#pragma once
#include "ui/ItemListLayout.h"

#include <QList>

// One row of cells in columns that are either fixed or shares of the width left after the fixed columns and the
// gaps. Rows built with the same columns and gap line up without knowing about each other. Cells are left-aligned
// in their columns and centred on the row's middle; cells beyond the last column are neither measured nor placed.
class FrGrid : public ItemListLayout {
    Q_OBJECT
public:
    struct Col {
        enum class Kind { Px, Fr };
        Kind kind = Kind::Fr;
        qreal value = 1; // points for Px, weight for Fr

        static Col px(qreal width) { return {Kind::Px, width}; }
        static Col fr(qreal weight) { return {Kind::Fr, weight}; }
        bool operator==(const Col&) const = default;
    };

    // Width the grid asks for when none is offered.
    static constexpr qreal idealWidth = 600;

    explicit FrGrid(QList<Col> columns, qreal gap, QWidget* parent = nullptr);

    // The width of every column, in column order, for a total width and gap.
    static QList<qreal> columnWidths(const QList<Col>& columns, qreal width, qreal gap);

    const QList<Col>& columns() const { return m_columns; }
    qreal gap() const { return m_gap; }

    Qt::Orientations expandingDirections() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The size a cell takes when offered a column's width and any height.
    static QSize cellSize(QLayoutItem* item, qreal columnWidth);

    QList<Col> m_columns;
    qreal m_gap;
};
