// Screens of the design system's own pieces: palette, type, icons, brand mark, press style, card background and
// the dialog layer.
#include "screens/ScreenRegistry.h"
#include "ui/CardBackground.h"
#include "ui/DSBrandMark.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws specimens of the design system with its own drawing functions. Most screens are a
// PaintedSheet holding one paint function, which it calls on every paint event after filling the
// canvas. pressScreen also lays real controls on such a sheet, and dialogLayerScreen builds a
// small page with an open dialog instead. Positions start at this margin and grow in pt() steps,
// mostly worked out from an index or a running baseline. The fonts must be registered before text
// is drawn, which the sheet's constructor and dialogLayerScreen see to through ensureFonts.
constexpr qreal kSheetPadding = 24; // margin of the specimen sheets

// The work sits in the initialiser of a static local, so it runs on the first call and later calls
// cost nothing. Animations are switched off in the same place, so a screen is not caught halfway
// through a movement.
void ensureFonts()
{
    static const bool once = [] {
        Fonts::registerOutfitFont();
        Fonts::registerFonts();
        Motion::setAnimationsEnabled(false);
        return true;
    }();
    // The variable exists only for its initialiser; this keeps compilers from warning that it is
    // unused.
    Q_UNUSED(once);
}

// A specimen sheet painted by a function.
class PaintedSheet : public QWidget {
public:
    // The function is kept for the life of the sheet and may run many times, so it must not use up
    // what it captures. An empty one would throw at the first paint.
    explicit PaintedSheet(std::function<void(QPainter&, QWidget*)> paint)
        : m_paint(std::move(paint))
    {
        ensureFonts();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A new painter for each event, so a paint function starts from the default pen and font
        // and has to set its own.
        QPainter painter(this);
        painter.fillRect(rect(), Palette::canvas);
        m_paint(painter, this);
    }

private:
    std::function<void(QPainter&, QWidget*)> m_paint;
};

// The point is the chip's top left corner. The text starts at 66, which is the chip's width of 56
// and a gap of 10, and its two baselines at 17 and 33 fall within the chip's height of 40.
// QColor::name() gives red, green and blue only, so a translucent colour is labelled without its
// alpha.
void swatch(QPainter& p, QPointF at, const QColor& colour, const QString& name)
{
    const QRectF chip(at, QSizeF(pt(56), pt(40)));
    dsCardBackground(p, chip, {colour, Palette::line, pt(10)});
    p.setPen(Palette::ink);
    p.setFont(Fonts::figtree(12, QFont::DemiBold));
    p.drawText(QPointF(at.x() + pt(66), at.y() + pt(17)), name);
    p.setPen(Palette::muted);
    p.setFont(Fonts::figtree(11));
    p.drawText(QPointF(at.x() + pt(66), at.y() + pt(33)), colour.name().toUpper());
}

void paintPalette(QPainter& p, QWidget*)
{
    // Eighteen colours fill six rows of three. The second block's position counts on those six
    // rows, so a nineteenth colour would need that sum changed as well.
    const std::pair<QColor, const char*> fixed[] = {
        {Palette::ink, "ink"},           {Palette::inkSoft, "inkSoft"},       {Palette::muted, "muted"},
        {Palette::line, "line"},         {Palette::lineStrong, "lineStrong"}, {Palette::fill, "fill"},
        {Palette::fillSoft, "fillSoft"}, {Palette::cobalt, "cobalt"},         {Palette::cobaltSoft, "cobaltSoft"},
        {Palette::teal, "teal"},         {Palette::tealSoft, "tealSoft"},     {Palette::orange, "orange"},
        {Palette::orangeSoft, "orangeSoft"}, {Palette::danger, "danger"},     {Palette::canvas, "canvas"},
        {Palette::disabled, "disabled"}, {Palette::paper, "paper"},           {Palette::placeholder, "placeholder"}};
    p.setPen(Palette::ink);
    p.setFont(Fonts::figtree(15, QFont::Bold));
    p.drawText(QPointF(kSheetPadding, kSheetPadding + pt(14)), QStringLiteral("Fixed palette"));
    int i = 0;
    for (const auto& [colour, name] : fixed) {
        // The remainder picks the column and the quotient the row: cobalt has index 7, so it lands
        // in column 1 of row 2, at pt(200) across and two steps of pt(52) down.
        swatch(p, QPointF(kSheetPadding + (i % 3) * pt(200), kSheetPadding + pt(30) + (i / 3) * pt(52)), colour,
               QString::fromLatin1(name));
        ++i;
    }
    using namespace AdaptivePalette;
    const std::pair<AdaptiveColor, const char*> adaptive[] = {
        {appBackground, "appBackground"}, {appAccent, "appAccent"},       {appText, "appText"},
        {appTextSecondary, "appTextSecondary"}, {appSurface, "appSurface"}, {appSurfaceAlt, "appSurfaceAlt"},
        {appBorder, "appBorder"},         {appTextTertiary, "appTextTertiary"}, {appCard, "appCard"},
        {appAccentSoft, "appAccentSoft"}, {appPrimary, "appPrimary"},     {appGreen, "appGreen"},
        {appDanger, "appDanger"},         {appGreenBright, "appGreenBright"}, {appFill, "appFill"}};
    // Baseline of the second heading: the first heading's 30, six rows of 52 and a gap of 20,
    // which is 362 points below the margin.
    const qreal top = kSheetPadding + pt(30) + 6 * pt(52) + pt(20);
    p.setPen(Palette::ink);
    p.setFont(Fonts::figtree(15, QFont::Bold));
    p.drawText(QPointF(kSheetPadding, top), QStringLiteral("Adaptive palette (light | dark)"));
    i = 0;
    for (const auto& [colour, name] : adaptive) {
        const QPointF at(kSheetPadding + (i % 3) * pt(200), top + pt(16) + (i / 3) * pt(52));
        // Two chips of 28 with 2 between them take 58 points, about the width of one chip in
        // swatch, so the text can keep the same offset of 66 and both blocks line up.
        dsCardBackground(p, QRectF(at, QSizeF(pt(28), pt(40))), {colour.light, Palette::line, pt(6)});
        dsCardBackground(p, QRectF(at + QPointF(pt(30), 0), QSizeF(pt(28), pt(40))), {colour.dark, Palette::line, pt(6)});
        p.setPen(Palette::ink);
        p.setFont(Fonts::figtree(12, QFont::DemiBold));
        p.drawText(QPointF(at.x() + pt(66), at.y() + pt(17)), QString::fromLatin1(name));
        p.setPen(Palette::muted);
        p.setFont(Fonts::figtree(11));
        p.drawText(QPointF(at.x() + pt(66), at.y() + pt(33)),
                   colour.light.name().toUpper() + QStringLiteral(" | ") + colour.dark.name().toUpper());
        ++i;
    }
}

// y is a running baseline, which is moved down before a line is drawn because drawText places text
// by its baseline and not by its top.
void paintType(QPainter& p, QWidget*)
{
    qreal y = kSheetPadding;
    const std::pair<QFont::Weight, const char*> weights[] = {
        {QFont::Normal, "regular"}, {QFont::Medium, "medium"}, {QFont::DemiBold, "semibold"}, {QFont::Bold, "bold"}};
    p.setPen(Palette::ink);
    for (qreal size : {12.0, 13.0, 14.0, 15.0, 20.0, 28.0}) {
        // The step depends on the size about to be drawn: 22 points for the 12-point row and 38
        // for the 28-point row.
        y += pt(size) + pt(10);
        qreal x = kSheetPadding;
        for (const auto& [weight, name] : weights) {
            p.setFont(Fonts::figtree(size, weight));
            const QString text = QStringLiteral("Figtree %1 %2").arg(size).arg(QLatin1String(name));
            p.drawText(QPointF(x, y), text);
            // Advances by the measured width, since the text grows with size and weight and fixed
            // columns would have to fit the widest. The font must already be set on the painter,
            // as it is read back here.
            x += QFontMetricsF(p.font()).horizontalAdvance(text) + pt(16);
        }
    }
    y += pt(16);
    for (const auto& [weight, name] : weights) {
        y += pt(24) + pt(10);
        p.setFont(Fonts::outfit(24, weight));
        p.drawText(QPointF(kSheetPadding, y), QStringLiteral("Outfit 24 %1 — Board meeting minutes").arg(QLatin1String(name)));
    }
    y += pt(18) + pt(14);
    p.setFont(Fonts::newsreader(18));
    p.drawText(QPointF(kSheetPadding, y), QStringLiteral("Newsreader 18 — The board resolved to approve the accounts."));
    // A 13-point reference bar: capitals of Figtree 13 should be about 9 points tall beside it.
    y += pt(30);
    // Runs from 13 points above the baseline down to it, so the bar stands on the same line as the
    // text beside it.
    p.fillRect(QRectF(kSheetPadding, y - pt(13), pt(4), pt(13)), Palette::cobalt);
    p.setFont(Fonts::figtree(13));
    p.drawText(QPointF(kSheetPadding + pt(10), y), QStringLiteral("HEIGHT reference: the bar is 13 points"));
    // Figures stacked in plain and in tabular Figtree: only the tabular column lines up.
    y += pt(16);
    const std::pair<QFont, const char*> figures[] = {{Fonts::figtree(14), "Figtree 14"},
                                                     {Fonts::figtreeTabular(14), "Figtree Tabular 14"}};
    qreal x = kSheetPadding;
    for (const auto& [font, name] : figures) {
        p.setFont(font);
        // Starts again from y for each font, so the rows of the two columns sit level and their
        // figures can be compared.
        qreal line = y;
        // The font's name is drawn as the first line of its own column, above the two amounts.
        for (const char* text : {name, "1,111.11", "9,080.00"}) {
            line += pt(14) + pt(6);
            p.drawText(QPointF(x, line), QLatin1String(text));
        }
        x += pt(200);
    }
}

void paintIcons(QPainter& p, QWidget*)
{
    constexpr int kColumns = 6;
    for (int i = 0; i < kDSIconCount; ++i) {
        // Casting the index relies on the enumerators running from 0 to kDSIconCount - 1 without
        // gaps. A new icon then appears here by itself, but the sheet's registered size stays
        // fixed and may need more height.
        const auto name = DSIconName(i);
        // Index 8, for example, is column 2 of row 1: pt(300) across and pt(48) down from the
        // margin.
        const QPointF cell(kSheetPadding + (i % kColumns) * pt(150), kSheetPadding + (i / kColumns) * pt(48));
        paintDSIcon(p, name, cell, pt(16), 2, Palette::ink);
        // Raised by 4 so that both sizes share a centre line: the small icon's middle is at 16 / 2
        // = 8 and the large one's at -4 + 24 / 2 = 8.
        paintDSIcon(p, name, cell + QPointF(pt(26), -pt(4)), pt(24), 2, Palette::cobalt);
        p.setPen(Palette::muted);
        p.setFont(Fonts::figtree(11));
        p.drawText(cell + QPointF(pt(60), pt(12)), dsIconNameText(name));
    }
}

void paintBrand(QPainter& p, QWidget*)
{
    qreal x = kSheetPadding;
    for (qreal size : {160.0, 64.0, 40.0, 24.0}) {
        paintDSBrandMark(p, QPointF(x, kSheetPadding), pt(size), Palette::ink);
        // The cobalt row starts 180 below the ink one, which leaves 20 points under the tallest
        // mark of 160.
        paintDSBrandMark(p, QPointF(x, kSheetPadding + pt(180)), pt(size), Palette::cobalt);
        // The step follows the size, keeping the gap at 24: the marks start at 0, 184, 272 and 336
        // points.
        x += pt(size) + pt(24);
    }
}

void paintCards(QPainter& p, QWidget*)
{
    dsCardBackground(p, QRectF(kSheetPadding, kSheetPadding, pt(240), pt(46)),
                     {Palette::white, Palette::lineStrong, pt(12)});
    // Pen and font are set once for both labels, so the second relies on dsCardBackground leaving
    // them as they were.
    p.setPen(Palette::muted);
    p.setFont(Fonts::figtree(13));
    p.drawText(QPointF(kSheetPadding + pt(14), kSheetPadding + pt(28)), QStringLiteral("Field box: radius 12, lineStrong"));
    // The second card starts at 264, the first one's width of 240 and a gap of 24. Its label is 14
    // further in, as in the first card.
    dsCardBackground(p, QRectF(kSheetPadding + pt(264), kSheetPadding, pt(240), pt(120)),
                     {Palette::white, Palette::line, pt(14)});
    p.drawText(QPointF(kSheetPadding + pt(278), kSheetPadding + pt(28)), QStringLiteral("Profile card: radius 14, line"));
}

// A row of press controls, the second shown while held down.
class PressDemo : public PlainPress {
public:
    // The text is painted and not held by a child label, so it is also given as the accessible
    // name. The size is rounded up to whole pixels, so a fractional pt() result does not clip the
    // content, and is fixed because no layout places these controls.
    PressDemo(const QString& text, DSIconName icon, QWidget* parent)
        : PlainPress(parent)
        , m_text(text)
        , m_icon(icon)
    {
        setAccessibleName(text);
        setFixedSize(qCeil(pt(180)), qCeil(pt(40)));
    }

protected:
    void paintContent(QPainter& p) override
    {
        dsCardBackground(p, rect(), {Palette::white, Palette::lineStrong, pt(10)});
        // Centred by height: with a control of 40 and an icon of 16, 12 are left above and below.
        paintDSIcon(p, m_icon, QPointF(pt(14), (height() - pt(16)) / 2), pt(16), 2, Palette::ink);
        p.setPen(Palette::ink);
        p.setFont(Fonts::figtree(14, QFont::DemiBold));
        // The text begins at 38: the inset of 14, the icon's 16 and a gap of 8. The rectangle ends
        // at the right edge, so its width is reduced by the same 38.
        p.drawText(QRectF(pt(38), 0, width() - pt(38), height()), Qt::AlignVCenter, m_text);
        // Painted last so that the card does not cover it, and with the card's own radius of 10 so
        // that it follows the corners.
        paintFocusRing(p, rect(), pt(10));
    }

private:
    QString m_text;
    DSIconName m_icon;
};

QWidget* pressScreen()
{
    // The captions are painted by the sheet and the controls are its children, so the two are
    // matched only by using the same offsets of 0, 200 and 400. With controls 180 wide that leaves
    // 20 between them.
    auto* sheet = new PaintedSheet([](QPainter& p, QWidget*) {
        p.setPen(Palette::muted);
        p.setFont(Fonts::figtree(12));
        p.drawText(QPointF(kSheetPadding, kSheetPadding + pt(60)), QStringLiteral("at rest"));
        p.drawText(QPointF(kSheetPadding + pt(200), kSheetPadding + pt(60)), QStringLiteral("held down (75 %)"));
        p.drawText(QPointF(kSheetPadding + pt(400), kSheetPadding + pt(60)), QStringLiteral("keyboard focus"));
    });
    auto* rest = new PressDemo(QStringLiteral("Save minutes"), DSIconName::save, sheet);
    rest->move(qRound(kSheetPadding), qRound(kSheetPadding));
    auto* held = new PressDemo(QStringLiteral("Save minutes"), DSIconName::save, sheet);
    held->move(qRound(kSheetPadding + pt(200)), qRound(kSheetPadding));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, {});
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // No release follows, which is what keeps the control held down for the picture.
    QApplication::sendEvent(held, &press);
    auto* focused = new PressDemo(QStringLiteral("Upload"), DSIconName::upload, sheet);
    focused->move(qRound(kSheetPadding + pt(400)), qRound(kSheetPadding));
    // The reason marks the focus as coming from the keyboard. The sheet is not shown yet; Qt
    // remembers the request and gives the focus once the window is up and active.
    focused->setFocus(Qt::TabFocusReason);
    return sheet;
}

// A stand-in page with one dialog open over it.
QWidget* dialogLayerScreen()
{
    // Called directly because no PaintedSheet is made on this path.
    ensureFonts();
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, Palette::canvas);
    page->setPalette(colours);
    auto* heading = kitLine(QStringLiteral("Meetings"), Fonts::figtree(28, QFont::Bold), Palette::ink, page);
    // Placed by hand, as the page has no layout.
    heading->move(32, 28);
    // A child of the page, so it lives as long as the layer that refers to it. The layer is then
    // made before open() is called, so it is there when the dialog arrives.
    auto* dialogs = new DeskDialogs(page);
    new DeskDialogLayer(page, *dialogs);
    auto* dialog = new DSDialog(QStringLiteral("Delete meeting?"),
                                {.subtitle = QStringLiteral("The recording and its minutes will be removed.")});
    dialog->setContent(new DialogFoot({new LineButton(QStringLiteral("Cancel"), {.height = 40, .size = 15}),
                                       new LineButton(QStringLiteral("Delete"), {.navy = true, .height = 40, .size = 15})}));
    dialogs->open(dialog);
    return page;
}

} // namespace

// The lambdas return a new widget on each call and keep no pointer to it, so ownership passes to
// the caller.
BOARDLYN_SCREEN("ui-palette", [] { return new PaintedSheet(paintPalette); }, QSize(640, 740))
BOARDLYN_SCREEN("ui-type", [] { return new PaintedSheet(paintType); }, QSize(1000, 520))
BOARDLYN_SCREEN("ui-icons", [] { return new PaintedSheet(paintIcons); }, QSize(960, 360))
BOARDLYN_SCREEN("ui-brand-mark", [] { return new PaintedSheet(paintBrand); }, QSize(460, 380))
BOARDLYN_SCREEN("ui-card-background", [] { return new PaintedSheet(paintCards); }, QSize(560, 180))
BOARDLYN_SCREEN("ui-press", [] { return pressScreen(); }, QSize(640, 110))
BOARDLYN_SCREEN("ui-dialog-layer", [] { return dialogLayerScreen(); }, QSize(980, 640))
