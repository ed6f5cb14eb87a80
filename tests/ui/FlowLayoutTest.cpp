/*
 * Checks how children flow into rows, first as plain arithmetic and then on real widgets. The
 * static functions place() and sizeFor() take sizes and a gap, so exact frames can be compared
 * without a window. The widget tests then confirm that heightForWidth() and setGeometry() follow
 * the same rules, also for text that wraps and for a flow nested in a LeadTrailLayout.
 */
#include "ui/FlowLayout.h"
#include "TestRegistry.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"

#include <QTest>
#include <QWidget>

using Sizes = QList<QSizeF>;
using Frames = QList<QRectF>;
Q_DECLARE_METATYPE(std::optional<qreal>)

class FlowLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QSizeF>("size");
        // Three children of 100 with two gaps of 8 need 316. At 315 the third drops to y = 20 + 8
        // = 28, and the total height is 48.
        const Sizes three{{100, 20}, {100, 20}, {100, 20}};
        QTest::newRow("exact fit stays on one row")
            << three << 316.0 << Frames{{0, 0, 100, 20}, {108, 0, 100, 20}, {216, 0, 100, 20}} << QSizeF(316, 20);
        QTest::newRow("one point short wraps the third")
            << three << 315.0 << Frames{{0, 0, 100, 20}, {108, 0, 100, 20}, {0, 28, 100, 20}} << QSizeF(315, 48);
        // The reported width is the width on offer, even when a child is wider: 200 here, though
        // the child keeps its 500.
        QTest::newRow("wider than the width keeps its row and width")
            << Sizes{{500, 30}} << 200.0 << Frames{{0, 0, 500, 30}} << QSizeF(200, 30);
        // Rows start at 0, then 10 + 8 = 18, then 18 + 30 + 8 = 56; the last one ends at 66.
        QTest::newRow("wide child after a small one gets its own row")
            << Sizes{{50, 10}, {500, 30}, {40, 10}} << 200.0
            << Frames{{0, 0, 50, 10}, {0, 18, 500, 30}, {0, 56, 40, 10}} << QSizeF(200, 66);
        // Two children take 60 + 8 + 60 = 128 of 130. The row is 30 high because of the second, so
        // the next starts at 38.
        QTest::newRow("rows take their tallest child, top-aligned")
            << Sizes{{60, 20}, {60, 30}, {60, 10}} << 130.0
            << Frames{{0, 0, 60, 20}, {68, 0, 60, 30}, {0, 38, 60, 10}} << QSizeF(130, 48);
        QTest::newRow("no children") << Sizes{} << 300.0 << Frames{} << QSizeF(300, 0);
    }
    void placement()
    {
        QFETCH(Sizes, sizes);
        QFETCH(qreal, width);
        QFETCH(Frames, frames);
        QFETCH(QSizeF, size);
        // The bounds are 1000 high, more than any row of the table needs, so only the width
        // decides the placement.
        QCOMPARE(FlowLayout::place(sizes, QRectF(0, 0, width, 1000), 8), frames);
        QCOMPARE(FlowLayout::sizeFor(sizes, width, 8), size);
        // The reported height is the bottom of the placed content.
        qreal bottom = 0;
        for (const QRectF& f : frames)
            bottom = std::max(bottom, f.bottom());
        QCOMPARE(bottom, size.height());
    }

    void placesFromTheBoundsOrigin()
    {
        const Frames frames = FlowLayout::place({{100, 20}, {100, 20}}, QRectF(30, 40, 150, 100), 8);
        // The second child would need 208 of 150, so it wraps back to x 30 at y 40 + 28. The inner
        // parentheses keep the macro from splitting its argument at the commas in the braces.
        QCOMPARE(frames, (Frames{{30, 40, 100, 20}, {30, 68, 100, 20}}));
    }

    // Centred, each row moves by half the room left at its end; a row wider than the bounds stays at the edge.
    void centresEachRow()
    {
        const Frames frames
            = FlowLayout::place({{100, 20}, {60, 20}, {150, 20}, {300, 20}}, QRectF(30, 40, 200, 100), 8, true);
        // The first row uses 168 of 200, so it shifts by 16 to x 46. The 150 has a row to itself
        // and shifts by 25 to 55. The 300 has no room left and stays at 30.
        QCOMPARE(frames, (Frames{{46, 40, 100, 20}, {154, 40, 60, 20}, {55, 68, 150, 20}, {30, 96, 300, 20}}));
    }

    void idealSizeIsOneRow()
    {
        // Without a width nothing wraps: 100 + 50 + 70 plus two gaps of 8 is 236, and the tallest
        // child gives 35.
        QCOMPARE(FlowLayout::sizeFor({{100, 20}, {50, 35}, {70, 10}}, std::nullopt, 8), QSizeF(236, 35));
        QCOMPARE(FlowLayout::sizeFor({}, std::nullopt, 8), QSizeF(0, 0));
    }

    void laysOutWidgets()
    {
        QWidget host;
        auto* flow = new FlowLayout(&host, 8);
        QList<QWidget*> chips;
        for (int i = 0; i < 3; ++i) {
            auto* chip = new QWidget;
            chip->setFixedSize(100, 24);
            flow->addWidget(chip);
            chips.append(chip);
        }
        QVERIFY(flow->hasHeightForWidth());
        QCOMPARE(flow->heightForWidth(316), 24);
        // One point less than the 316 of a single row gives two rows: 24 + 8 + 24 = 56.
        QCOMPARE(flow->heightForWidth(315), 56);
        QCOMPARE(flow->sizeHint(), QSize(316, 24));
        flow->setGeometry(QRect(0, 0, 315, 56));
        QCOMPARE(chips[0]->geometry(), QRect(0, 0, 100, 24));
        QCOMPARE(chips[1]->geometry(), QRect(108, 0, 100, 24));
        QCOMPARE(chips[2]->geometry(), QRect(0, 32, 100, 24));
    }

    // A wrapping text wider than the row is no wider than the row, on a row of its own, as high as its lines; a text
    // that fits stays one line, at its natural width.
    void wrappingTextTakesTheRow()
    {
        QWidget host;
        auto* flow = new FlowLayout(&host, 8);
        auto* chip = new QWidget;
        chip->setFixedSize(80, 20);
        flow->addWidget(chip);
        KitText* words = kitWrapped(QStringLiteral("Presented by the finance director of the company"),
                                    Fonts::figtree(13), Palette::muted, 0);
        flow->addWidget(words);
        const int natural = words->sizeHint().width();
        // Equal heights at the natural width and at a huge one show that the text really is a
        // single line at its natural width.
        QCOMPARE(words->heightForWidth(natural), words->heightForWidth(10000));
        const int narrow = natural / 2;
        flow->setGeometry(QRect(0, 0, narrow, flow->heightForWidth(narrow)));
        QCOMPARE(words->geometry().topLeft(), QPoint(0, 28));
        QCOMPARE(words->width(), narrow);
        QVERIFY(words->height() >= words->heightForWidth(narrow));
        QVERIFY(words->heightForWidth(narrow) > words->heightForWidth(natural));
        QCOMPARE(flow->heightForWidth(narrow), 28 + words->heightForWidth(narrow));
        // The chip and the gap take 80 + 8 = 88, so this width is an exact fit and the text
        // returns to the first row.
        flow->setGeometry(QRect(0, 0, 88 + natural, flow->heightForWidth(88 + natural)));
        QCOMPARE(words->geometry(), QRect(88, 0, natural, words->heightForWidth(natural)));
    }

    // Buttons that flow, put under their lead when the row is narrow, are no wider than the row.
    void flowingTrailGoesUnderNoWiderThanTheRow()
    {
        QWidget host;
        auto* lead = kitWrapped(QStringLiteral("Q1 board meeting"), Fonts::figtree(21), Palette::ink, 0);
        auto* trail = new QWidget;
        auto* flow = new FlowLayout(trail, 10);
        for (int i = 0; i < 3; ++i) {
            auto* button = new QWidget;
            button->setFixedSize(120, 36);
            flow->addWidget(button);
        }
        auto* row = new LeadTrailLayout(lead, trail, 240, 10, true, &host);
        QCOMPARE(row->minimumSize().width(), 0);
        const int width = 300;
        QVERIFY(!row->sideBySide(width));
        const int leadHeight = lead->heightForWidth(width);
        // Of the three buttons only two fit in 300 (120 + 10 + 120 = 250), so the flow needs two
        // rows: 36 + 10 + 36 = 82, below the lead and a gap of 10.
        QCOMPARE(row->heightForWidth(width), leadHeight + 10 + 36 + 10 + 36);
        row->setGeometry(QRect(0, 0, width, row->heightForWidth(width)));
        QCOMPARE(trail->geometry(), QRect(0, leadHeight + 10, width, 82));
        // Side by side needs the 240 kept for the lead, the gap of 10 and all buttons in one row:
        // 3 * 120 + 2 * 10 = 380. Exactly that width is enough.
        QVERIFY(row->sideBySide(240 + 10 + 380));
    }
};

BOARDLYN_TEST(FlowLayoutTest)
#include "FlowLayoutTest.moc"
