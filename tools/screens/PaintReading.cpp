#include "screens/PaintReading.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>
#include <cmath>

namespace {

// Records what a painter draws and rasterises nothing: texts with their clip, other primitives by their bounds.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    Screens::DrawnPaint paint;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override { shape(target, true); }
    void drawImage(const QRectF& target, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        shape(target, true);
    }
    void drawTiledPixmap(const QRectF& target, const QPixmap&, const QPointF&) override { shape(target, true); }
    void drawPath(const QPainterPath& path) override { shape(path.boundingRect(), false); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        shape(QPolygonF(QList<QPointF>(points, points + count)).boundingRect(), false);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override
    {
        shape(QPolygonF(QPolygon(QList<QPoint>(points, points + count))).boundingRect(), false);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i], false);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QRectF(rects[i]), false);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QRectF(lines[i].p1(), lines[i].p2()).normalized(), false);
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QRectF(QPointF(lines[i].p1()), QPointF(lines[i].p2())).normalized(), false);
    }
    void drawEllipse(const QRectF& rect) override { shape(rect, false); }
    void drawEllipse(const QRect& rect) override { shape(QRectF(rect), false); }
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QTransform transform = painter()->combinedTransform();
        const QRectF extent
            = transform.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        const QRectF clip = clipNow();
        const qreal baseline = transform.map(at).y();
        // One string drawn in several fonts (a fallback's glyph, an ellipsis) arrives in pieces along one baseline.
        if (!paint.texts.isEmpty()) {
            Screens::DrawnText& last = paint.texts.last();
            if (std::abs(last.baseline - baseline) < 0.5 && std::abs(last.extent.right() - extent.left()) < 1.0
                && last.clip == clip) {
                last.text += text;
                last.extent = last.extent.united(extent);
                return;
            }
        }
        const QFont font = item.font();
        paint.texts.append({text, font, extent, baseline,
                            transform.m22() * QFontMetricsF(font, painter()->device()).capHeight(), clip});
    }

private:
    QRectF clipNow() const
    {
        QPainter* p = painter();
        if (!p->hasClipping())
            return {};
        return p->combinedTransform().mapRect(p->clipBoundingRect());
    }
    void shape(const QRectF& rect, bool image)
    {
        const QRectF mapped = painter()->combinedTransform().mapRect(rect);
        const QRectF clip = clipNow();
        paint.shapes.append({clip.isNull() ? mapped : mapped & clip, image});
    }
};

// A device the size and resolution of the widget it reads, so fonts measure as on screen.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget* widget) : m_widget(widget) {}
    RecordingEngine engine;
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return m_widget->colorCount();
        case PdmDepth:
            return m_widget->depth();
        case PdmDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
            return m_widget->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_widget->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_widget->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget* m_widget;
};

} // namespace

Screens::DrawnPaint Screens::readPaint(QWidget* widget)
{
    RecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    return std::move(device.engine.paint);
}
