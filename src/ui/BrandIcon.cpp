#include "ui/BrandIcon.h"

#include "ui/DSBrandMark.h"
#include "ui/Palette.h"

#include <QIconEngine>
#include <QPainter>

namespace {
constexpr qreal kBrandIconInset = 1.0 / 18; // the mark's margin inside the icon's square, as a share of its side (as the installed SVG)
constexpr qreal kRecordingDot = 0.38;       // the recording dot's diameter, as a share of the side
constexpr qreal kRecordingRing = 0.06;      // the white ring that parts the dot from the mark

class BrandIconEngine : public QIconEngine {
public:
    BrandIconEngine(QString name, bool dot) : m_name(std::move(name)), m_dot(dot) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal side = qMin(rect.width(), rect.height());
        const QPointF origin(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        const qreal inset = side * kBrandIconInset;
        paintDSBrandMark(*painter, origin + QPointF(inset, inset), side - 2 * inset, Palette::ink);
        if (!m_dot)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const qreal dot = side * kRecordingDot;
        const QRectF at(origin.x() + side - dot, origin.y() + side - dot, dot, dot);
        const qreal ring = side * kRecordingRing;
        painter->setBrush(Palette::white);
        painter->drawEllipse(at.adjusted(-ring, -ring, 0, 0));
        painter->setBrush(Palette::danger);
        painter->drawEllipse(at.adjusted(0, 0, -ring / 2, -ring / 2));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // Qt asks in device pixels, with the scale they are for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(), image.size()), mode, state);
        }
        image.setDevicePixelRatio(scale);
        return image;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QString iconName() override { return m_name; }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new BrandIconEngine(m_name, m_dot); }

private:
    QString m_name;
    bool m_dot;
};
} // namespace

QIcon brandIcon(const QString& themeName, bool recordingDot)
{
    return QIcon(new BrandIconEngine(recordingDot ? QString() : themeName, recordingDot));
}
