/*
 * Draws the small shared pieces of the team views: the cover pattern, text chips, spark bars, a
 * button and a line glyph. The TeamKit functions paint into a painter the caller supplies and put
 * its state back, so a widget that paints its own rows can use them without child widgets.
 * Measuring and painting go together: chipSize and sparkWidth tell a caller how much room to keep
 * for what paintChip and paintSpark will draw. The widget classes wrap the same kind of painting
 * for use in layouts.
 */
#include "team/views/TeamKit.h"
#include "ui/GridGlyph.h"

#include "team/TeamGeometry.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr qreal kKitChipPadX = 9;
constexpr qreal kKitChipPadY = 3;
constexpr qreal kKitChipPt = 12;
constexpr qreal kKitSparkFrame = 18;
constexpr qreal kKitSparkBar = 6;
constexpr qreal kKitSparkGap = 3;
constexpr qreal kKitSparkRadius = 2;
constexpr qreal kKitButtonPadX = 18;
constexpr qreal kKitButtonRadius = 12;
constexpr qreal kKitButtonPt = 15;
constexpr qreal kKitButtonDisabledOpacity = 0.6;

// The cover's bars on the design canvas of 692 by 128 units, each 14 high with round ends.
struct KitCoverBar {
    qreal x, y, w;
    QColor color;
};
constexpr qreal kKitCoverBarHeight = 14;
// Four rows, 28 units apart from y 18 to y 102. The last row ends at 116 and no bar passes x 680,
// so the whole pattern lies within the canvas.
const KitCoverBar kKitCoverBars[] = {
    {20, 18, 120, Palette::team::coverMid},    {170, 18, 60, Palette::team::coverLight},
    {420, 18, 160, Palette::team::coverMid},   {610, 18, 70, Palette::team::coverLight},
    {60, 46, 200, Palette::team::coverLight},  {300, 46, 90, Palette::team::coverDeep},
    {500, 46, 180, Palette::team::coverLight}, {0, 74, 90, Palette::team::coverDeep},
    {240, 74, 260, Palette::team::coverMid},   {560, 74, 120, Palette::team::coverDeep},
    {120, 102, 150, Palette::team::coverMid},  {380, 102, 100, Palette::team::coverLight},
    {520, 102, 160, Palette::team::coverMid},
};

struct KitChipColours {
    QColor text;
    QColor fill;
};
// Grey leaves the switch and shares the final return, so a value outside the enum would be drawn
// grey too. There is no default label, which lets a compiler warn when a new tone is not handled.
KitChipColours kitChipColours(TeamKit::Tone tone)
{
    switch (tone) {
    case TeamKit::Tone::Cobalt: return {Palette::cobalt, Palette::cobaltSoft};
    case TeamKit::Tone::Teal: return {Palette::teal, Palette::tealSoft};
    case TeamKit::Tone::Orange: return {Palette::orange, Palette::orangeSoft};
    case TeamKit::Tone::Grey: break;
    }
    return {Palette::inkSoft, Palette::fillSoft};
}
} // namespace

namespace TeamKit {

// The background fills the frame as given; only the bars go through the fit's scale and offset. At
// scale 0.5 with no offset, the first bar lands at (10, 9), 60 wide and 7 high, with a corner
// radius of 3.5.
void paintCover(QPainter& painter, const QRectF& frame)
{
    painter.fillRect(frame, Palette::cobaltSoft);
    const team::CoverFit fit = team::coverFit(frame.width(), frame.height());
    painter.save();
    // Bars may reach past the frame once scaled, so they are cut at its edge. Intersecting keeps
    // any clip the caller has already set.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const KitCoverBar& bar : kKitCoverBars) {
        const QRectF box(frame.left() + fit.dx + bar.x * fit.scale, frame.top() + fit.dy + bar.y * fit.scale,
                         bar.w * fit.scale, kKitCoverBarHeight * fit.scale);
        painter.fillPath(continuousRoundedRect(box, kKitCoverBarHeight / 2 * fit.scale), bar.color);
    }
    painter.restore();
}

// Must measure with the same font that paintChip draws with, or the text would no longer fit its
// padding.
QSizeF chipSize(const QString& text)
{
    const QFontMetricsF metrics(Fonts::figtree(kKitChipPt, QFont::DemiBold));
    return {metrics.horizontalAdvance(text) + 2 * pt(kKitChipPadX), metrics.height() + 2 * pt(kKitChipPadY)};
}

void paintChip(QPainter& painter, const QPointF& at, const QString& text, Tone tone)
{
    const KitChipColours colours = kitChipColours(tone);
    const QRectF r(at, chipSize(text));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.fill);
    // A radius of half the height makes the ends fully round.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.setFont(Fonts::figtree(kKitChipPt, QFont::DemiBold));
    painter.setPen(colours.text);
    painter.drawText(r, Qt::AlignCenter, text);
    painter.restore();
}

// Gaps lie only between bars: four bars take 4 * 6 + 3 * 3 = 33 units. Without the test for zero
// bars, the formula would give -3.
qreal sparkWidth(qint64 n)
{
    const team::SparkBars bars = team::sparkBars(n, kSparkHeights.size());
    return bars.count > 0 ? bars.count * pt(kKitSparkBar) + (bars.count - 1) * pt(kKitSparkGap) : 0;
}

void paintSpark(QPainter& painter, const QPointF& at, qint64 n)
{
    const team::SparkBars bars = team::sparkBars(n, kSparkHeights.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < bars.count; ++i) {
        const qreal h = pt(kSparkHeights.at(i));
        // Bars stand on a common baseline at the foot of the 18-unit frame: one 10 high starts 8
        // below the top.
        const QRectF r(at.x() + i * pt(kKitSparkBar + kKitSparkGap), at.y() + pt(kKitSparkFrame) - h, pt(kKitSparkBar), h);
        // The accent goes to the last bars: with four bars and one accented, only index 3 is
        // cobalt.
        painter.setBrush(i >= bars.count - bars.accented ? Palette::cobalt : Palette::edge::accentPale);
        painter.drawRoundedRect(r, pt(kKitSparkRadius), pt(kKitSparkRadius));
    }
    painter.restore();
}

} // namespace TeamKit

// A full button stretches with its row, any other keeps the width of its hint. The height is fixed
// either way.
TeamButton::TeamButton(const QString& title, Kind kind, qreal height, bool full, QWidget* parent)
    : PlainPress(parent), m_title(title), m_kind(kind), m_height(height), m_full(full)
{
    setAccessibleName(title);
    setSizePolicy(full ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(int(pt(height)));
}

void TeamButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    // The hint depends on the title, so the layout has to measure again; a repaint alone would
    // keep the old width.
    updateGeometry();
    update();
}

QSize TeamButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(kKitButtonPt, QFont::DemiBold));
    // Rounded up so that the label is not elided for a fraction of a pixel: 80.3 of text and 36 of
    // padding need 117, as 116 would leave only 80.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title) + 2 * pt(kKitButtonPadX))), int(pt(m_height)));
}

// A full button may shrink below its title, which is then elided; the others refuse to go under
// their hint.
QSize TeamButton::minimumSizeHint() const
{
    return m_full ? QSize(0, int(pt(m_height))) : sizeHint();
}

void TeamButton::paintContent(QPainter& painter)
{
    // The Ink look is the starting point, and each other kind overrides only what differs from it.
    QColor text = Palette::white;
    QColor fill = Palette::ink;
    std::optional<QColor> border;
    switch (m_kind) {
    case Kind::Ink: break;
    case Kind::Ghost: text = Palette::ink; fill = Palette::white; border = Palette::lineStrong; break;
    case Kind::Danger:
        text = Palette::danger;
        fill = Palette::white;
        border = Palette::team::dangerBorder;
        break;
    case Kind::DangerSolid: fill = Palette::danger; break;
    }
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * kKitButtonDisabledOpacity);
    const QRectF frame = rect();
    // A kind without a border gets one in its fill colour, which does not show.
    dsCardBackground(painter, frame, {fill, border.value_or(fill), pt(kKitButtonRadius)});
    painter.setFont(Fonts::figtree(kKitButtonPt, QFont::DemiBold));
    painter.setPen(text);
    const QRectF label = frame.adjusted(pt(kKitButtonPadX), 0, -pt(kKitButtonPadX), 0);
    painter.drawText(label, Qt::AlignCenter,
                     QFontMetricsF(painter.font()).elidedText(m_title, Qt::ElideRight, label.width()));
    paintFocusRing(painter, frame, pt(kKitButtonRadius));
}

TeamCover::TeamCover(QWidget* parent) : QWidget(parent) {}

void TeamCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TeamKit::paintCover(painter, rect());
}

// The widget is a fixed square, and the paths are stroked into the whole of it, so `size` alone
// sets the scale of the drawing.
TeamGlyph::TeamGlyph(QStringList paths, qreal size, QColor color, QWidget* parent)
    : QWidget(parent), m_paths(std::move(paths)), m_color(color)
{
    setFixedSize(int(pt(size)), int(pt(size)));
}

void TeamGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    strokeGridPaths(painter, rect(), m_paths, m_color);
}
