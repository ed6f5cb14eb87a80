/*
 * Draws symbols by name from SVG path strings held in two tables, one of line drawings and one of
 * filled shapes. A call to paint tries the filled table first, then the line drawings, and falls
 * back to a circle. On each route the caller's painter is moved and scaled so that the 24 unit
 * grid is centred on the box, and the strokes are set in grid units, so lines thicken with the
 * symbol. The box gives just the centre; the size comes from the points alone.
 */
#include "ui/SystemSymbol.h"

#include "platform/SvgPath.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kSystemSymbolGrid = 24;            // design grid of the drawings
// At 20 points the side is 24, which draws the grid at scale 1; at 10 points the scale is 0.5.
constexpr qreal kSideToPoints = 1.2;   // a symbol's side against its point size

// The table is built on the first call and then kept. Names are matched exactly, case included.
const QHash<QString, QString>& drawings()
{
    // Each path is stroked and not filled, so closed shapes stay hollow. Segments of length .01
    // are dots: the round pen caps give them their visible size, and with flat caps they would all
    // but vanish.
    static const QHash<QString, QString> table{
        {QStringLiteral("doc.text"),
         QStringLiteral("M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5M9 13h6M9 17h6")},
        {QStringLiteral("doc"), QStringLiteral("M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5")},
        {QStringLiteral("calendar"), QStringLiteral("M6 5h12a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2zM4 10h16M9 3v4M15 3v4")},
        {QStringLiteral("exclamationmark.circle"),
         QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7.5v6M12 16.5v.01")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM8 12.5l3 3 5-6")},
        {QStringLiteral("checkmark.seal"),
         QStringLiteral("M12 3l2.9 2 3.5 0.6 0.6 3.5 2 2.9-2 2.9-0.6 3.5-3.5 0.6L12 21l-2.9-2-3.5-0.6-0.6-3.5L3 12l2-2.9 "
                        "0.6-3.5 3.5-0.6zM8.5 12.3l2.4 2.4 4.6-5")},
        {QStringLiteral("person.2"),
         QStringLiteral("M9 4a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM2.5 20a6.5 6.5 0 0 1 13 0M16 4.5a3.2 3.2 0 0 1 0 6.2M18 14a6 6 0 0 1 3.5 6")},
        {QStringLiteral("person"), QStringLiteral("M12 4a4 4 0 1 0 0 8a4 4 0 1 0 0-8zM4 21a8 8 0 0 1 16 0")},
        {QStringLiteral("building.2"), QStringLiteral("M4 21h16M6 21V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v16M15 9h3a1 1 0 0 1 1 1v11M9 8h3M9 12h3M9 16h3")},
        {QStringLiteral("folder"), QStringLiteral("M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z")},
        {QStringLiteral("tray"), QStringLiteral("M4 13l2.5-7h11L20 13v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1zM4 13h4.5l1 2h5l1-2H20")},
        {QStringLiteral("video"), QStringLiteral("M5 6h9a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2zM16 10l5-3v10l-5-3")},
        {QStringLiteral("mic"), QStringLiteral("M12 3a3 3 0 0 1 3 3v5a3 3 0 0 1-6 0V6a3 3 0 0 1 3-3zM5 11a7 7 0 0 0 14 0M12 18v3")},
        {QStringLiteral("lock"), QStringLiteral("M8 11V8a4 4 0 0 1 8 0v3M7 11h10a1.5 1.5 0 0 1 1.5 1.5v6A1.5 1.5 0 0 1 17 20H7a1.5 1.5 0 0 1-1.5-1.5v-6A1.5 1.5 0 0 1 7 11z")},
        {QStringLiteral("link"), QStringLiteral("M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1")},
        {QStringLiteral("clock"), QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7v5l3 2")},
        {QStringLiteral("list.bullet"), QStringLiteral("M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01")},
        {QStringLiteral("plus"), QStringLiteral("M12 5v14M5 12h14")},
        {QStringLiteral("checkmark"), QStringLiteral("M5 12.5l4.5 4.5L19 7.5")},
        {QStringLiteral("square"), QStringLiteral("M6 4h12a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2z")},
        {QStringLiteral("eye"), QStringLiteral("M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12zM12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z")},
        {QStringLiteral("exclamationmark.triangle"),
         QStringLiteral("M12 3.5L2.5 20h19zM12 9.5v5M12 17.2v.01")},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         QStringLiteral("M19 10a7 7 0 0 0-12.6-3.2M5 14a7 7 0 0 0 12.6 3.2M6 3.5v3.6h3.6M18 20.5v-3.6h-3.6")},
        {QStringLiteral("ellipsis"), QStringLiteral("M5 12h.01M12 12h.01M19 12h.01")},
        {QStringLiteral("sparkles"), QStringLiteral("M12 3l1.8 4.7L18.5 9.5l-4.7 1.8L12 16l-1.8-4.7L5.5 9.5l4.7-1.8z")},
        {QStringLiteral("waveform"), QStringLiteral("M4 10v4M8 6v12M12 3v18M16 7v10M20 10v4")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("M19.5 12a7.5 7.5 0 1 1-2.2-5.3M19.5 4v4.5H15")},
        {QStringLiteral("envelope"), QStringLiteral("M4 6h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zM3.5 7l8.5 6.5L20.5 7")},
        {QStringLiteral("arrow.up.right.square"),
         QStringLiteral("M12 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-6M14 4h6v6M20 4l-9 9")},
        {QStringLiteral("calendar.badge.clock"),
         QStringLiteral("M11 20H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h12a2 2 0 0 1 2 2v3M4 10h16M9 3v4M15 3v4M17 13a4 4 0 1 0 0 8a4 4 0 1 0 0-8zM17 15.5V17l1 1")},
    };
    return table;
}

// Filled symbols: the shape filled in the symbol's colour, then its marks stroked in white over it.
struct FilledDrawing {
    // The shape is filled without an outline, so the stroke weight does not change its extent.
    QString shape;
    // This may be empty, as for "stop.fill", and then nothing is stroked in white.
    QString marks;
};
const QHash<QString, FilledDrawing>& filledDrawings()
{
    // A name listed here wins over the same name among the line drawings, because paint looks here
    // first.
    static const QHash<QString, FilledDrawing> table{
        {QStringLiteral("checkmark.circle.fill"),
         {QStringLiteral("M12 2.5a9.5 9.5 0 1 0 0 19a9.5 9.5 0 1 0 0-19z"), QStringLiteral("M8 12.5l3 3 5-6")}},
        {QStringLiteral("exclamationmark.triangle.fill"),
         {QStringLiteral("M10.3 3.9a2 2 0 0 1 3.4 0l8 13.6A2 2 0 0 1 20 20.5H4a2 2 0 0 1-1.7-3z"),
          QStringLiteral("M12 9v4.5M12 16.8v.01")}},
        {QStringLiteral("checkmark.square.fill"),
         {QStringLiteral("M6 3.5h12A2.5 2.5 0 0 1 20.5 6v12a2.5 2.5 0 0 1-2.5 2.5H6A2.5 2.5 0 0 1 3.5 18V6A2.5 2.5 0 0 1 6 3.5z"),
          QStringLiteral("M8 12.5l3 3 5-6")}},
        {QStringLiteral("stop.fill"), {QStringLiteral("M7 5h10a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2z"), {}}},
        {QStringLiteral("mic.fill"),
         {QStringLiteral("M12 2.5a3.5 3.5 0 0 1 3.5 3.5v5a3.5 3.5 0 0 1-7 0V6A3.5 3.5 0 0 1 12 2.5z"), {}}},
    };
    return table;
}

// The marks drawn around a filled shape that are part of the symbol itself (the stand of "mic.fill").
QString filledOutline(const QString& name)
{
    // This part lies outside the filled shape and takes the symbol's colour; put among the marks
    // it would be drawn in white.
    return name == QLatin1String("mic.fill") ? QStringLiteral("M5 11a7 7 0 0 0 14 0M12 18v3") : QString();
}

// The heavier weights are tested first, so each test needs just its lower bound. Weights between
// Light and Medium, such as Normal, reach the final 1.8. The widths are in grid units: Medium at
// 10 points is 2.0 on the grid and 1.0 as drawn.
qreal strokeFor(QFont::Weight weight)
{
    if (weight >= QFont::Bold)
        return 2.6;
    if (weight >= QFont::DemiBold)
        return 2.3;
    if (weight >= QFont::Medium)
        return 2.0;
    if (weight <= QFont::Light)
        return 1.5;
    return 1.8;
}
} // namespace

namespace {
void paintFilled(QPainter& painter, const QString& name, const FilledDrawing& drawing, const QRectF& box, qreal points,
                 QFont::Weight weight, const QColor& color)
{
    const qreal side = points * kSideToPoints;
    const qreal scale = side / kSystemSymbolGrid;
    // The painter is the caller's, so the transform, pen, brush and hint set here are undone at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move comes before the scaling, so its offsets are in the caller's units. In a box 40
    // square at 0, 0, a symbol of 20 points has side 24 and starts at 8, 8.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(scale, scale);
    painter.fillPath(parseSVGPath(drawing.shape), color);
    const auto stroke = [&](const QString& data, const QColor& ink) {
        if (data.isEmpty())
            return;
        QPen pen(ink, strokeFor(weight));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(parseSVGPath(data));
    };
    // The marks have to follow the fill, or the shape would cover them.
    stroke(drawing.marks, Qt::white);
    stroke(filledOutline(name), color);
    painter.restore();
}
} // namespace

// A false result does not mean that paint draws nothing, since it has a circle for unknown names.
bool SystemSymbol::isKnown(const QString& name)
{
    return drawings().contains(name) || filledDrawings().contains(name);
}

void SystemSymbol::paint(QPainter& painter, const QString& name, const QRectF& box, qreal points,
                         QFont::Weight weight, const QColor& color)
{
    // A filled drawing has up to three parts in two colours, so it has its own routine and leaves
    // the cache below alone.
    if (const auto filled = filledDrawings().find(name); filled != filledDrawings().end()) {
        paintFilled(painter, name, *filled, box, points, weight, color);
        return;
    }
    // The parsed path depends on the name alone, since size, weight and colour are applied while
    // drawing; one entry therefore serves all of them. The cache lives as long as the program and
    // has no lock, so calls must stay on one thread.
    static QHash<QString, QPainterPath> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        // The fallback is a circle of radius 8 about the middle of the grid. It is stored under
        // the name asked for, so an unknown name is also parsed just once.
        const QString data = drawings().value(name, QStringLiteral("M12 4a8 8 0 1 0 0 16a8 8 0 1 0 0-16z"));
        // The insertion returns the new entry's iterator, so found is valid below on both paths.
        found = cache.insert(name, parseSVGPath(data));
    }
    const qreal side = points * kSideToPoints;
    const qreal scale = side / kSystemSymbolGrid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(scale, scale);
    // The pen is not cosmetic, so the painter's scale applies to its width: at 14 points the scale
    // is 0.7, and a width of 2.0 is drawn as 1.4.
    QPen pen(color, strokeFor(weight));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // drawPath also fills with the current brush, so one left set by the caller would fill the
    // closed shapes.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(*found);
    painter.restore();
}
