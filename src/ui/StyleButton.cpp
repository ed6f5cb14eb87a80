/*
 * Measures and paints a button made of a title with an optional busy ring and symbol before it.
 * The measuring methods share leadingWidth, padding and linesAt with the painting, so the space
 * asked for and the space drawn in come from the same numbers; a change to one side has to be made
 * on the other. Setters that alter the content ask for a new layout as well as a repaint, since
 * the size follows the content. Wrapping is off until setWrapsTitle turns it on, and the button
 * then trades width for height.
 */
#include "ui/StyleButton.h"

#include "ui/BusySpin.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/SystemSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kStyleButtonRadius = 9;
constexpr qreal kPrimaryPressed = 0.85;  // primary fill while pressed
constexpr qreal kLinkPressed = 0.60;     // link text while pressed
constexpr qreal kLeadingGap = 6;         // symbol or busy ring to title
constexpr qreal kBusyRing = 12;          // side of the busy ring
constexpr int kSpinStepMs = 40;          // busy ring frame interval
constexpr int kSpinStepDegrees = 24;

QFont fontFor(StyleButton::Kind kind)
{
    switch (kind) {
    case StyleButton::Kind::Primary: return Fonts::outfit(13.5, QFont::DemiBold);
    case StyleButton::Kind::Secondary: return Fonts::outfit(13.5, QFont::Medium);
    // Link leaves the switch and takes the font after it, which also gives the function a return
    // on every path.
    case StyleButton::Kind::Link: break;
    }
    return Fonts::outfit(12.5, QFont::DemiBold);
}
} // namespace

StyleButton::StyleButton(const QString& title, Kind kind, bool compact, QWidget* parent)
    : PlainPress(parent)
    , m_title(title)
    , m_kind(kind)
    , m_compact(compact)
    , m_spin(new BusySpin(this, kSpinStepMs, kSpinStepDegrees))
{
    setFont(fontFor(kind));
    setAccessibleName(title);
    if (kind == Kind::Link)
        setAccessibleRole(QAccessible::Link);
    // The button keeps to its size hint until setWrapsTitle loosens the vertical policy.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StyleButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void StyleButton::setSymbol(const QString& systemName)
{
    m_symbol = systemName;
    updateGeometry();
    update();
}

void StyleButton::setBusy(bool busy)
{
    // An unchanged state returns early, which spares a needless layout pass and repaint.
    if (busy == m_spin->isBusy())
        return;
    m_spin->setBusy(busy);
    updateGeometry();
    update();
}

bool StyleButton::isBusy() const
{
    return m_spin->isBusy();
}

// Ring and symbol can both show, and each brings its own gap to what follows. paintContent
// advances x by these same amounts, so the two must change together.
qreal StyleButton::leadingWidth() const
{
    qreal width = 0;
    if (isBusy())
        width += pt(kBusyRing) + pt(kLeadingGap);
    if (!m_symbol.isEmpty())
        width += std::ceil(QFontMetricsF(font()).height()) + pt(kLeadingGap);
    return width;
}

qreal StyleButton::padding() const
{
    return m_kind == Kind::Link ? 0 : pt(m_compact ? 12 : 16);
}

void StyleButton::setWrapsTitle(bool wraps)
{
    // A link stays on one line whatever is asked.
    m_wraps = wraps && m_kind != Kind::Link;
    // Free to grow: a fixed height would cap it at one line's.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

// The result drops below zero when the button is narrower than its padding and leading part
// together.
qreal StyleButton::titleRoom(qreal width) const
{
    return width - 2 * padding() - leadingWidth();
}

QStringList StyleButton::linesAt(qreal width) const
{
    const QFontMetricsF metrics(font());
    const qreal room = titleRoom(width);
    // A title that fits is returned unsplit. With an advance of 120, a width of 140, padding 16
    // and no leading part, the room is 108, so a wrapping title is broken.
    if (!m_wraps || metrics.horizontalAdvance(m_title) <= room)
        return {m_title};
    return wordWrappedLines(m_title, font(), room);
}

QSize StyleButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal text = metrics.horizontalAdvance(m_title) + leadingWidth();
    // Widths are rounded up so that a fraction of a pixel does not cut the text.
    if (m_kind == Kind::Link)
        return QSize(int(std::ceil(text)), int(std::ceil(metrics.height())));
    return QSize(int(std::ceil(text + 2 * padding())), int(pt(m_compact ? 30 : 36)));
}

QSize StyleButton::minimumSizeHint() const
{
    const QSize one = sizeHint();
    if (!m_wraps)
        return one;
    // Lines break between words, so the widest single word sets the least width. An empty title
    // has no words and leaves just the leading part and padding.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& word : m_title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return QSize(int(std::ceil(widest + leadingWidth() + 2 * padding())), one.height());
}

bool StyleButton::hasHeightForWidth() const
{
    return m_wraps;
}

int StyleButton::heightForWidth(int width) const
{
    const int one = sizeHint().height();
    const qsizetype lines = linesAt(width).size();
    if (!m_wraps || lines <= 1)
        return one;
    // The one-line button's space above and below the text, around every line.
    const QFontMetricsF metrics(font());
    // For a button 36 high with text height 17 and line spacing 17, two lines give 36 - 17 + 34 =
    // 53.
    return int(std::ceil(one - metrics.height() + lines * metrics.lineSpacing()));
}

QList<PaintedText> StyleButton::paintedTexts() const
{
    const QRectF room(padding() + leadingWidth(), 0, std::max<qreal>(0, titleRoom(width())), height());
    // toAlignedRect rounds outwards and could pass the button's edge, so the result is cut to the
    // button.
    return {{room.toAlignedRect() & rect(), m_title, font(), m_wraps, false}};
}

// Paints the background for the kind, then the leading part and title as one centred group, and
// the focus ring last so that it lies on top. A disabled link keeps full opacity, unlike the other
// kinds.
void StyleButton::paintContent(QPainter& painter)
{
    // These styles have their own pressed looks in place of the plain 75 %.
    painter.setOpacity(isEnabled() || m_kind == Kind::Link ? 1.0 : kDisabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QColor text;
    switch (m_kind) {
    case Kind::Primary: {
        // setAlphaF replaces the alpha of the resolved colour; it does not multiply it.
        QColor fill = AP::appPrimary.resolve(this);
        if (isPressed())
            fill.setAlphaF(kPrimaryPressed);
        painter.fillPath(continuousRoundedRect(frame, pt(kStyleButtonRadius)), fill);
        text = Palette::white;
        break;
    }
    case Kind::Secondary:
        dsCardBackground(painter, frame,
                         {isPressed() ? AP::appFill.resolve(this) : AP::appCard.resolve(this),
                          AP::appBorder.resolve(this), pt(kStyleButtonRadius)});
        text = AP::appText.resolve(this);
        break;
    case Kind::Link:
        text = AP::appAccent.resolve(this);
        if (isPressed())
            text.setAlphaF(kLinkPressed);
        break;
    }
    painter.setPen(text);
    painter.setFont(font());
    const qreal lead = leadingWidth();
    // These are the lines heightForWidth counted for this width, so the text fills the height it
    // asked for.
    const QStringList lines = linesAt(frame.width());
    const QString shown = lines.join(QLatin1Char('\n'));
    if (lead <= 0) {
        painter.drawText(frame, Qt::AlignCenter, shown);
    } else {
        const QFontMetricsF metrics(font());
        qreal widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const qreal total = lead + widest;
        // With a frame of 200, a leading part of 18 and a widest line of 100, the group starts at
        // 41 and the text at 59. A group too wide starts at 0, so the overflow is at the end and
        // the ring and symbol stay in view.
        qreal x = std::max<qreal>(0, (frame.width() - total) / 2);
        const qreal midY = frame.center().y();
        if (isBusy()) {
            // The ring is inset by 1 on each side because its pen, 1.6 wide, reaches 0.8 beyond
            // the arc.
            const QRectF ring(x + 1, midY - pt(kBusyRing) / 2 + 1, pt(kBusyRing) - 2, pt(kBusyRing) - 2);
            QPen pen(text, 1.6);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negated start
            // turns the ring clockwise as the angle grows, and the 270 degree span leaves a
            // quarter open.
            painter.drawArc(ring, -m_spin->angle() * 16, 270 * 16);
            painter.setPen(text);
            x += pt(kBusyRing) + pt(kLeadingGap);
        }
        if (!m_symbol.isEmpty()) {
            const qreal side = std::ceil(metrics.height());
            // SystemSymbol::paint draws a side of 1.2 times the points, so this comes to 0.8 of
            // the text height: at height 20 the symbol is 16 wide, centred in a cell of 20.
            SystemSymbol::paint(painter, m_symbol, QRectF(x, midY - side / 2, side, side), metrics.height() / 1.2 * 0.8,
                                QFont::DemiBold, text);
            x += side + pt(kLeadingGap);
        }
        painter.setPen(text);
        painter.drawText(QRectF(x, frame.top(), frame.right() - x, frame.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
    }
    paintFocusRing(painter, frame, pt(kStyleButtonRadius));
}
