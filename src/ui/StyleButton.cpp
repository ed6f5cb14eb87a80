#include "ui/StyleButton.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kRadius = 9;
constexpr qreal kPrimaryPressed = 0.85;  // primary fill while pressed
constexpr qreal kLinkPressed = 0.60;     // link text while pressed

QFont fontFor(StyleButton::Kind kind)
{
    switch (kind) {
    case StyleButton::Kind::Primary: return Fonts::outfit(13.5, QFont::DemiBold);
    case StyleButton::Kind::Secondary: return Fonts::outfit(13.5, QFont::Medium);
    case StyleButton::Kind::Link: break;
    }
    return Fonts::outfit(12.5, QFont::DemiBold);
}
} // namespace

StyleButton::StyleButton(const QString& title, Kind kind, bool compact, QWidget* parent)
    : PlainPress(parent), m_title(title), m_kind(kind), m_compact(compact)
{
    setFont(fontFor(kind));
    setAccessibleName(title);
    if (kind == Kind::Link)
        setAccessibleRole(QAccessible::Link);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StyleButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize StyleButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal text = metrics.horizontalAdvance(m_title);
    if (m_kind == Kind::Link)
        return QSize(int(std::ceil(text)), int(std::ceil(metrics.height())));
    const qreal padding = m_compact ? 12 : 16;
    return QSize(int(std::ceil(text + 2 * pt(padding))), int(pt(m_compact ? 30 : 36)));
}

void StyleButton::paintContent(QPainter& painter)
{
    // These styles have their own pressed looks in place of the plain 75 %.
    painter.setOpacity(isEnabled() || m_kind == Kind::Link ? 1.0 : kDisabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QColor text;
    switch (m_kind) {
    case Kind::Primary: {
        QColor fill = AP::appPrimary.resolve(this);
        if (isPressed())
            fill.setAlphaF(kPrimaryPressed);
        painter.fillPath(continuousRoundedRect(frame, pt(kRadius)), fill);
        text = Palette::white;
        break;
    }
    case Kind::Secondary:
        dsCardBackground(painter, frame,
                         {isPressed() ? AP::appFill.resolve(this) : AP::appCard.resolve(this),
                          AP::appBorder.resolve(this), pt(kRadius)});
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
    painter.drawText(frame, Qt::AlignCenter, m_title);
    paintFocusRing(painter, frame, pt(kRadius));
}
