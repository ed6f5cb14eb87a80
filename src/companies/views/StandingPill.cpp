/*
 * Draws a company's standing as a capsule with a dot and a label, sized to its text. The static
 * sizeFor and paint do the work without needing a widget, so a list row can use them directly, and
 * the widget's own size hint and paint event call the same two. Both must use the same font,
 * padding, dot and gap, or the label would no longer fit the capsule.
 */
#include "companies/views/StandingPill.h"

#include "companies/CompanyText.h"
#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Unscaled lengths; each use passes them through pt().
constexpr qreal kStandingPillDot = 7;
constexpr qreal kStandingPillGap = 6;

// Shared by measuring and painting, so the width found in sizeFor holds for the text drawn in
// paint.
QFont pillFont(bool large)
{
    return Fonts::figtree(large ? 13 : 12, QFont::DemiBold);
}
} // namespace

StandingColours standingColours(companies::Tone tone)
{
    namespace status = Palette::status;
    switch (tone) {
    case companies::Tone::overdue:
        return {status::bad, status::badFill, Palette::danger};
    case companies::Tone::dueSoon:
        return {status::due, status::dueFill, Palette::companies::dueDot};
    case companies::Tone::review:
        return {Palette::cobalt, status::infoWash, Palette::cobalt};
    case companies::Tone::upToDate:
        return {status::good, status::goodFill, status::goodMark};
    case companies::Tone::other:
        // Falls through to the neutral colours after the switch.
        break;
    }
    return {Palette::muted, Palette::fill, Palette::placeholder};
}

StandingPill::StandingPill(const QString& status, bool large, QWidget* parent)
    : QWidget(parent), m_status(status), m_large(large)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The pill is display only; mouse events go to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StandingPill::setStatus(const QString& status)
{
    // An unchanged status costs neither a layout pass nor a repaint.
    if (!setIfChanged(m_status, status))
        return;
    // A new label can be wider or narrower, so the layout must ask for the size hint again; update
    // alone would repaint at the old size.
    updateGeometry();
    update();
}

QSizeF StandingPill::sizeFor(const QString& status, bool large)
{
    // Every row of the companies list asks while it is laid out: each of the few labels is measured once (the GUI
    // thread is the only caller).
    static QHash<QString, QSizeF> measured[2];
    QHash<QString, QSizeF>& sizes = measured[large ? 1 : 0];
    const QString& label = companies::standingBucket(status).label;
    auto found = sizes.constFind(label);
    if (found == sizes.constEnd()) {
        const QFontMetricsF metrics(pillFont(large));
        const qreal padding = pt(large ? 13 : 10);
        // Padding on both sides, dot, gap and text. For the small pill that is 10 * 2 + 7 + 6 = 33
        // before scaling, plus the label; for the large one 13 * 2 + 7 + 6 = 39.
        const qreal width = padding * 2 + pt(kStandingPillDot) + pt(kStandingPillGap) + metrics.horizontalAdvance(label);
        // Rounded up, since a fraction lost here would leave the label short of room.
        found = sizes.insert(label, QSizeF(std::ceil(width), pt(large ? 32 : 24)));
    }
    return *found;
}

void StandingPill::paint(QPainter& painter, const QPointF& topLeft, const QString& status, bool large)
{
    const companies::StandingBucket& bucket = companies::standingBucket(status);
    const StandingColours colours = standingColours(bucket.tone);
    const QSizeF size = sizeFor(status, large);
    const QRectF rect(topLeft, size);
    // The painter belongs to the caller, so its pen, brush, font and hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.fill);
    // A radius of half the height makes the ends full semicircles.
    painter.drawRoundedRect(rect, size.height() / 2, size.height() / 2);
    const qreal padding = pt(large ? 13 : 10);
    // The dot takes the text colour. The separate dot colour in StandingColours is not used in the
    // pill.
    painter.setBrush(colours.text);
    painter.drawEllipse(QRectF(rect.left() + padding, rect.center().y() - pt(kStandingPillDot) / 2, pt(kStandingPillDot), pt(kStandingPillDot)));
    painter.setPen(colours.text);
    painter.setFont(pillFont(large));
    // The text starts after padding, dot and gap: 10 + 7 + 6 = 23 from the left edge for the small
    // pill, 26 for the large, before scaling.
    const QRectF textRect(rect.left() + padding + pt(kStandingPillDot) + pt(kStandingPillGap), rect.top(), rect.width(),
                          rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, bucket.label);
    painter.restore();
}

QSize StandingPill::sizeHint() const
{
    // The width is already whole from sizeFor, so the conversion to integers does not narrow it.
    return sizeFor(m_status, m_large).toSize();
}

void StandingPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), m_status, m_large);
}
