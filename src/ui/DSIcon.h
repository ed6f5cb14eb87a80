#pragma once
#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

// The application's own line icons, in this order (the order is part of the name's identity).
enum class DSIconName {
    mic, upload, video, arrow, list, chevronDown, chevronRight, chevronLeft, close, plus, moveUp, play, pause, check,
    sparkle, save, share, music, calendar, building, wave, home, history, profile, file, search, send, attach, edit,
    word, download, copy, eye, eyeOff, cloud, cloudCheck, cloudAlert,
};
inline constexpr int kDSIconCount = 37;

// The name as text ("eyeOff"), and back: only the exact case name gives an icon.
QString dsIconNameText(DSIconName name);
std::optional<DSIconName> dsIconNameFromText(QStringView text);

// The icon's outline on its 24 × 24 grid (x right, y down), built once from the stored parts and cached.
const QPainterPath& dsIconGridOutline(DSIconName name);
// The outline scaled by min(width, height) / 24 and placed at the rectangle's top-left corner (not centred).
QPainterPath dsIconShape(DSIconName name, const QRectF& rect);

inline constexpr qreal kDSIconGrid = 24; // side of the icons' design grid, in grid units

// Strokes the icon into a `size`-point square at `topLeft`: line width stroke × size / 24, round caps and joins.
void paintDSIcon(QPainter& painter, DSIconName name, const QPointF& topLeft, qreal size, qreal stroke,
                 const QColor& color);

// A line icon as a widget: a `size`-point square, stroked in the colour given with setColor, else the palette's
// text colour (the colour of the view it sits in).
class DSIcon : public QWidget {
    Q_OBJECT
public:
    explicit DSIcon(DSIconName name, qreal size = 16, qreal stroke = 2, QWidget* parent = nullptr);

    DSIconName name() const { return m_name; }
    qreal iconSize() const { return m_size; }
    qreal stroke() const { return m_stroke; }
    void setName(DSIconName name);
    void setIconSize(qreal size);
    void setStroke(qreal stroke);
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSIconName m_name;
    qreal m_size;
    qreal m_stroke;
    std::optional<QColor> m_color;
};
