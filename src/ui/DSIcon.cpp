/*
 * Turns an icon name into a stroked outline. A fixed table describes the icons as path texts,
 * rounded rectangles and circles; dsIconGridOutline() joins an icon's parts into one path and
 * keeps it, dsIconShape() scales and moves a copy into a rectangle, and paintDSIcon() strokes that
 * copy. DSIcon is a widget over the same route: its setters store a value and ask for a repaint,
 * and paintEvent() draws from the stored values. The parts table and the text names are both
 * indexed by the enum's value, so their order must match DSIconName.
 */
#include "ui/DSIcon.h"

#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "platform/SvgPath.h"

#include <QPainter>
#include <QPalette>
#include <array>
#include <mutex>
#include <variant>

namespace {

// The pointer refers to a string literal, which lives as long as the program, so nobody has to
// free it.
struct PathPart {
    const char* data;
};
struct RectPart {
    qreal x, y, width, height, radius;
};
struct CirclePart {
    qreal cx, cy, radius;
};
using Part = std::variant<PathPart, RectPart, CirclePart>;
using Parts = std::vector<Part>;

// Shared by the three cloud icons, so a change here moves all of them; the checkmark and the alert
// are placed to fit inside it.
constexpr const char* kCloud = "M7 18h10.5a4 4 0 0 0 .5-7.97A6 6 0 0 0 6.3 9.1 4.5 4.5 0 0 0 7 18z";
constexpr const char* kUpArrow = "M12 19V5M6 11l6-6 6 6";
constexpr const char* kDocument = "M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z";

// The parts of each icon, indexed by DSIconName.
const std::array<Parts, kDSIconCount>& partsTable()
{
    // Built on the first call, and only once even with several threads. The compiler does not
    // check the row comments against the enum: a row left out at the end still compiles and leaves
    // that icon with no parts, so it would draw nothing.
    static const std::array<Parts, kDSIconCount> table = {{
        /* mic */ {RectPart{9, 3, 6, 11, 3}, PathPart{"M5 11a7 7 0 0 0 14 0M12 18v3"}},
        /* upload */ {PathPart{"M12 15V4M7 9l5-5 5 5M5 15v3a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-3"}},
        /* video */ {RectPart{3, 6, 13, 12, 2}, PathPart{"M16 10l5-3v10l-5-3"}},
        /* arrow */ {PathPart{"M5 12h14M13 6l6 6-6 6"}},
        /* list */ {PathPart{"M9 6h11M9 12h11M9 18h11M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2"}},
        /* chevronDown */ {PathPart{"M6 9l6 6 6-6"}},
        /* chevronRight */ {PathPart{"M9 6l6 6-6 6"}},
        /* chevronLeft */ {PathPart{"M15 6l-6 6 6 6"}},
        /* close */ {PathPart{"M6 6l12 12M18 6L6 18"}},
        /* plus */ {PathPart{"M12 5v14M5 12h14"}},
        /* moveUp */ {PathPart{kUpArrow}},
        /* play */ {PathPart{"M7 4l13 8-13 8z"}},
        /* pause */ {PathPart{"M9 6v12M15 6v12"}},
        /* check */ {PathPart{"M5 12l5 5L20 7"}},
        /* sparkle */
        {PathPart{"M12 3l1.8 4.7L18.5 9.5l-4.7 1.8L12 16l-1.8-4.7L5.5 9.5l4.7-1.8z"},
         PathPart{"M19 15l.8 2.2L22 18l-2.2.8L19 21l-.8-2.2L16 18l2.2-.8z"}},
        /* save */
        {PathPart{"M6 3h9l4 4v13a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z"},
         PathPart{"M8 3v5h7M8 21v-7h8v7"}},
        /* share */ {PathPart{"M12 4v11M7 9l5-5 5 5M5 15v3a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-3"}},
        /* music */ {PathPart{"M9 18V6l10-2v12"}, CirclePart{6, 18, 3}, CirclePart{16, 16, 3}},
        /* calendar */ {RectPart{4, 5, 16, 16, 2}, PathPart{"M4 10h16M9 3v4M15 3v4"}},
        /* building */ {PathPart{"M4 21h16M6 21V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v16M15 9h3a1 1 0 0 1 1 1v11"}},
        /* wave */ {PathPart{"M4 10v4M8 6v12M12 3v18M16 7v10M20 10v4"}},
        /* home */ {PathPart{"M4 11l8-7 8 7v8a1 1 0 0 1-1 1h-4v-6H9v6H5a1 1 0 0 1-1-1z"}},
        /* history */ {PathPart{"M3 12a9 9 0 1 0 3-6.7L3 8"}, PathPart{"M3 3v5h5M12 7v5l3 2"}},
        /* profile */ {CirclePart{12, 8, 4}, PathPart{"M4 21a8 8 0 0 1 16 0"}},
        /* file */ {PathPart{kDocument}, PathPart{"M14 3v5h5"}},
        /* search */ {CirclePart{11, 11, 7}, PathPart{"M20 20l-3.5-3.5"}},
        /* send */ {PathPart{kUpArrow}},
        /* attach */
        {PathPart{"M20 11.5l-8.2 8.2a5 5 0 0 1-7.1-7.1l8.5-8.5a3.3 3.3 0 0 1 4.7 4.7l-8.5 8.5a1.7 1.7 0 0 1-2.4-2.4l7.8-7.8"}},
        /* edit */ {PathPart{"M4 20h4L19 9l-4-4L4 16z"}, PathPart{"M14 6l4 4"}},
        /* word */ {PathPart{kDocument}, PathPart{"M14 3v5h5M8.5 12l1.2 5 1.3-4 1.3 4 1.2-5"}},
        /* download */
        {PathPart{"M4 17v2a2 2 0 0 0 2 2h12a2 2 0 0 0 2 -2v-2"}, PathPart{"M7 11l5 5l5 -5"}, PathPart{"M12 4l0 12"}},
        /* copy */ {RectPart{8, 8, 12, 12, 2}, PathPart{"M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"}},
        /* eye */
        {PathPart{"M10 12a2 2 0 1 0 4 0a2 2 0 0 0 -4 0"},
         PathPart{"M21 12c-2.4 4 -5.4 6 -9 6c-3.6 0 -6.6 -2 -9 -6c2.4 -4 5.4 -6 9 -6c3.6 0 6.6 2 9 6"}},
        /* eyeOff */
        {PathPart{"M10.585 10.587a2 2 0 0 0 2.829 2.828"},
         PathPart{"M16.681 16.673a8.717 8.717 0 0 1 -4.681 1.327c-3.6 0 -6.6 -2 -9 -6c1.272 -2.12 2.712 -3.678 "
                  "4.32 -4.674m2.86 -1.146a9.055 9.055 0 0 1 1.82 -.18c3.6 0 6.6 2 9 6c-.666 1.11 -1.379 2.067 "
                  "-2.138 2.87"},
         PathPart{"M3 3l18 18"}},
        /* cloud */ {PathPart{kCloud}},
        /* cloudCheck */ {PathPart{kCloud}, PathPart{"M9.5 13.6l1.9 1.9 3.6-3.6"}},
        /* cloudAlert */ {PathPart{kCloud}, PathPart{"M12 10v3.5M12 16h.01"}},
    }};
    return table;
}

// Gathers the parts into a single path, so one drawPath() call strokes the whole icon with one
// pen.
QPainterPath buildOutline(const Parts& parts)
{
    QPainterPath outline;
    for (const Part& part : parts) {
        if (const auto* p = std::get_if<PathPart>(&part)) {
            outline.addPath(parseSVGPath(QString::fromLatin1(p->data)));
        } else if (const auto* r = std::get_if<RectPart>(&part)) {
            outline.addPath(continuousRoundedRect(QRectF(r->x, r->y, r->width, r->height), r->radius));
        } else if (const auto* c = std::get_if<CirclePart>(&part)) {
            // addEllipse() wants the bounding box: the circle {12, 8, 4} becomes a box at (8, 4),
            // 8 wide and 8 high.
            outline.addEllipse(QRectF(c->cx - c->radius, c->cy - c->radius, 2 * c->radius, 2 * c->radius));
        }
    }
    return outline;
}

// A name left out here would still compile and leave a null pointer in the last slot, so an
// addition to the enum needs an entry at the same place.
constexpr std::array<const char*, kDSIconCount> kNames = {
    "mic", "upload", "video", "arrow", "list", "chevronDown", "chevronRight", "chevronLeft", "close", "plus",
    "moveUp", "play", "pause", "check", "sparkle", "save", "share", "music", "calendar", "building", "wave", "home",
    "history", "profile", "file", "search", "send", "attach", "edit", "word", "download", "copy", "eye", "eyeOff",
    "cloud", "cloudCheck", "cloudAlert"};

} // namespace

// at() throws std::out_of_range for a number cast to DSIconName that lies outside the list.
QString dsIconNameText(DSIconName name) { return QString::fromLatin1(kNames.at(std::size_t(name))); }

// Searches the names in order and turns the index found into the enum value: "plus" matches at
// index 9, which is DSIconName::plus.
std::optional<DSIconName> dsIconNameFromText(QStringView text)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (text == QLatin1String(kNames[i]))
            return DSIconName(i);
    }
    return std::nullopt;
}

const QPainterPath& dsIconGridOutline(DSIconName name)
{
    // Each outline is read from its path text the first time it is drawn: a page shows a few of the icons.
    static std::array<QPainterPath, kDSIconCount> outlines;
    // One flag per icon, so building one outline does not hold up a caller that wants another.
    static std::array<std::once_flag, kDSIconCount> read;
    const std::size_t at = std::size_t(name);
    // A second thread asking for the same icon waits until the outline is complete. read.at()
    // checks the range before the unchecked outlines[at] is reached. The reference returned stays
    // good, since the array is static and an outline is not written again once built.
    std::call_once(read.at(at), [at] { outlines[at] = buildOutline(partsTable()[at]); });
    return outlines[at];
}

QPainterPath dsIconShape(DSIconName name, const QRectF& rect)
{
    // The smaller side decides, so the icon keeps its proportions: a 48 × 30 rectangle gives 30 /
    // 24 = 1.25.
    const qreal scale = std::min(rect.width(), rect.height()) / kDSIconGrid;
    QTransform transform;
    // The translation is set first because QTransform applies the later call to a point first. In
    // a 48-wide square at x = 10, grid x 12 becomes 12 × 2 + 10 = 34; the other order would scale
    // the offset too.
    transform.translate(rect.left(), rect.top());
    transform.scale(scale, scale);
    return transform.map(dsIconGridOutline(name));
}

void paintDSIcon(QPainter& painter, DSIconName name, const QPointF& topLeft, qreal size, qreal stroke,
                 const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is already scaled when it is stroked, so the pen must be scaled by the same factor:
    // stroke 2 at size 16 gives about 1.33.
    QPen pen(color, stroke * size / kDSIconGrid, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // Without this the caller's current brush would fill the outlines.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(dsIconShape(name, QRectF(topLeft, QSizeF(size, size))));
    painter.restore();
}

DSIcon::DSIcon(DSIconName name, qreal size, qreal stroke, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_stroke(stroke)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // sizeHint() reads m_size, which the initialiser list has set by now.
    setFixedSize(sizeHint());
}

void DSIcon::setName(DSIconName name)
{
    if (!setIfChanged(m_name, name))
        return;
    update();
}

void DSIcon::setIconSize(qreal size)
{
    if (!setIfChanged(m_size, size))
        return;
    // The widget's size is fixed, so it has to be set again here; a repaint alone would clip a
    // larger icon.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

void DSIcon::setStroke(qreal stroke)
{
    if (!setIfChanged(m_stroke, stroke))
        return;
    update();
}

// Once called, the icon stops following the palette, as nothing here empties m_color again.
void DSIcon::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize DSIcon::sizeHint() const
{
    // Rounds up so that a fractional size is not cut off: 14.5 gives a 15-wide widget, with the
    // icon still drawn at 14.5.
    const int side = qCeil(m_size);
    return {side, side};
}

void DSIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The palette is read at each paint, so without a colour of its own the icon takes up a
    // changed palette the next time it is drawn.
    paintDSIcon(painter, m_name, QPointF(0, 0), m_size, m_stroke, m_color.value_or(palette().color(foregroundRole())));
}
