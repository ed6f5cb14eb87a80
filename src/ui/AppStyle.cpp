#include "ui/AppStyle.h"

#include "ui/DSIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// A line icon drawn at whatever size the button asks, in the text colour of its state.
class LineIconEngine : public QIconEngine {
public:
    explicit LineIconEngine(DSIconName name) : m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = qMin(rect.width(), rect.height());
        const QPointF topLeft(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        const QPalette palette;
        const QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                           QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintDSIcon(*painter, m_name, topLeft, side, 2, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new LineIconEngine(m_name); }

private:
    DSIconName m_name;
};

} // namespace

AppStyle::AppStyle() = default;

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return QIcon(new LineIconEngine(DSIconName::chevronRight));
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new LineIconEngine(DSIconName::chevronDown));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
