/*
 * Checks the icon names, their outlines, the icon widget and the brand mark, partly by comparing
 * paths and partly by painting into an image and reading pixels back. Expected positions are
 * written in design units, 24 to an icon's side and 160 to the brand mark's, and are scaled to the
 * painted size before a pixel is read. Each test builds its own images and widgets, so the tests
 * can run in any order. Qt Test calls a slot ending in _data first and then runs the slot of the
 * same name once for each row it added.
 */
#include "TestRegistry.h"
#include "ui/DSBrandMark.h"
#include "ui/DSIcon.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A default QSize is invalid, so leaving out the canvas gives a square image of the size rounded
// up. The image starts fully transparent, which lets a pixel's alpha stand for the paint it
// received.
QImage render(DSIconName name, qreal size, qreal stroke, QSize canvas = {})
{
    QImage image(canvas.isValid() ? canvas : QSize(qCeil(size), qCeil(size)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDSIcon(painter, name, QPointF(0, 0), size, stroke, Palette::ink);
    return image;
}

// How much paint a pixel row holds, in pixels of full coverage.
qreal rowCoverage(const QImage& image, int y, int fromX, int toX)
{
    // Both ends of the range count. Summing alpha rather than counting painted pixels keeps a
    // stroke's width exact when its edges fall inside pixels: half, full, full, half adds up to 3.
    qreal sum = 0;
    for (int x = fromX; x <= toX; ++x)
        sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

} // namespace

class DSIconTest : public QObject {
    Q_OBJECT
private slots:
    void namesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index"); // -1: no icon
        // The numbers pin the enum's order as well as the spelling: an icon inserted before this
        // one shifts its index and fails the row.
        QTest::newRow("eyeOff") << "eyeOff" << 33;
        QTest::newRow("first") << "mic" << 0;
        QTest::newRow("last") << "cloudAlert" << 36;
        QTest::newRow("capitalised") << "EyeOff" << -1;
        QTest::newRow("hyphenated") << "eye-off" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("padded") << " mic" << -1;
    }
    void namesFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        const auto name = dsIconNameFromText(text);
        // Rows with -1 expect no value at all, so the index is compared only when there is a name
        // to dereference.
        QCOMPARE(name.has_value(), index >= 0);
        if (name)
            QCOMPARE(int(*name), index);
    }

    void everyIconRoundTripsAndFitsItsGrid()
    {
        for (int i = 0; i < kDSIconCount; ++i) {
            const auto name = DSIconName(i);
            QCOMPARE(dsIconNameFromText(dsIconNameText(name)), std::optional<DSIconName>(name));
            // Must stay a reference: the last check compares addresses, and a copy would have an
            // address of its own.
            const QPainterPath& outline = dsIconGridOutline(name);
            const QRectF bounds = outline.boundingRect();
            QVERIFY2(!outline.isEmpty() && bounds.width() > 2 && bounds.height() > 2, qPrintable(dsIconNameText(name)));
            // The allowed area runs from 1 to 23 on both axes, a margin of one unit inside the
            // 24-unit grid.
            QVERIFY2(QRectF(1, 1, 22, 22).contains(bounds), qPrintable(dsIconNameText(name)));
            // Cached: the same outline object every time.
            QCOMPARE(&dsIconGridOutline(name), &outline);
        }
    }

    void twinIconsDrawTheSamePicture()
    {
        QCOMPARE(dsIconGridOutline(DSIconName::moveUp), dsIconGridOutline(DSIconName::send));
        // upload and share store their stem in opposite directions: the pictures match pixel for pixel.
        QCOMPARE(render(DSIconName::upload, 24, 2), render(DSIconName::share, 24, 2));
        // Guards the comparison above: if the icons painted nothing, or all painted alike, upload
        // and share would match without proving anything.
        QVERIFY(render(DSIconName::upload, 24, 2) != render(DSIconName::download, 24, 2));
    }

    void lineWidthScalesWithSize_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("stroke");
        QTest::addColumn<qreal>("width");
        // The expected width is stroke × size / 24, so the last row gives 1.5 × 48 / 24 = 3.
        QTest::newRow("24 at 2") << 24.0 << 2.0 << 2.0;
        QTest::newRow("12 at 2") << 12.0 << 2.0 << 1.0;
        QTest::newRow("48 at 1.5") << 48.0 << 1.5 << 3.0;
    }
    void lineWidthScalesWithSize()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, stroke);
        QFETCH(qreal, width);
        // pause: two vertical strokes at x = 9 and 15 from y = 6 to 18; measure the left one across its middle.
        const QImage image = render(DSIconName::pause, size, stroke);
        // The scan stops at grid x = 12, between the two strokes, so the right one adds nothing.
        // At size 12 the scale is 0.5: row 6 is read from x = 0 to 6, the left stroke covers 4 to
        // 5 and the right one starts at 7.
        const qreal s = size / 24;
        const qreal coverage = rowCoverage(image, qFloor(12 * s), 0, qFloor(12 * s));
        QVERIFY2(std::abs(coverage - width) < 0.1, qPrintable(QString::number(coverage)));
    }

    void shapeSitsAtTheTopLeftOfAWideRect()
    {
        // 48 × 24: scale min(48, 24) / 24 = 1, placed at the rectangle's left edge, not centred.
        const QRectF rect(100, 50, 48, 24);
        const QRectF grid = dsIconGridOutline(DSIconName::plus).boundingRect();
        QCOMPARE(dsIconShape(DSIconName::plus, rect).boundingRect(), grid.translated(100, 50));
        // Here the width decides: min(12, 40) / 24 = 0.5, so each coordinate halves, and the spare
        // height stays below the shape.
        const QRectF tall(0, 0, 12, 40);
        QCOMPARE(dsIconShape(DSIconName::plus, tall).boundingRect(),
                 QRectF(grid.x() / 2, grid.y() / 2, grid.width() / 2, grid.height() / 2));
    }

    void iconWidgetTakesItsColourFromTheView()
    {
        QWidget host;
        QPalette p = host.palette();
        p.setColor(QPalette::WindowText, Palette::cobalt);
        host.setPalette(p);
        auto* icon = new DSIcon(DSIconName::pause, 24, 2, &host);
        QCOMPARE(icon->size(), QSize(24, 24));
        const QImage inherited = icon->grab().toImage();
        // The left stroke of pause is centred on x = 9 and 2 wide, so it covers 8 to 10 and pixel
        // 8 holds the full colour with no blended edge.
        QCOMPARE(QColor(inherited.pixel(8, 12)).name(), Palette::cobalt.name());
        // A colour set on the icon itself wins over the one inherited from the host's palette.
        icon->setColor(Palette::danger);
        QCOMPARE(QColor(icon->grab().toImage().pixel(8, 12)).name(), Palette::danger.name());
        icon->setIconSize(16);
        QCOMPARE(icon->size(), QSize(16, 16));
    }

    void brandMarkGeometry_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::newRow("160") << 160.0;
        QTest::newRow("40") << 40.0;
    }
    void brandMarkGeometry()
    {
        QFETCH(qreal, size);
        const qreal u = size / 160;
        QImage image(qCeil(size), qCeil(size), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read below.
            QPainter painter(&image);
            paintDSBrandMark(painter, QPointF(0, 0), size, Palette::cobalt);
        }
        // Turns design units into a pixel. At size 40 a unit is a quarter of a pixel, so (80, 1)
        // reads pixel (20, 0).
        auto at = [&](qreal x, qreal y) { return QColor::fromRgba(image.pixel(qFloor(x * u), qFloor(y * u))); };
        // Corners cut at radius 32 units; the square's edge mid-points are tint.
        QCOMPARE(at(0.5, 0.5).alpha(), 0);
        QCOMPARE(at(80, 1).name(), Palette::cobalt.name());
        // Bar centres are white, the 12-unit gaps between them tint; the widest bar reaches 38.5 to 121.5.
        for (qreal top : {38.0, 62.0, 86.0, 110.0}) {
            // Bars are 12 units high and start 24 apart, so top + 6 is a bar's middle and top + 18
            // the middle of the gap under it; for the last bar that is the tint below it.
            QCOMPARE(at(80, top + 6).name(), Palette::white.name());
            QCOMPARE(at(80, top + 18).name(), Palette::cobalt.name());
        }
        // At size 40 a pixel spans 4 units, and the one holding 42 covers 40 to 44, right beside
        // the bar's end at 38.5. The check so close to the end is kept for sizes where a pixel is
        // at most one unit.
        if (size >= 160)
            QCOMPARE(at(42, 92).name(), Palette::white.name());
        // These two points lie outside the bar at both sizes: at 40 their pixels cover units 32 to
        // 36 and 124 to 128, clear of 38.5 and 121.5.
        QCOMPARE(at(35, 92).name(), Palette::cobalt.name());
        QCOMPARE(at(124, 92).name(), Palette::cobalt.name());
    }
};

BOARDLYN_TEST(DSIconTest)
#include "DSIconTest.moc"
