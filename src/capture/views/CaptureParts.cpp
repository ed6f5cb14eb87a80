/*
 * Builds the small widgets the capture cards are made of: text labels, a busy ring, a symbol, a
 * dot and a text field. Colours travel as light and dark pairs. The widgets painted here resolve
 * their pair at each paint, so they need only a repaint to follow the appearance, while the field
 * must also push its colours into the palette of the line edit it wraps.
 */
#include "capture/views/CaptureParts.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/QuietControls.h"
#include "ui/SystemSymbol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kBusyTrackAlpha = 0.25; // the busy ring's track, of the secondary text colour
} // namespace

namespace CaptureParts {

KitText* line(const QString& text, qreal size, QFont::Weight weight, const AdaptiveColor& color, QWidget* parent)
{
    KitText* label = kitLine(text, Fonts::outfit(size, weight), color.light, parent);
    label->setAdaptiveColor(color);
    return label;
}

KitText* wrapped(const QString& text, qreal size, QFont::Weight weight, const AdaptiveColor& color, QWidget* parent)
{
    KitText* label = kitWrapped(text, Fonts::outfit(size, weight), color.light, 0, parent);
    label->setAdaptiveColor(color);
    return label;
}

KitText* sectionLabel(const QString& text, QWidget* parent)
{
    QFont font = Fonts::outfit(kSectionLabelSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kSectionLetterSpacing));
    // The capitals are made in the text itself, so callers may pass any case: "Today" becomes
    // "TODAY".
    KitText* label = kitLine(text.toUpper(), font, AP::appTextTertiary.light, parent);
    label->setAdaptiveColor(AP::appTextTertiary);
    return label;
}

QuietSpinner* busyRing(qreal side, QWidget* parent)
{
    // A copy, so that the alpha set on both variants does not reach the shared palette colour.
    AdaptiveColor track = AP::appTextSecondary;
    track.light.setAlphaF(kBusyTrackAlpha);
    track.dark.setAlphaF(kBusyTrackAlpha);
    auto* ring = new QuietSpinner(side, track, AP::appTextSecondary, parent);
    ring->setAccessibleName(QStringLiteral("In progress"));
    return ring;
}

} // namespace CaptureParts

SymbolMark::SymbolMark(const QString& name, qreal points, const AdaptiveColor& color, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_points(points)
    , m_color(color)
{
    // The box is 1.2 times the symbol's size, rounded up, to leave room around the glyph: if
    // pt(18) is 18, then 21.6 gives a side of 22.
    const int side = int(std::ceil(pt(points) * 1.2));
    setFixedSize(side, side);
    setAccessibleName(name);
}

void SymbolMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SystemSymbol::paint(painter, m_name, rect(), pt(m_points), QFont::Medium, m_color.resolve(this));
}

DotMark::DotMark(qreal side, const AdaptiveColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    // Both sides round the same way, so the widget stays square and the ellipse that fills it is a
    // circle.
    setFixedSize(int(std::round(pt(side))), int(std::round(pt(side))));
}

void DotMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.resolve(this));
    painter.drawEllipse(QRectF(rect()));
}

CaptureField::CaptureField(const QString& placeholder, QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    setFixedHeight(int(pt(kHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(pt(kPadding)), 0, int(pt(kPadding)), 0);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setFont(Fonts::outfit(13));
    m_edit->setFrame(false);
    // The line edit draws no surface of its own; paintEvent() of this wrapper paints the
    // background and border beneath it.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    row->addWidget(m_edit);
    // Focus given to the field lands in the line edit, so callers can treat the wrapper as the
    // input.
    setFocusProxy(m_edit);
    // QLineEdit::textChanged also fires for setText(), so listeners hear of changes made by code
    // as well as by typing.
    connect(m_edit, &QLineEdit::textChanged, this, &CaptureField::textChanged);
    applyColours();
}

QString CaptureField::text() const
{
    return m_edit->text();
}

void CaptureField::setText(const QString& text)
{
    m_edit->setText(text);
}

void CaptureField::applyColours()
{
    // Starts from the palette in use, so only the two text roles change.
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::Text, AP::appText.resolve(this));
    colours.setColor(QPalette::PlaceholderText, AP::appTextTertiary.resolve(this));
    m_edit->setPalette(colours);
}

void CaptureField::changeEvent(QEvent* event)
{
    // The colours are resolved against this widget, so a new palette or a new parent can change
    // them. applyColours() sets the palette of the child only, so it does not bring this event
    // back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColours();
    QWidget::changeEvent(event);
}

void CaptureField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {AP::appSurfaceAlt.resolve(this), AP::appBorder.resolve(this), pt(kRadius)});
}
