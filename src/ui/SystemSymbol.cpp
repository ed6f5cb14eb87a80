#include "ui/SystemSymbol.h"

#include "platform/SvgPath.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kGrid = 24;            // design grid of the drawings
constexpr qreal kSideToPoints = 1.2;   // a symbol's side against its point size

const QHash<QString, QString>& drawings()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("doc.text"),
         QStringLiteral("M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5M9 13h6M9 17h6")},
        {QStringLiteral("doc"), QStringLiteral("M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5")},
        {QStringLiteral("calendar"), QStringLiteral("M6 5h12a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2zM4 10h16M9 3v4M15 3v4")},
        {QStringLiteral("exclamationmark.circle"),
         QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7.5v6M12 16.5v.01")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM8 12.5l3 3 5-6")},
        {QStringLiteral("person.2"),
         QStringLiteral("M9 4a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM2.5 20a6.5 6.5 0 0 1 13 0M16 4.5a3.2 3.2 0 0 1 0 6.2M18 14a6 6 0 0 1 3.5 6")},
        {QStringLiteral("person"), QStringLiteral("M12 4a4 4 0 1 0 0 8a4 4 0 1 0 0-8zM4 21a8 8 0 0 1 16 0")},
        {QStringLiteral("building.2"), QStringLiteral("M4 21h16M6 21V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v16M15 9h3a1 1 0 0 1 1 1v11M9 8h3M9 12h3M9 16h3")},
        {QStringLiteral("folder"), QStringLiteral("M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z")},
        {QStringLiteral("tray"), QStringLiteral("M4 13l2.5-7h11L20 13v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1zM4 13h4.5l1 2h5l1-2H20")},
        {QStringLiteral("video"), QStringLiteral("M5 6h9a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2zM16 10l5-3v10l-5-3")},
        {QStringLiteral("mic"), QStringLiteral("M12 3a3 3 0 0 1 3 3v5a3 3 0 0 1-6 0V6a3 3 0 0 1 3-3zM5 11a7 7 0 0 0 14 0M12 18v3")},
        {QStringLiteral("link"), QStringLiteral("M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1")},
        {QStringLiteral("clock"), QStringLiteral("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7v5l3 2")},
        {QStringLiteral("list.bullet"), QStringLiteral("M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01")},
        {QStringLiteral("plus"), QStringLiteral("M12 5v14M5 12h14")},
        {QStringLiteral("checkmark"), QStringLiteral("M5 12.5l4.5 4.5L19 7.5")},
        {QStringLiteral("eye"), QStringLiteral("M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12zM12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z")},
        {QStringLiteral("exclamationmark.triangle"),
         QStringLiteral("M12 3.5L2.5 20h19zM12 9.5v5M12 17.2v.01")},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         QStringLiteral("M19 10a7 7 0 0 0-12.6-3.2M5 14a7 7 0 0 0 12.6 3.2M6 3.5v3.6h3.6M18 20.5v-3.6h-3.6")},
        {QStringLiteral("ellipsis"), QStringLiteral("M5 12h.01M12 12h.01M19 12h.01")},
        {QStringLiteral("sparkles"), QStringLiteral("M12 3l1.8 4.7L18.5 9.5l-4.7 1.8L12 16l-1.8-4.7L5.5 9.5l4.7-1.8z")},
        {QStringLiteral("waveform"), QStringLiteral("M4 10v4M8 6v12M12 3v18M16 7v10M20 10v4")},
    };
    return table;
}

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

bool SystemSymbol::isKnown(const QString& name)
{
    return drawings().contains(name);
}

void SystemSymbol::paint(QPainter& painter, const QString& name, const QRectF& box, qreal points,
                         QFont::Weight weight, const QColor& color)
{
    static QHash<QString, QPainterPath> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        const QString data = drawings().value(name, QStringLiteral("M12 4a8 8 0 1 0 0 16a8 8 0 1 0 0-16z"));
        found = cache.insert(name, parseSVGPath(data));
    }
    const qreal side = points * kSideToPoints;
    const qreal scale = side / kGrid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(scale, scale);
    QPen pen(color, strokeFor(weight));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(*found);
    painter.restore();
}
