/*
 * Paints a row of radio-like segments on a rounded track and keeps one chosen id for them all.
 * Segments hold no state of their own: each asks the owner through a callback while it paints. A
 * click goes through setValue(), which repaints the segments, and then out as picked().
 */
#include "ui/PmChoice.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kSegmentPadding = 14;
constexpr qreal kSegmentHeight = 34;
constexpr qreal kSegmentRadius = 8;
constexpr qreal kShadowAlpha = 0.12;   // selected segment, ink
constexpr qreal kShadowDrop = 1;

class ChoiceSegment : public PlainPress {
public:
    // The callback is stored and called at each paint, so it must stay callable as long as the
    // segment lives.
    ChoiceSegment(const QString& label, const std::function<bool()>& selected, QWidget* parent)
        : PlainPress(parent), m_label(label), m_selected(selected)
    {
        setFont(Fonts::figtree(13, QFont::Medium));
        setAccessibleName(label);
        setAccessibleRole(QAccessible::RadioButton);
        // Rounded up so the label is not cut: 41.3 of text plus 28 of padding gives 70, with pt()
        // taken as one to one.
        const qreal w = QFontMetricsF(font()).horizontalAdvance(label) + 2 * pt(kSegmentPadding);
        setFixedSize(int(std::ceil(w)), int(pt(kSegmentHeight)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        const bool on = m_selected();
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        if (on) {
            QColor shade = Palette::ink;
            shade.setAlphaF(kShadowAlpha);
            // The shadow goes first so that the white segment covers all but its dropped edge.
            painter.fillPath(continuousRoundedRect(frame.translated(0, pt(kShadowDrop)), pt(kSegmentRadius)), shade);
            painter.fillPath(continuousRoundedRect(frame, pt(kSegmentRadius)), Palette::white);
        }
        painter.setPen(on ? Palette::ink : Palette::muted);
        painter.setFont(font());
        painter.drawText(frame, Qt::AlignCenter, m_label);
        paintFocusRing(painter, frame, pt(kSegmentRadius));
    }

private:
    QString m_label;
    std::function<bool()> m_selected;
};
} // namespace

PmChoice::PmChoice(QList<Option> options, const QString& value, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_value(value)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    const int pad = int(pt(kTrackPadding));
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(int(pt(kSegmentSpacing)));
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const Option& option : m_options) {
        // Both lambdas keep their own copy of the id, so neither depends on the loop's reference.
        const QString id = option.id;
        auto* segment = new ChoiceSegment(option.label, [this, id] { return m_value == id; }, this);
        connect(segment, &PlainPress::clicked, this, [this, id] {
            // The value changes before the signal, so a listener that calls value() already sees
            // the new id.
            setValue(id);
            emit picked(id);
        });
        row->addWidget(segment);
        m_segments.append(segment);
    }
    if (m_options.isEmpty())
        setFixedSize(2 * pad, 2 * pad);
}

void PmChoice::setValue(const QString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The old and the new choice both look different now, and all are repainted rather than
    // tracking which two.
    for (PlainPress* segment : m_segments)
        segment->update();
}

PlainPress* PmChoice::segment(int index) const
{
    // QList::value() gives null for an index out of range, so callers must check.
    return m_segments.value(index);
}

void PmChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), pt(kTrackRadius)), Palette::fillSoft);
}
