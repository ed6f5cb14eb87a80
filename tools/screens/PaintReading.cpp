#include "screens/PaintReading.h"

#include "ui/KitText.h"
#include "ui/PaintedTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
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

QString Screens::quoted(const QString& text)
{
    QString shown = text.simplified();
    if (shown.size() > 48)
        shown = shown.left(47) + QChar(0x2026);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString Screens::sizeText(const QSize& size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QString Screens::rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

namespace {

using Screens::quoted;
using Screens::rectText;
using Screens::sizeText;

// Whether `tip` carries the whole of the elided `drawn`: every piece of it around an ellipsis.
bool carriedWhole(const QString& drawn, const QString& tip)
{
    const QString flat = tip.simplified();
    const QStringList pieces = drawn.split(QChar(0x2026), Qt::SkipEmptyParts);
    return !flat.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [&flat](const QString& piece) {
        return flat.contains(piece.simplified());
    });
}

// Texts that end in an ellipsis of their own ("Loading…"): the widget's text, or its row's, drawn as it is.
bool meantAsDrawn(const QString& drawn, const QWidget* widget, const QModelIndex& row)
{
    const QString flat = drawn.simplified();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && button->text().simplified() == flat)
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && combo->currentText().simplified() == flat)
        return true;
    if (row.isValid() && row.data(Qt::DisplayRole).toString().simplified() == flat)
        return true;
    return widget->accessibleName().simplified() == flat || widget->toolTip().simplified() == flat;
}

// The height `text` takes wrapped at word boundaries at `width`: its lines at the font's own line height. A word
// wider than the line keeps a line of its own (the longest-word rule names it).
int wrappedHeight(const QString& text, const QFont& font, int width)
{
    const qsizetype lines = wordWrappedLines(text, font, width).size();
    return int(std::ceil(qreal(std::max<qsizetype>(lines, 1)) * QFontMetricsF(font).height()));
}

// The wrapping texts `widget` reports in `room`; a view's rows scroll, so only their width is held to the view.
void wrapCutsIn(const QWidget* widget, const QList<PaintedText>& texts, const QRect& room, bool view,
                QList<Screens::PaintCut>& cuts)
{
    for (const PaintedText& text : texts) {
        if (!text.wraps || text.text.trimmed().isEmpty())
            continue;
        if (view && !text.rect.intersects(room))
            continue; // scrolled out of sight
        const bool inside
            = view ? text.rect.left() >= room.left() && text.rect.right() <= room.right() : room.contains(text.rect);
        if (!inside)
            cuts.append({widget, text.text,
                         QStringLiteral("painted text %1 at %2 reaches outside its widget (%3)")
                             .arg(quoted(text.text), rectText(text.rect), sizeText(room.size()))});
        if (text.elides)
            continue; // its lines end in an ellipsis, the whole text in its tooltip
        const int needed = wrappedHeight(text.text, text.font, text.rect.width());
        if (text.rect.height() < needed)
            cuts.append({widget, text.text,
                         QStringLiteral("painted wrapping text %1 gets %2 px of the %3 px it needs at %4 px wide")
                             .arg(quoted(text.text))
                             .arg(text.rect.height())
                             .arg(needed)
                             .arg(text.rect.width())});
        // Painted text is laid out at fractional advances (an integer one rounds each glyph and runs long).
        const auto [word, width] = Screens::longestWord(text.text, QFontMetricsF(text.font));
        if (width > text.rect.width())
            cuts.append({widget, text.text,
                         QStringLiteral("painted wrapping text %1 is %2 px wide, narrower than its word \"%3\" (%4 px)")
                             .arg(quoted(text.text))
                             .arg(text.rect.width())
                             .arg(word)
                             .arg(std::ceil(width))});
    }
}

} // namespace

QList<Screens::PaintCut> Screens::wrapCuts(const QWidget* widget)
{
    QList<PaintCut> cuts;
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    if (const auto* painted = dynamic_cast<const PaintedTexts*>(widget))
        wrapCutsIn(widget, painted->paintedTexts(), view ? view->viewport()->rect() : widget->rect(), view, cuts);
    const auto* rows = view ? dynamic_cast<const PaintedRows*>(view->itemDelegate()) : nullptr;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!rows || !model)
        return cuts;
    const QRect room = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const QRect item = view->visualRect(index);
        if (item.isEmpty() || !item.intersects(room))
            continue; // hidden, or scrolled out of sight
        wrapCutsIn(view, rows->paintedTexts(index, item), room, true, cuts);
    }
    return cuts;
}

QList<Screens::PaintCut> Screens::paintCuts(QWidget* widget, const DrawnPaint& paint)
{
    QList<PaintCut> cuts;
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    if (view && view->viewport() != widget)
        view = nullptr;
    const QWidget* named = view ? static_cast<QWidget*>(view) : widget;
    const QRectF room(widget->rect());
    const bool sideways = view && view->horizontalScrollBar()->isVisible();
    constexpr qreal slack = 1.0;
    for (const DrawnText& drawn : paint.texts) {
        const QString text = drawn.text.trimmed();
        if (text.isEmpty())
            continue;
        // The ink a reader needs: the advance of the words without trailing spaces, cap height down to the baseline.
        const QFontMetricsF metrics(drawn.font, widget);
        qsizetype end = drawn.text.size();
        while (end > 0 && drawn.text.at(end - 1).isSpace())
            --end;
        const qreal trailing = metrics.horizontalAdvance(drawn.text.mid(end));
        const QRectF ink(drawn.extent.left(), drawn.baseline - drawn.capHeight,
                         std::max<qreal>(0, drawn.extent.width() - trailing), drawn.capHeight);
        if (view && (ink.bottom() < room.top() || ink.top() > room.bottom()))
            continue; // a row scrolled out of sight
        if (!drawn.clip.isNull() && !drawn.clip.intersects(ink))
            continue; // a row a widget scrolls itself, clipped out of sight
        const QModelIndex row = view ? view->indexAt(ink.center().toPoint()) : QModelIndex();
        const auto leaves = [&](const QRectF& bounds, bool across) {
            return ink.left() < bounds.left() - slack || ink.right() > bounds.right() + slack
                || (across && (ink.top() < bounds.top() - slack || ink.bottom() > bounds.bottom() + slack));
        };
        // A text cut at an edge is cut, whatever else holds it; one drawn elided shows where it ends, and a sighted
        // user reads the rest in its tooltip (a row's: its own).
        QString reason;
        if (!sideways && leaves(room, !view))
            reason = QStringLiteral("painted text %1 drawn at %2 reaches outside its widget (%3)")
                         .arg(quoted(text), rectText(ink.toAlignedRect()), sizeText(widget->size()));
        else if (!drawn.clip.isNull() && leaves(drawn.clip, true))
            reason = QStringLiteral("painted text %1 drawn at %2 is clipped to %3")
                         .arg(quoted(text), rectText(ink.toAlignedRect()), rectText(drawn.clip.toAlignedRect()));
        else if (text.contains(QChar(0x2026)) && !meantAsDrawn(text, named, row)
                 && !carriedWhole(text, row.isValid() ? row.data(Qt::ToolTipRole).toString() : named->toolTip()))
            reason = QStringLiteral("painted text %1 is drawn elided, and no tooltip holds it whole").arg(quoted(text));
        if (!reason.isEmpty()) {
            cuts.append({named, text, reason});
            continue;
        }
        // A text laid under a mark drawn beside it (a chevron, an icon) is covered, whatever its room says.
        const QRectF shown = drawn.clip.isNull() ? ink & room : ink & room & drawn.clip;
        for (const DrawnShape& shape : paint.shapes) {
            if (shape.rect.width() < 3 || shape.rect.height() < 3
                || shape.rect.adjusted(-slack, -slack, slack, slack).contains(shown))
                continue;
            const QRectF covered = shape.rect & shown;
            if (covered.width() > 1.5 && covered.height() > 1.5) {
                cuts.append(
                    {named, text,
                     QStringLiteral("painted text %1 at %2 runs under a mark drawn at %3")
                         .arg(quoted(text), rectText(ink.toAlignedRect()), rectText(shape.rect.toAlignedRect()))});
                break;
            }
        }
    }
    return cuts;
}
