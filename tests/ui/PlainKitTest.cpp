#include "TestRegistry.h"
#include "WhiteHost.h"
#include "ui/BackLink.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/RoundedBlock.h"
#include "ui/TextChip.h"
#include "ui/TitledPress.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(BackLink::Look)
Q_DECLARE_METATYPE(TextChip::Look)

namespace {
constexpr QColor kFill{0xC0, 0x20, 0x20};
constexpr QColor kBorder{0x20, 0x40, 0xC0};
using MakeBlock = RoundedBlock* (*)(QWidget*);

// A block of 120 × 80 at (10, 10) on a white window; the window's picture, so the block's corners show what lies
// behind them.
QImage paintedBlock(MakeBlock make)
{
    QWidget window;
    fillWhite(window);
    window.resize(140, 100);
    RoundedBlock* block = make(&window);
    block->setGeometry(10, 10, 120, 80);
    return window.grab().toImage();
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(10 + x, 10 + y);
}

bool between(const QColor& c, const QColor& a, const QColor& b)
{
    return c != a && c != b && c.red() >= std::min(a.red(), b.red()) && c.red() <= std::max(a.red(), b.red());
}
} // namespace

class PlainKitTest : public QObject {
    Q_OBJECT
private slots:
    void plainLabelShowsMarkupAsText()
    {
        QWidget parent;
        const QString text = QStringLiteral("<b>Smith & Co</b>");
        const QFont font = Fonts::figtree(15, QFont::Medium);
        QLabel* label = plainLabel(text, font, kFill, &parent);
        QCOMPARE(label->parent(), &parent);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font(), font);
        QCOMPARE(label->palette().color(QPalette::WindowText), kFill);
        // Through the palette only: a style sheet would build a style for every such label.
        QVERIFY(label->styleSheet().isEmpty());

        setTextColor(label, kBorder);
        QCOMPARE(label->palette().color(QPalette::WindowText), kBorder);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The text is drawn in the colour it was given.
        label->resize(label->sizeHint());
        const QImage image = label->grab().toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y) == kBorder;
        QVERIFY(drawn);
    }

    void roundedBlockEdges_data()
    {
        using Make = MakeBlock;
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("edge"); // what the middle of the left edge shows: fill, border or a blend
        QTest::newRow("plain") << Make([](QWidget* p) {
            return new RoundedBlock(RoundedBlock::Look{kFill, std::nullopt, 12}, p);
        }) << "fill";
        QTest::newRow("plain bordered") << Make([](QWidget* p) {
            return new RoundedBlock(RoundedBlock::Look{kFill, kBorder, 12}, p);
        }) << "border";
        QTest::newRow("continuous") << Make([](QWidget* p) {
            return new RoundedBlock(RoundedBlock::Look{kFill, std::nullopt, 12, RoundedBlock::Corners::continuous}, p);
        }) << "fill";
        QTest::newRow("continuous bordered") << Make([](QWidget* p) {
            return new RoundedBlock(RoundedBlock::Look{kFill, kBorder, 12, RoundedBlock::Corners::continuous}, p);
        }) << "border";
        QTest::newRow("inset outline") << Make([](QWidget* p) {
            return new RoundedBlock(kFill, std::nullopt, 12, p);
        }) << "blend";
        QTest::newRow("continuous inset") << Make([](QWidget* p) {
            return new RoundedBlock(RoundedBlock::Look{kFill, std::nullopt, 12, RoundedBlock::Corners::continuous, true},
                                    p);
        }) << "blend";
    }

    void roundedBlockEdges()
    {
        QFETCH(MakeBlock, make);
        QFETCH(QString, edge);
        const QImage image = paintedBlock(make);
        QCOMPARE(at(image, 60, 40), kFill);
        // Rounded: the corner pixel shows the window, the middle of the bottom edge the block.
        QCOMPARE(at(image, 0, 0), QColor(Qt::white));
        QCOMPARE(at(image, 119, 79), QColor(Qt::white));
        QCOMPARE(at(image, 60, 79), at(image, 0, 40));
        const QColor left = at(image, 0, 40);
        if (edge == QLatin1String("fill"))
            QCOMPARE(left, kFill);
        else if (edge == QLatin1String("border")) {
            // The border lies inside the edge: its pixel is the border's own colour, and the next one is the fill.
            QCOMPARE(left, kBorder);
            QCOMPARE(at(image, 1, 40), kFill);
        } else {
            QVERIFY2(between(left, kFill, QColor(Qt::white)), qPrintable(left.name()));
            QCOMPARE(at(image, 1, 40), kFill);
        }
    }

    void capsuleCorners_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("capsule");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<bool>("filled"); // else the probe shows the window behind the corner
        QTest::newRow("capsule, 24 high") << 24 << true << QPoint(2, 2) << false;
        QTest::newRow("radius 4, 24 high") << 24 << false << QPoint(2, 2) << true;
        QTest::newRow("capsule, 60 high") << 60 << true << QPoint(5, 5) << false;
        QTest::newRow("capsule, 60 high, inside its arc") << 60 << true << QPoint(12, 12) << true;
        QTest::newRow("radius 4, 60 high") << 60 << false << QPoint(5, 5) << true;
    }

    // A capsule's corners are half its height, at whatever height the layout gives it.
    void capsuleCorners()
    {
        QFETCH(int, height);
        QFETCH(bool, capsule);
        QFETCH(QPoint, probe);
        QFETCH(bool, filled);
        QWidget window;
        fillWhite(window);
        window.resize(140, 100);
        auto* block = new RoundedBlock(RoundedBlock::Look{.fill = kFill, .radius = 4, .capsule = capsule}, &window);
        block->setGeometry(10, 10, 120, 80);
        window.grab();
        block->setGeometry(10, 10, 120, height);
        const QImage image = window.grab().toImage();
        QCOMPARE(at(image, 60, height / 2), kFill);
        QCOMPARE(at(image, probe.x(), probe.y()), filled ? kFill : QColor(Qt::white));
        // The same at the far end: the shape is symmetric.
        QCOMPARE(at(image, 119 - probe.x(), height - 1 - probe.y()), filled ? kFill : QColor(Qt::white));
    }
    void textChipLooks_data()
    {
        QTest::addColumn<TextChip::Look>("look");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<bool>("roundEnds"); // the corner shows the window behind the chip
        const TextChip::Look status{.ink = kBorder, .fill = kFill};
        QTest::newRow("a status") << status << QPoint(2, 2) << false;
        QTest::newRow("a status, 32 high")
            << TextChip::Look{.ink = kBorder, .fill = kFill, .height = 32} << QPoint(3, 3) << false;
        QTest::newRow("a member's access")
            << TextChip::Look{.ink = kBorder, .fill = kFill, .side = 9, .capsule = true} << QPoint(0, 0) << true;
        QTest::newRow("a standing")
            << TextChip::Look{.ink = kBorder, .fill = kFill, .height = 24, .capsule = true, .dot = true} << QPoint(2, 2)
            << true;
        QTest::newRow("a standing, large") << TextChip::Look{.ink = kBorder,
                                                             .fill = kFill,
                                                             .side = 13,
                                                             .size = 13,
                                                             .height = 32,
                                                             .capsule = true,
                                                             .dot = true}
                                           << QPoint(3, 3) << true;
    }

    // A chip holds its whole word and no more, at the height its look asks, its dot in the ink and apart from the
    // word; a painted row draws it exactly as the widget does.
    void textChipLooks()
    {
        QFETCH(TextChip::Look, look);
        QFETCH(QPoint, corner);
        QFETCH(bool, roundEnds);
        const QString word = QStringLiteral("Overdue");
        QWidget window;
        fillWhite(window);
        window.resize(200, 60);
        auto* chip = new TextChip(word, look, &window);
        chip->setGeometry(QRect(QPoint(10, 10), chip->sizeHint()));
        const qreal lead = look.dot ? pt(7 + 6) : 0;
        const qreal slack = chip->width()
            - QFontMetricsF(Fonts::figtree(look.size, QFont::DemiBold)).horizontalAdvance(word) - 2 * pt(look.side)
            - lead;
        QVERIFY2(slack >= 0 && slack < 1, qPrintable(QString::number(slack)));
        if (look.height)
            QCOMPARE(chip->height(), qRound(pt(*look.height)));
        const QImage shot = window.grab().toImage();
        const int mid = chip->height() / 2;
        QCOMPARE(at(shot, corner.x(), corner.y()) == QColor(Qt::white), roundEnds);
        if (look.dot) {
            QCOMPARE(at(shot, int(pt(look.side) + pt(3.5)), mid), kBorder);
            QCOMPARE(at(shot, int(pt(look.side) + pt(7 + 3)), mid), kFill); // between the dot and the word
        }
        QImage painted(chip->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            paintTextChip(painter, QRectF(QPointF(0, 0), TextChip::sizeFor(word, look)), word, look);
        }
        QCOMPARE(painted.convertToFormat(QImage::Format_RGB32),
                 shot.copy(QRect(QPoint(10, 10), chip->size())).convertToFormat(QImage::Format_RGB32));
    }

    void backLinkSaysWhereItLeads_data()
    {
        QTest::addColumn<BackLink::Look>("look");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("a page's") << BackLink::page() << QStringLiteral("Back to Profile") << QString();
        QTest::newRow("a sub-page's, strong") << BackLink::page(true) << QStringLiteral("Back to Profile") << QString();
        QTest::newRow("inside a page") << BackLink::inPage() << QStringLiteral("Back to Profile") << QString();
        QTest::newRow("round") << BackLink::round() << QStringLiteral("Back") << QStringLiteral("Back");
    }

    // Every look is named for a reader, takes the focus from Tab and a click, is wide enough for its title and goes
    // back on a click.
    void backLinkSaysWhereItLeads()
    {
        QFETCH(BackLink::Look, look);
        QFETCH(QString, name);
        QFETCH(QString, tooltip);
        BackLink link(QStringLiteral("Profile"), look);
        QCOMPARE(link.accessibleName(), name);
        QCOMPARE(link.toolTip(), tooltip);
        QCOMPARE(link.focusPolicy(), Qt::StrongFocus);
        QCOMPARE(link.height(), qRound(pt(look.height)));
        if (!look.disc)
            QVERIFY(link.width() > QFontMetricsF(look.font).horizontalAdvance(QStringLiteral("Profile")) + look.icon);
        QSignalSpy clicks(&link, &PlainPress::clicked);
        link.show();
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(link.width() - 2, link.height() / 2));
        QCOMPARE(clicks.size(), 1);
    }

    // A disabled text link shows its dimmed colour, not the one it has while it can be pressed.
    void textLinkDimsWhileDisabled()
    {
        const QColor dimmed(0x8C, 0x9A, 0xAD);
        TextLink link(QStringLiteral("Resend Code"), {Fonts::figtree(15, QFont::Medium), Palette::ink, 2, dimmed});
        link.setEnabled(false);
        link.resize(link.sizeHint());
        const QImage image = link.grab().toImage();
        bool sawDimmed = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QVERIFY(image.pixelColor(x, y) != QColor(Palette::ink));
                sawDimmed = sawDimmed || image.pixelColor(x, y) == dimmed;
            }
        QVERIFY(sawDimmed);
    }
};

BOARDLYN_TEST(PlainKitTest)
#include "PlainKitTest.moc"
