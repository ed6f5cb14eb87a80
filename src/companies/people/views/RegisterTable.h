#pragma once
#include "ui/KeyedStops.h"
#include "ui/PaintedTexts.h"
#include "ui/RowMenu.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

class QPainter;

// The table of a statutory register: an upper-case heading band, then one row per entry, in columns laid out as a
// grid (two shares of the width and two fixed columns; with a menu, a fifth column holds each row's menu). A cell or a
// heading wraps rather than lose its end, and its row or the band grows to hold it. Painted in one piece so registers
// of thousands of entries stay light: only the rows on screen are drawn, each cell's width is measured once (the first
// screen at once, the rest in steps), and a cell is wrapped at a width only when it needs more than one line there.
class RegisterTable : public QWidget, public PaintedTexts {
    Q_OBJECT
public:
    struct Row {
        QStringList cells;
        bool muted = false;                 // a former entry, drawn in the heading's grey-blue
        QList<RowMenu::Item> menu;          // with the menu column only
        QString key; // names the entry: its menu is kept across setRows
    };
    static constexpr qreal kHeadHeight = 33;
    static constexpr qreal kRowHeight = 40;

    RegisterTable(QStringList headings, bool menuColumn, QList<Row> rows, QWidget* parent = nullptr);

    // Shows `rows` in place; an entry whose key stays keeps its menu, and the focus on it. The first screen of rows is
    // measured at once, the others in steps after it.
    void setRows(QList<Row> rows);
    // Every row measured: the heights are the rows' own.
    bool isMeasured() const;
    const QList<Row>& rows() const { return m_rows; }
    QStringList headings() const { return m_headings; }
    // The menu of one row (menu column only).
    RowMenu* menu(int row) const { return m_menus.widgets().value(row); }
    // The column widths at the table's width.
    QList<qreal> columnWidths() const;
    // Too narrow for the columns side by side: each row shows its name, and its other cells under the name beside
    // their headings (with no heading band).
    bool isStacked() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where a row starts, at the table's width.
    qreal rowTop(int row) const;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Stack {
        qreal left = 0;
        qreal nameWidth = 0;
        qreal valueLeft = 0;
        qreal valueWidth = 0;
    };
    // One text as it is drawn: the heading band's and a stacked cell's headings in grey-blue, cells in ink.
    struct Laid {
        QRectF rect;
        QString text;
        QFont font;
        bool heading = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };
    // The texts of the heading band (none when stacked) and of row `row`, at the table's width.
    QList<Laid> laidHeadings() const;
    QList<Laid> laidRow(int row) const;
    bool stackedAt(int width) const;
    Stack stackAt(int width) const;
    void placeMenus();
    int textColumns() const;
    // Measures the widths of the cells of up to `count` more rows, and asks for the next step while some are left; a
    // step lays the table out again.
    void measureRows(int count, bool step);
    // The height of the cell at `row` and `column` in `font` (`line` high a line), `width` wide.
    qreal cellHeight(int row, int column, const QFont& font, qreal line, qreal width) const;
    QList<qreal> columnWidthsAt(int width) const;
    // The top of every row and the end of the last, at `width`.
    const QList<qreal>& topsAt(int width) const;

    QStringList m_headings;
    bool m_menuColumn;
    QList<Row> m_rows;
    KeyedStops<RowMenu> m_menus;
    // The top of every row and the end of the last at a width, the rows up to `exact` measured there.
    struct Tops {
        int width;
        qsizetype exact;
        QList<qreal> tops;
    };
    static constexpr size_t kTopsWidths = 8;
    mutable std::vector<Tops> m_tops;
    // The width of each text cell on one line, a row's cells after the row before's, for the first m_measured rows.
    QList<qreal> m_cellWidths;
    qsizetype m_measured = 0;
    QList<qreal> m_widest; // of each text column's cells measured
    QTimer m_steps; // the next rows to measure
};
