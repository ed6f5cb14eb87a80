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
    return {.selectedText = AP::appText,
            .text = AP::appTextSecondary,
            .track = AP::appSurface,
            .selectedFill = AP::appCard,
            .shadow = QColor::fromRgbF(0, 0, 0, 0.08)};
}

SegmentedLook SegmentedLook::company()
{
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
        return QSize(int(std::ceil(text + 2 * pt(m_look.segmentPadding))), int(pt(m_look.segmentHeight)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = m_selected();
        const QRectF frame = rect();
        const qreal radius = pt(m_look.segmentRadius);
        if (on) {
            painter.fillPath(continuousRoundedRect(frame.translated(0, pt(1)), radius), m_look.shadow);
            painter.fillPath(continuousRoundedRect(frame, radius), m_look.selectedFill.resolve(this));
        }
        painter.setFont(segmentFont(m_look, on));
        painter.setPen(on ? m_look.selectedText.resolve(this) : m_look.text.resolve(this));
        const qreal pad = pt(m_look.segmentPadding);
        painter.drawText(frame.adjusted(m_look.stretch ? pad : 0, 0, m_look.stretch ? -pad : 0, 0), Qt::AlignCenter,
                         m_title);
        paintFocusRing(painter, frame, radius);
    }

private:
    QString m_title;
    SegmentedLook m_look;
    std::function<bool()> m_selected;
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
        row->setSizeConstraint(QLayout::SetFixedSize);
    }
    for (const Option& option : m_options) {
        const QVariant value = option.value;
        auto* segment = new Segment(option.title, look,
                                    [this, value] { return m_selection.isValid() && m_selection == value; }, this);
        connect(segment, &PlainPress::clicked, this, [this, value] {
            setSelection(value);
            emit picked(value);
        });
        row->addWidget(segment, look.stretch ? 1 : 0);
        m_segments.append(segment);
    }
    if (m_options.isEmpty() && !look.stretch)
        setFixedSize(2 * pad, 2 * pad);
}

void Segmented::setSelection(const QVariant& value)
{
    m_selection = value;
    for (PlainPress* segment : m_segments)
        segment->update();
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
