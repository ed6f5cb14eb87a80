/*
 * Checks the colours, fonts and rounded shapes that widgets draw with, as one Qt Test object whose
 * private slots run in turn. A slot with a twin ending in _data runs once for each row the twin
 * adds and fetches that row's columns by name. Colour slots resolve colours against small widget
 * trees, font slots compare what was asked for with what Qt matched, and shape slots probe painted
 * pixels or points of a path. A failed check returns from its slot at once, so anything changed
 * for the whole process must be restored by a scope guard.
 */
#include "TestRegistry.h"
#include "ui/CardBackground.h"
#include "ui/Card.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    // The hex column must be lower case with six digits, because it is compared as text with
    // QColor::name(), which gives that form.
    void fixedColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("hex");
        QTest::newRow("ink") << Palette::ink << "#0d1b2a";
        QTest::newRow("inkSoft") << Palette::inkSoft << "#3f4a5a";
        QTest::newRow("muted") << Palette::muted << "#5a6576";
        QTest::newRow("line") << Palette::line << "#e3e7ec";
        QTest::newRow("lineStrong") << Palette::lineStrong << "#d5dbe3";
        QTest::newRow("fill") << Palette::fill << "#eef1f4";
        QTest::newRow("fillSoft") << Palette::fillSoft << "#f0f2f5";
        QTest::newRow("cobalt") << Palette::cobalt << "#2563eb";
        QTest::newRow("cobaltSoft") << Palette::cobaltSoft << "#eaf1fe";
        QTest::newRow("teal") << Palette::teal << "#0f766e";
        QTest::newRow("tealSoft") << Palette::tealSoft << "#e0f2ef";
        QTest::newRow("orange") << Palette::orange << "#c2410c";
        QTest::newRow("orangeSoft") << Palette::orangeSoft << "#fff1e6";
        QTest::newRow("danger") << Palette::danger << "#dc2626";
        QTest::newRow("canvas") << Palette::canvas << "#f7f9fb";
        QTest::newRow("disabled") << Palette::disabled << "#b7c0cc";
        QTest::newRow("paper") << Palette::paper << "#f7f8fa";
        QTest::newRow("placeholder") << Palette::placeholder << "#8c9aad";
    }
    void fixedColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, hex);
        QCOMPARE(colour.name(), hex);
        // name() leaves alpha out, so a translucent colour would pass the text comparison; opacity
        // needs its own check.
        QCOMPARE(colour.alpha(), 255);
        QCOMPARE(colour, colour.toRgb()); // stored as RGB, not converted on use
    }

    // Some pairs differ in one appearance only: appSurface and appSurfaceAlt are both #142536 in
    // dark. appTextSecondary and appTextTertiary hold the same two values the other way round, so
    // exchanging their light and dark sides would turn one into the other.
    void adaptiveColours_data()
    {
        QTest::addColumn<AdaptiveColor>("colour");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        using namespace AdaptivePalette;
        QTest::newRow("appBackground") << appBackground << "#f7f8fa" << "#080f18";
        QTest::newRow("appAccent") << appAccent << "#1b5faa" << "#3b82f6";
        QTest::newRow("appText") << appText << "#0d1b2a" << "#f1f5f9";
        QTest::newRow("appTextSecondary") << appTextSecondary << "#64748b" << "#94a3b8";
        QTest::newRow("appSurface") << appSurface << "#f1f3f6" << "#142536";
        QTest::newRow("appSurfaceAlt") << appSurfaceAlt << "#f8fafc" << "#142536";
        QTest::newRow("appBorder") << appBorder << "#e2e8f0" << "#1e2f44";
        QTest::newRow("appTextTertiary") << appTextTertiary << "#94a3b8" << "#64748b";
        QTest::newRow("appCard") << appCard << "#ffffff" << "#0d1b2a";
        QTest::newRow("appAccentSoft") << appAccentSoft << "#eff6ff" << "#0d2a4a";
        QTest::newRow("appPrimary") << appPrimary << "#0d1b2a" << "#3b82f6";
        QTest::newRow("appGreen") << appGreen << "#15803d" << "#22c55e";
        QTest::newRow("appDanger") << appDanger << "#dc2626" << "#ef4444";
        QTest::newRow("appGreenBright") << appGreenBright << "#16a34a" << "#22c55e";
        QTest::newRow("appFill") << appFill << "#f1f5f9" << "#1a3048";
    }
    void adaptiveColours()
    {
        QFETCH(AdaptiveColor, colour);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        // A view forced to one appearance gets that value, whatever the system's, and so does everything inside it.
        QWidget lightWindow, darkWindow;
        QWidget* lightChild = new QWidget(&lightWindow);
        // Sits two levels down, so the dark setting has to reach it through a middle widget that
        // was given no appearance. The windows live on the stack and own these children, which are
        // deleted with them.
        QWidget* darkChild = new QWidget(new QWidget(&darkWindow));
        setAppearance(&lightWindow, Appearance::Light);
        setAppearance(&darkWindow, Appearance::Dark);
        QCOMPARE(colour.resolve(lightChild).name(), light);
        QCOMPARE(colour.resolve(darkChild).name(), dark);
        QCOMPARE(colour.resolve(lightChild).alpha(), 255);
        QCOMPARE(colour.resolve(darkChild).alpha(), 255);
    }

    void nearestForcedAppearanceWins()
    {
        QWidget window;
        auto* panel = new QWidget(&window);
        auto* inner = new QWidget(panel);
        setAppearance(&window, Appearance::Light);
        setAppearance(panel, Appearance::Dark);
        QCOMPARE(appearanceOf(inner), Appearance::Dark);
        // Forcing the panel must not leak upwards to the window that holds it.
        QCOMPARE(appearanceOf(&window), Appearance::Light);
        // These two colours share #3b82f6 in dark but differ in light (#0d1b2a and #1b5faa), so
        // they are equal here only if the panel's setting is used and not the window's.
        QCOMPARE(AdaptivePalette::appPrimary.resolve(inner), AdaptivePalette::appAccent.resolve(inner));
    }

    // Nothing here calls setAppearance, so the appearance has to be worked out from the palettes
    // alone.
    void lightWindowStaysLightOnDarkDesktop()
    {
        // The desktop runs a dark scheme; the main window sets its own light palette, as the app's window does.
        const QPalette system = QApplication::palette();
        // The application palette is shared by the whole process. The guard puts it back even when
        // a failed comparison leaves the slot early; otherwise later tests would run on the dark
        // one.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(system); });
        QPalette dark = system;
        dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
        dark.setColor(QPalette::Base, QColor(0x12, 0x12, 0x12));
        QApplication::setPalette(dark);

        QWidget window;
        // Starts as a copy of the dark palette, so Base stays at #121212 and only Window and
        // WindowText turn light. Those two must be enough for the window to count as light.
        QPalette light = dark;
        light.setColor(QPalette::Window, AdaptivePalette::appBackground.light);
        light.setColor(QPalette::WindowText, Palette::ink);
        window.setPalette(light);
        auto* card = new Card(CardLook::page(), 16, &window);
        // The popup flag makes this a window of its own while it remains the card's child. Qt does
        // not by default pass a parent's palette into a child window, so the light result has to
        // come by way of the parent.
        auto* popup = new QWidget(card, Qt::Popup); // a menu opened from inside the window
        QWidget systemWindow;                       // a window that follows the desktop

        QCOMPARE(appearanceOf(card), Appearance::Light);
        QCOMPARE(appearanceOf(popup), Appearance::Light);
        QCOMPARE(appearanceOf(&systemWindow), Appearance::Dark);
        QCOMPARE(AdaptivePalette::appText.resolve(card), AdaptivePalette::appText.light);

        window.resize(320, 200);
        card->setGeometry(20, 20, 240, 120);
        // grab() renders the card without the window being shown. The pixel read next is well
        // inside the 240 by 120 card, clear of its border and corners.
        const QImage image = card->grab().toImage();
        QCOMPARE(image.pixelColor(120, 60), AdaptivePalette::appCard.light);
    }

    void fontsRegisterOnceAndMeasureInPoints()
    {
        Fonts::registerOutfitFont();
        Fonts::registerFonts();
        Fonts::registerFonts(); // a second call changes nothing and reports nothing
        for (const auto& [font, family] : {std::pair{Fonts::figtree(13), QStringLiteral("Figtree")},
                                           std::pair{Fonts::figtree(15, QFont::DemiBold), QStringLiteral("Figtree")},
                                           std::pair{Fonts::outfit(20, QFont::Bold), QStringLiteral("Outfit")},
                                           std::pair{Fonts::newsreader(14), QStringLiteral("Newsreader")}}) {
            // QFontInfo describes the font Qt matched, not the one requested, so a family that
            // failed to register shows up under its substitute's name.
            const QFontInfo info(font);
            QVERIFY2(info.family().startsWith(family), qPrintable(info.family()));
        }
        // A design point is one device-independent pixel, fractional sizes included.
        QCOMPARE(QFontInfo(Fonts::figtree(13)).pixelSize(), 13);
        QCOMPARE(QFontInfo(Fonts::figtree(36)).pixelSize(), 36);
        // Every cut draws plain letters itself (the primary face, not a fallback, holds them).
        for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            for (const QFont& font : {Fonts::figtree(17, weight), Fonts::outfit(17, weight)}) {
                const QRawFont raw = QRawFont::fromFont(font);
                QVERIFY2(raw.familyName().startsWith(font.families().last()), qPrintable(raw.familyName()));
                QVERIFY(raw.supportsCharacter(u'g') && raw.supportsCharacter(u'A') && raw.supportsCharacter(u'?'));
            }
        }
        // Each weight finds its own cut, not a synthesised one.
        QCOMPARE(QFontInfo(Fonts::figtree(14, QFont::Medium)).weight(), int(QFont::Medium));
        QCOMPARE(QFontInfo(Fonts::figtree(14, QFont::DemiBold)).weight(), int(QFont::DemiBold));
        QCOMPARE(QFontInfo(Fonts::figtree(14, QFont::Bold)).weight(), int(QFont::Bold));
        QCOMPARE(QFontInfo(Fonts::outfit(14, QFont::DemiBold)).weight(), int(QFont::DemiBold));
    }

    void tabularFigtreeDigitsShareOneWidth_data()
    {
        // Weights travel as int, the type QFontInfo::weight() returns, and are cast back to
        // QFont::Weight to build the fonts.
        QTest::addColumn<int>("weight");
        QTest::newRow("regular") << int(QFont::Normal);
        QTest::newRow("medium") << int(QFont::Medium);
        QTest::newRow("semibold") << int(QFont::DemiBold);
        QTest::newRow("bold") << int(QFont::Bold);
    }
    void tabularFigtreeDigitsShareOneWidth()
    {
        QFETCH(int, weight);
        Fonts::registerFonts();
        const QFont tabular = Fonts::figtreeTabular(14, QFont::Weight(weight));
        const QFont plain = Fonts::figtree(14, QFont::Weight(weight));
        // The derived face itself draws the text, in the asked-for cut.
        QVERIFY2(QRawFont::fromFont(tabular).familyName().startsWith(QLatin1String(Fonts::kFigtreeTabular)),
                 qPrintable(QRawFont::fromFont(tabular).familyName()));
        QCOMPARE(QFontInfo(tabular).weight(), weight);
        QCOMPARE(QFontInfo(tabular).pixelSize(), 14);
        const QFontMetricsF even(tabular);
        const QFontMetricsF proportional(plain);
        // The digit 1 is left out because it is the reference width the others are held to.
        for (QChar digit : QStringLiteral("023456789"))
            QCOMPARE(even.horizontalAdvance(digit), even.horizontalAdvance(QLatin1Char('1')));
        // Keeps the loop above meaningful: in plain Figtree 1 is narrower than 0, so equal widths
        // can come only from the tabular face.
        QVERIFY(proportional.horizontalAdvance(QLatin1Char('1')) < proportional.horizontalAdvance(QLatin1Char('0')));
        // Only the digits change: letters and punctuation keep Figtree's widths.
        const QString words = QStringLiteral("Acme Holdings (Pty) Ltd, R .");
        QCOMPARE(even.horizontalAdvance(words), proportional.horizontalAdvance(words));
    }

    void cardBorderLiesInsideTheFill_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::newRow("field box") << 12.0;
        QTest::newRow("profile card") << 14.0;
        // With radius 0 the last check flips: the corner pixel must be painted, where the rounded
        // rows must leave it empty.
        QTest::newRow("square") << 0.0;
    }
    void cardBorderLiesInsideTheFill()
    {
        QFETCH(qreal, radius);
        // Covers x 10 to 109 and y 10 to 69, leaving a margin of 10 pixels on every side of the
        // image where stray paint would show.
        const QRect card(10, 10, 100, 60);
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and the alpha checks below need it to start
        // empty.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            dsCardBackground(painter, card, {Palette::white, Palette::danger, radius});
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!card.contains(x, y))
                    QVERIFY2(qAlpha(image.pixel(x, y)) == 0, qPrintable(QStringLiteral("paint at %1,%2").arg(x).arg(y)));
            }
        }
        // Mid-edge: the outermost pixel row is the 1-point border, the next is the fill.
        QCOMPARE(QColor(image.pixel(60, 10)).name(), Palette::danger.name());
        QCOMPARE(QColor(image.pixel(60, 11)).name(), Palette::white.name());
        QCOMPARE(QColor(image.pixel(10, 40)).name(), Palette::danger.name());
        QCOMPARE(QColor(image.pixel(11, 40)).name(), Palette::white.name());
        // The corner pixel is cut away by the rounding (when there is one).
        QCOMPARE(qAlpha(image.pixel(10, 10)) == 0, radius > 0);
    }

    void continuousCornersStayInsideTheRect()
    {
        const QRectF rect(0, 0, 100, 40);
        // The rect is 40 high, so 20 is the largest radius that fits, and 60 exceeds half the
        // width as well. Even then the outline must stay inside, cover the centre and cut the
        // corner.
        for (qreal radius : {4.0, 12.0, 20.0, 60.0}) {
            const QPainterPath path = continuousRoundedRect(rect, radius);
            // The tiny margin absorbs floating-point rounding in the curve's bounds.
            QVERIFY(rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(path.boundingRect()));
            QVERIFY(path.contains(QPointF(50, 20)));
            QVERIFY(!path.contains(QPointF(0.5, 0.5)));
        }
    }

    void continuousCornersAreAllAlike()
    {
        // Every corner is the same curve: the outline is its own mirror image left to right and top to bottom, and
        // on a square it is also its own transpose.
        const QRectF rect(10, 20, 100, 40);
        const QPainterPath path = continuousRoundedRect(rect, 12);
        const QPainterPath square = continuousRoundedRect(QRectF(0, 0, 60, 60), 16);
        // Samples run from 0.25 to 29.75 in steps of 0.5, so they miss whole coordinates, where
        // the straight edges lie and inside or outside would be ambiguous. On the 60 by 60 square
        // they cover the top left quarter.
        for (qreal u = 0.25; u < 30; u += 0.5) {
            for (qreal v = 0.25; v < 30; v += 0.5) {
                // The same inset is probed from all four corners: u = v = 0.25 gives (10.25,
                // 20.25), (109.75, 20.25), (10.25, 59.75) and (109.75, 59.75).
                const bool in = path.contains(QPointF(rect.left() + u, rect.top() + v));
                QCOMPARE(path.contains(QPointF(rect.right() - u, rect.top() + v)), in);
                QCOMPARE(path.contains(QPointF(rect.left() + u, rect.bottom() - v)), in);
                QCOMPARE(path.contains(QPointF(rect.right() - u, rect.bottom() - v)), in);
                QCOMPARE(square.contains(QPointF(u, v)), square.contains(QPointF(v, u)));
            }
        }
        // An empty path or a plain rectangle would pass every symmetry check, so these two points
        // pin the shape down: cut away 1 in from the corner, filled 12 in.
        QVERIFY(!path.contains(QPointF(rect.left() + 1, rect.top() + 1)));
        QVERIFY(path.contains(QPointF(rect.left() + 12, rect.top() + 12)));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included after the class, or
// its meta-object code is never compiled.
BOARDLYN_TEST(PaletteTest)
#include "PaletteTest.moc"
