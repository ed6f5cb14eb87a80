/*
 * Sizes and paints a text button from one table of metrics, which sizeHint() and paintContent()
 * both read, so the room asked for matches the room drawn into. A leading slot of one fixed width
 * holds the busy ring, the icon or the symbol. The busy state lives in the spinner alone.
 * setTitle(), setIcon() and setSymbol() can change the width, so they tell the layout as well as
 * repaint.
 */
#include "ui/PmButton.h"

#include "platform/SetIfChanged.h"
#include "ui/BusySpin.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/SystemSymbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kPmSpinStepMs = 80; // a turn a second, near enough
constexpr int kPmSpinStepDegrees = 30;
constexpr qreal kPmSymbolSize = 13;
constexpr qreal kPmRingInset = 2;
constexpr qreal kPmRingStroke = 1.8;
} // namespace

PmButton::Metrics PmButton::metricsFor(Size size)
{
    // Each row gives font size, padding, height and radius, in the order of the fields of Metrics.
    switch (size) {
    case Size::Small: return {12.5, 11, 32, 8};
    case Size::Large: return {15, 20, 48, 12};
    case Size::Normal: break;
    }
    return {13.5, 14, 38, 10};
}

PmButton::PmButton(const QString& title, std::optional<DSIconName> icon, bool primary, bool ghost, bool large,
                   QWidget* parent)
    : PmButton(title, lookFor(primary, ghost), large ? Size::Large : Size::Normal, true, parent)
{
    // The delegated constructor takes no icon, so it is stored afterwards and the layout told, as
    // an icon widens sizeHint().
    m_icon = icon;
    updateGeometry();
}

PmButton* PmButton::destructive(const QString& title, QWidget* parent)
{
    return new PmButton(title, Look::Destructive, Size::Normal, true, parent);
}

PmButton::PmButton(const QString& title, Look look, Size size, bool dimsWhenDisabled, QWidget* parent)
    : PlainPress(parent)
    , m_title(title)
    , m_spin(new BusySpin(this, kPmSpinStepMs, kPmSpinStepDegrees))
    , m_look(look)
    , m_size(size)
    , m_dims(dimsWhenDisabled)
{
    // sizeHint() and paintContent() both measure with font(), so it has to be set on the widget
    // itself.
    setFont(Fonts::figtree(metricsFor(size).fontSize, QFont::Medium));
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PmButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PmButton::setIcon(std::optional<DSIconName> icon)
{
    if (!setIfChanged(m_icon, icon))
        return;
    updateGeometry();
    update();
}

void PmButton::setSymbol(const QString& systemName)
{
    if (!setIfChanged(m_symbol, systemName))
        return;
    updateGeometry();
    update();
}

void PmButton::setBusy(bool busy)
{
    if (busy == m_spin->isBusy())
        return;
    m_spin->setBusy(busy);
    // Disabling is what stops the clicks; paintContent() also tests isBusy(), which keeps this
    // state from being dimmed.
    setEnabled(!busy);
    update();
}

bool PmButton::isBusy() const
{
    return m_spin->isBusy();
}

QSize PmButton::sizeHint() const
{
    const Metrics m = metricsFor(m_size);
    qreal label = QFontMetricsF(font()).horizontalAdvance(m_title);
    if (m_icon || !m_symbol.isEmpty() || isBusy())
        label += pt(kIconSize) + pt(kGap);
    // Rounded up so that a lost fraction does not elide the title. With pt() taken as one to one,
    // a title 60.2 wide with an icon at Normal size needs 60.2 + 23 + 28 = 111.2, so 112.
    return QSize(int(std::ceil(label + 2 * pt(m.padding))), int(pt(m.height)));
}

void PmButton::paintContent(QPainter& painter)
{
    // Multiplied rather than set, so an opacity the painter already carries still counts.
    if (m_dims && !isEnabled() && !isBusy())
        painter.setOpacity(painter.opacity() * kDisabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const Metrics m = metricsFor(m_size);
    const QRectF frame = rect();
    QColor fg = Palette::ink;
    switch (m_look) {
    case Look::Primary:
        painter.fillPath(continuousRoundedRect(frame, pt(m.radius)), Palette::ink);
        fg = Palette::white;
        break;
    case Look::Destructive:
        painter.fillPath(continuousRoundedRect(frame, pt(m.radius)), Palette::danger);
        fg = Palette::white;
        break;
    case Look::Ghost:
        fg = Palette::muted;
        break;
    case Look::Plain:
        dsCardBackground(painter, frame, {Palette::white, Palette::line, pt(m.radius)});
        break;
    }
    const QFontMetricsF metrics(font());
    const qreal iconWidth = m_icon || !m_symbol.isEmpty() || isBusy() ? pt(kIconSize) + pt(kGap) : 0;
    // Capped to the room between the paddings, so a squeezed button elides its title. At 112 wide
    // the cap is 84, the 83.2 of icon and title fits, and x becomes 14.4.
    const qreal labelWidth = std::min(metrics.horizontalAdvance(m_title) + iconWidth, frame.width() - 2 * pt(m.padding));
    qreal x = (frame.width() - labelWidth) / 2;
    if (iconWidth > 0) {
        const qreal icon = pt(kIconSize);
        const QRectF box(x, (frame.height() - icon) / 2, icon, icon);
        // The ring wins over the icon, and the icon over the symbol.
        if (isBusy())
            paintBusyRing(painter, box.adjusted(kPmRingInset, kPmRingInset, -kPmRingInset, -kPmRingInset),
                          m_spin->angle(), Palette::muted, kPmRingStroke);
        else if (m_icon)
            paintDSIcon(painter, *m_icon, box.topLeft(), icon, 2, fg);
        else
            SystemSymbol::paint(painter, m_symbol, box, kPmSymbolSize, QFont::Medium, fg);
        x += iconWidth;
    }
    painter.setPen(fg);
    painter.setFont(font());
    // drawText() takes this point as the baseline, hence the ascent added to the centred top.
    painter.drawText(QPointF(x, (frame.height() - metrics.height()) / 2 + metrics.ascent()),
                     metrics.elidedText(m_title, Qt::ElideRight, labelWidth - iconWidth));
    paintFocusRing(painter, frame, pt(m.radius));
}

PmSmallButton::PmSmallButton(const QString& title, bool primary, bool ghost, QWidget* parent)
    : PmButton(title, lookFor(primary, ghost), Size::Small, false, parent)
{
}
