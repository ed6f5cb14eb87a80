/*
 * Builds a row of press segments over a painted track and keeps one selected value for all of
 * them. Each segment holds a callback that compares its option's value with that selection and
 * asks it on every paint, so a change of selection needs only a repaint. A click goes through
 * setSelection() and then out as picked(). The look is copied into the control and its segments at
 * construction; with stretch off, the segments fix their own size and the control follows them.
 */
#include "ui/Segmented.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/PlainPress.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

SegmentedLook SegmentedLook::page()
{
    namespace AP = AdaptivePalette;
    // Only colours are set here: font, sizes and stretch keep the struct's defaults, so changing a
    // default there changes this look too.
    return {.selectedText = AP::appText,
            .text = AP::appTextSecondary,
            .track = AP::appSurface,
            .selectedFill = AP::appCard,
            .shadow = QColor::fromRgbF(0, 0, 0, 0.08)};
}

SegmentedLook SegmentedLook::company()
{
    // A copy, so lowering the alpha leaves the palette's own ink as it is.
    QColor shadow = Palette::ink;
    shadow.setAlphaF(0.12);
    return {.outfit = false,
            .textSize = 13,
            .selectedWeight = QFont::Medium,
            .weight = QFont::Medium,
            .selectedText = {Palette::ink, Palette::ink},
            .text = {Palette::muted, Palette::muted},
            .track = {Palette::fillSoft, Palette::fillSoft},
            .selectedFill = {Palette::white, Palette::white},
            .shadow = shadow,
            .trackRadius = 11,
            .segmentRadius = 8,
            .segmentHeight = 34,
            .segmentPadding = 14,
            .spacing = 3,
            .stretch = false};
}

namespace {
QFont segmentFont(const SegmentedLook& look, bool selected)
{
    const QFont::Weight weight = selected ? look.selectedWeight : look.weight;
    return look.outfit ? Fonts::outfit(look.textSize, weight) : Fonts::figtree(look.textSize, weight);
}

class Segment : public PlainPress {
public:
    Segment(const QString& title, const SegmentedLook& look, std::function<bool()> selected, QWidget* parent)
        : PlainPress(parent), m_title(title), m_look(look), m_selected(std::move(selected))
    {
        setAccessibleName(title);
        setAccessibleRole(QAccessible::RadioButton);
        // A stretched segment fixes only its height and leaves the width to the row. Otherwise
        // both are fixed, so the size has to be set again whenever the content changes.
        if (look.stretch) {
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            setFixedHeight(int(pt(look.segmentHeight)));
        } else {
            setFixedSize(sizeHint());
        }
    }
    QSize sizeHint() const override
    {
        // Wide enough for the heavier of the two weights, so selecting never changes the size.
        const qreal text = std::max(QFontMetricsF(segmentFont(m_look, true)).horizontalAdvance(m_title),
                                    QFontMetricsF(segmentFont(m_look, false)).horizontalAdvance(m_title));
        // The badge adds its gap and capsule only while it shows. With pt() at one pixel per
        // point, a 60-pixel title and padding 14 need 88 pixels; a 20-pixel capsule makes that 60
        // + 28 + 28 = 116.
        const qreal badge = m_badge > 0 ? pt(kBadgeGap) + badgeSize().width() : 0;
        return QSize(int(std::ceil(text + badge + 2 * pt(m_look.segmentPadding))), int(pt(m_look.segmentHeight)));
    }
    void setBadge(int count)
    {
        if (count == m_badge)
            return;
        m_badge = count;
        setAccessibleName(count > 0 ? QStringLiteral("%1, %2").arg(m_title).arg(count) : m_title);
        // The size fixed earlier would otherwise stay and leave no room for a new or longer count.
        if (!m_look.stretch)
            setFixedSize(sizeHint());
        updateGeometry();
        update();
    }
    int badge() const { return m_badge; }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = m_selected();
        const QRectF frame = rect();
        const qreal radius = pt(m_look.segmentRadius);
        if (on) {
            // The shadow goes first: drawn after the fill, it would tint the selected segment.
            painter.fillPath(continuousRoundedRect(frame.translated(0, pt(1)), radius), m_look.shadow);
            painter.fillPath(continuousRoundedRect(frame, radius), m_look.selectedFill.resolve(this));
        }
        painter.setFont(segmentFont(m_look, on));
        painter.setPen(on ? m_look.selectedText.resolve(this) : m_look.text.resolve(this));
        const qreal pad = pt(m_look.segmentPadding);
        // Only a stretched segment takes its padding off here. A fixed one already has it in its
        // width, and centring the text leaves it on both sides.
        const QRectF inner = frame.adjusted(m_look.stretch ? pad : 0, 0, m_look.stretch ? -pad : 0, 0);
        if (m_badge <= 0) {
            painter.drawText(inner, Qt::AlignCenter, m_title);
        } else {
            // The name and its count, centred together.
            const QSizeF chip = badgeSize();
            const qreal text = QFontMetricsF(painter.font()).horizontalAdvance(m_title);
            // Half the combined width is taken off the centre. With the centre at 50, text 40, gap
            // 8 and capsule 20, the total is 68: the text starts at 16, the capsule at 64, and it
            // ends at 84, leaving 16 on either side of a 100-pixel segment.
            const qreal left = inner.center().x() - (text + pt(kBadgeGap) + chip.width()) / 2;
            // The spare pixel keeps rounding from cutting the last letter.
            painter.drawText(QRectF(left, frame.top(), text + 1, frame.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             m_title);
            const QRectF capsule(QPointF(left + text + pt(kBadgeGap), frame.center().y() - chip.height() / 2), chip);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::cobalt);
            painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
            painter.setFont(badgeFont());
            painter.setPen(Palette::white);
            painter.drawText(capsule, Qt::AlignCenter, QString::number(m_badge));
        }
        paintFocusRing(painter, frame, radius);
    }

private:
    static constexpr qreal kBadgeGap = 8;
    static QFont badgeFont() { return Fonts::figtree(12, QFont::DemiBold); }
    // A capsule padded 6 either side of the number, at least 20 by 20.
    QSizeF badgeSize() const
    {
        const QFontMetricsF metrics(badgeFont());
        const qreal w = metrics.horizontalAdvance(QString::number(m_badge)) + 2 * pt(6);
        // With digits 7 pixels wide and no scaling, one digit gives 7 + 12 = 19 and is raised to
        // 20, a circle if the text is no taller than that; two digits give 26.
        return {std::max(w, pt(20)), std::max(metrics.height(), pt(20))};
    }

    QString m_title;
    SegmentedLook m_look;
    std::function<bool()> m_selected;
    int m_badge = 0;
};
} // namespace

Segmented::Segmented(QList<Option> options, const QVariant& selection, const SegmentedLook& look, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_look(look)
{
    auto* row = new QHBoxLayout(this);
    const int pad = int(pt(kTrackPadding));
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(int(pt(look.spacing)));
    if (look.stretch) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The layout holds the control at its ideal size, so a segment that widens for a badge
        // widens the whole control.
        row->setSizeConstraint(QLayout::SetFixedSize);
    }
    for (const Option& option : m_options) {
        const QVariant value = option.value;
        // An invalid selection has to be ruled out first, since it would equal an option whose own
        // value is invalid. Options with equal values are highlighted together.
        auto* segment = new Segment(option.title, look,
                                    [this, value] { return m_selection.isValid() && m_selection == value; }, this);
        connect(segment, &PlainPress::clicked, this, [this, value] {
            // The selection is stored before the signal goes out, so a listener that reads
            // selection() already gets the new value.
            setSelection(value);
            emit picked(value);
        });
        row->addWidget(segment, look.stretch ? 1 : 0);
        m_segments.append(segment);
    }
    // With no segments to size it, the bare track is given just its padding: 6 by 6 when pt()
    // leaves 3 as it is.
    if (m_options.isEmpty() && !look.stretch)
        setFixedSize(2 * pad, 2 * pad);
}

void Segmented::setSelection(const QVariant& value)
{
    m_selection = value;
    for (PlainPress* segment : m_segments)
        segment->update();
}

void Segmented::setBadge(int index, int count)
{
    // value() gives null for an index out of range, so such a call does nothing. The cast holds
    // because the constructor puts only Segment objects into the list.
    if (auto* segment = static_cast<Segment*>(m_segments.value(index)))
        segment->setBadge(count);
}

int Segmented::badge(int index) const
{
    auto* segment = static_cast<Segment*>(m_segments.value(index));
    return segment ? segment->badge() : 0;
}

PlainPress* Segmented::segment(int index) const
{
    return m_segments.value(index);
}

void Segmented::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), pt(m_look.trackRadius)), m_look.track.resolve(this));
}
