#pragma once
#include <QBoxLayout>

// Cells of one width, as many to a row as keep each at least `least` points wide (always one), rows and cells `gap`
// points apart, each row as high as its tallest cell: cards that sit side by side on a wide page and go two, then
// one, to a row on a narrower one. A box layout underneath, so rows kept by key (KeyedRows) can fill it; hidden
// widgets take no cell.
class EvenGrid : public QBoxLayout {
    Q_OBJECT
public:
    EvenGrid(qreal least, qreal gap, QWidget* parent = nullptr);

    // How many cells go to a row of `width` pixels, for `count` cells (least and gap in pixels too).
    static int columnsFor(qreal width, qreal least, qreal gap, int count);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the cells out in `rect` (placing them only when `place`) and gives the height used.
    int arrange(const QRect& rect, bool place) const;

    qreal m_least;
    qreal m_gap;
};
