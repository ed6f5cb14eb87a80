#pragma once
#include "platform/SvgPath.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QStringList>

// Strokes path data drawn on the line icons' 24 grid into `frame`, scaled by its width: lines two grid units wide,
// round caps and joins (the team and profile pages' own glyphs).
inline void strokeGridPaths(QPainter& painter, const QRectF& frame, const QStringList& paths, const QColor& color)
{
    const qreal unit = frame.width() / 24;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.topLeft());
    painter.scale(unit, unit);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QString& data : paths)
        painter.drawPath(parseSVGPath(data));
    painter.restore();
}
