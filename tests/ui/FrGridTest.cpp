/*
 * Tests a one-row grid whose columns are either fixed in pixels or weighted shares of what is
 * left. The static width calculation is checked first, from a table that includes degenerate
 * input. The layout is then checked with real cells: widths decide how the text wraps, the wrapped
 * text decides the row's height, and both decide where the cells go.
 */
#include "TestRegistry.h"
#include "ui/FrGrid.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <cmath>

using Cols = QList<FrGrid::Col>;
using Widths = QList<qreal>;

class FrGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnWidths_data()
    {
        using C = FrGrid::Col;
        QTest::addColumn<Cols>("columns");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("gap");
        QTest::addColumn<Widths>("widths");
        // Two gaps of 12 and the fixed 120 leave 600 - 24 - 120 = 456 for three parts of 152, so
        // the shares get 304 and 152.
        QTest::newRow("fr px fr") << Cols{C::fr(2), C::px(120), C::fr(1)} << 600.0 << 12.0 << Widths{304, 120, 152};
        QTest::newRow("two equal shares") << Cols{C::fr(1), C::fr(1)} << 210.0 << 10.0 << Widths{100, 100};
        QTest::newRow("overfull: shares clamp to zero")
            << Cols{C::px(300), C::px(300), C::fr(1)} << 500.0 << 0.0 << Widths{300, 300, 0};
        QTest::newRow("only fixed columns ignore the width") << Cols{C::px(40), C::px(80)} << 10.0 << 8.0 << Widths{40, 80};
        // The weights add up to zero, so there is nothing to divide by and the shares must come
        // out as 0, not as not-a-number.
        QTest::newRow("zero weights") << Cols{C::fr(0), C::fr(0)} << 400.0 << 8.0 << Widths{0, 0};
        QTest::newRow("no columns") << Cols{} << 400.0 << 8.0 << Widths{};
        QTest::newRow("gaps larger than the width") << Cols{C::fr(1), C::fr(1), C::fr(1)} << 10.0 << 20.0 << Widths{0, 0, 0};
        QTest::newRow("one column takes all") << Cols{C::fr(3)} << 250.0 << 12.0 << Widths{250};
        // The fixed column keeps its 20 and the share becomes 0, so a bad width does not spread
        // into the results.
        QTest::newRow("not-a-number width") << Cols{C::px(20), C::fr(1)} << qreal(NAN) << 4.0 << Widths{20, 0};
    }
    void columnWidths()
    {
        QFETCH(Cols, columns);
        QFETCH(qreal, width);
        QFETCH(qreal, gap);
        QFETCH(Widths, widths);
        QCOMPARE(FrGrid::columnWidths(columns, width, gap), widths);
    }

    void sizesAndPlacesCells()
    {
        QWidget row;
        auto* grid = new FrGrid({FrGrid::Col::fr(1), FrGrid::Col::px(100), FrGrid::Col::fr(1)}, 10, &row);
        auto* short1 = new QWidget;
        short1->setFixedSize(40, 20);
        auto* wrapping = new QLabel(QStringLiteral("a long text that must wrap inside a narrow column of the grid"));
        wrapping->setWordWrap(true);
        grid->addWidget(short1);
        grid->addWidget(wrapping);

        QCOMPARE(grid->sizeHint().width(), 600);
        // At 300 the two gaps and the fixed column leave 300 - 20 - 100 = 180, or 90 per share.
        // The label sits in the 100 column, so its height at 100 sets the row's.
        const int height = grid->heightForWidth(300);
        QCOMPARE(height, wrapping->heightForWidth(100));
        QVERIFY(height > 20);

        grid->setGeometry(QRect(0, 0, 300, height));
        // Columns are 90, 100 and 90; the short cell is left-aligned and centred on the row's middle.
        QCOMPARE(short1->geometry(), QRect(0, (height - 20) / 2, 40, 20));
        // The first column's 90 plus the gap of 10.
        QCOMPARE(wrapping->geometry().left(), 100);
        QVERIFY(wrapping->geometry().width() <= 100);

        // A third cell makes the row no taller than its tallest cell; a fourth has no column.
        auto* extra = new QWidget;
        extra->setFixedSize(30, 500);
        grid->addWidget(new QWidget);
        grid->addWidget(extra);
        // The 500 high cell would raise this at once if it were counted.
        QCOMPARE(grid->heightForWidth(300), wrapping->heightForWidth(100));
    }

    // A column without a cell adds nothing: the height comes from cells, not from the column list.
    void emptyGridHasNoHeight()
    {
        QWidget row;
        auto* grid = new FrGrid({FrGrid::Col::fr(1)}, 10, &row);
        QCOMPARE(grid->heightForWidth(400), 0);
    }
};

BOARDLYN_TEST(FrGridTest)
#include "FrGridTest.moc"
