/*
 * Paints the cover and the small charts of the team's pages, and builds the looks that the shared
 * chip and button are drawn with. Sizes for the charts, chips and buttons are in design points,
 * while the cover has its own canvas, fitted to the frame it is given. sparkWidth() and
 * paintSpark() ask for the same bars, so a caller can place text beside a chart before drawing it.
 */
#include "team/views/TeamParts.h"

#include "team/TeamGeometry.h"
#include "ui/CardBackground.h"
#include "ui/Palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr qreal kTeamChipSide = 9;
constexpr qreal kTeamButtonSide = 18;
constexpr qreal kTeamSparkFrame = 18;
constexpr qreal kTeamSparkBar = 6;
constexpr qreal kTeamSparkGap = 3;
constexpr qreal kTeamSparkRadius = 2;

// The cover's bars on the design canvas of 692 by 128 units, each 14 high with round ends.
struct CoverBar {
    qreal x, y, w;
    QColor color;
};
constexpr qreal kTeamCoverBarHeight = 14;
const CoverBar kTeamCoverBars[] = {
    {20, 18, 120, Palette::team::coverMid},    {170, 18, 60, Palette::team::coverLight},
    {420, 18, 160, Palette::team::coverMid},   {610, 18, 70, Palette::team::coverLight},
    {60, 46, 200, Palette::team::coverLight},  {300, 46, 90, Palette::team::coverDeep},
    {500, 46, 180, Palette::team::coverLight}, {0, 74, 90, Palette::team::coverDeep},
    {240, 74, 260, Palette::team::coverMid},   {560, 74, 120, Palette::team::coverDeep},
    {120, 102, 150, Palette::team::coverMid},  {380, 102, 100, Palette::team::coverLight},
    {520, 102, 160, Palette::team::coverMid},
};

} // namespace

namespace TeamParts {

void paintCover(QPainter& painter, const QRectF& frame)
{
    painter.fillRect(frame, Palette::cobaltSoft);
    const team::CoverFit fit = team::coverFit(frame.width(), frame.height());
    painter.save();
    // Intersecting keeps the clip the caller has already set; the bars can reach past the frame
    // once scaled.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CoverBar& bar : kTeamCoverBars) {
        // Canvas units are scaled first, then shifted. At scale 2 with no shift, the bar at 20, 18
        // and 120 wide lands at 40, 36 and is 240 by 28, with a radius of 14.
        const QRectF box(frame.left() + fit.dx + bar.x * fit.scale, frame.top() + fit.dy + bar.y * fit.scale,
                         bar.w * fit.scale, kTeamCoverBarHeight * fit.scale);
        painter.fillPath(continuousRoundedRect(box, kTeamCoverBarHeight / 2 * fit.scale), bar.color);
    }
    painter.restore();
}

// The tones differ in colour alone, so a chip measured in one tone has the right size for the
// others.
TextChip::Look chipLook(Tone tone)
{
    const auto look = [](QColor ink, QColor fill) {
        return TextChip::Look{.ink = ink, .fill = fill, .side = kTeamChipSide, .capsule = true};
    };
    switch (tone) {
    case Tone::Cobalt:
        return look(Palette::cobalt, Palette::cobaltSoft);
    case Tone::Teal:
        return look(Palette::teal, Palette::tealSoft);
    case Tone::Orange:
        return look(Palette::orange, Palette::orangeSoft);
    case Tone::Grey:
        break;
    }
    return look(Palette::inkSoft, Palette::fillSoft);
}

qreal sparkWidth(qint64 n)
{
    const team::SparkBars bars = team::sparkBars(n, kSparkHeights.size());
    // Four bars take 4 * 6 + 3 * 3 = 33 points. No bars must give 0, as the formula would give -3.
    return bars.count > 0 ? bars.count * pt(kTeamSparkBar) + (bars.count - 1) * pt(kTeamSparkGap) : 0;
}

void paintSpark(QPainter& painter, const QPointF& at, qint64 n)
{
    // The number of heights goes in with the count, because at(i) below needs an index within that
    // list.
    const team::SparkBars bars = team::sparkBars(n, kSparkHeights.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < bars.count; ++i) {
        const qreal h = pt(kSparkHeights.at(i));
        const QRectF r(at.x() + i * pt(kTeamSparkBar + kTeamSparkGap), at.y() + pt(kTeamSparkFrame) - h,
                       pt(kTeamSparkBar), h);
        // The accent falls on the last bars: with four bars and one accented, index 3 is cobalt.
        painter.setBrush(i >= bars.count - bars.accented ? Palette::cobalt : Palette::edge::accentPale);
        painter.drawRoundedRect(r, pt(kTeamSparkRadius), pt(kTeamSparkRadius));
    }
    painter.restore();
}

// DangerSolid sets both navy and danger, Danger sets danger alone, and Plain sets neither.
LineButton::Style buttonStyle(Button kind, qreal height, bool full)
{
    return {.navy = kind == Button::DangerSolid,
            .full = full,
            .height = height,
            .danger = kind != Button::Plain,
            .padding = kTeamButtonSide};
}

} // namespace TeamParts
