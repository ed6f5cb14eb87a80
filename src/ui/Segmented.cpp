#include "ui/Segmented.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kTrackRadius = 9;
constexpr qreal kSegmentRadius = 7;
constexpr qreal kSegmentPadding = 12;
constexpr qreal kSpacing = 2;
constexpr int kShadowAlpha = 20;   // black at 8 % under the selected segment
constexpr qreal kShadowDrop = 1;

class Segment : public PlainPress {
public:
    Segment(const QString& title, std::function<bool()> selected, QWidget* parent)
        : PlainPress(parent), m_title(title), m_selected(std::move(selected))
    {
        setAccessibleName(title);
        setAccessibleRole(QAccessible::RadioButton);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(int(pt(Segmented::kSegmentHeight)));
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Fonts::outfit(12.5, QFont::DemiBold));
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_title) + 2 * pt(kSegmentPadding))),
                     int(pt(Segmented::kSegmentHeight)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setOpacity(1.0);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = m_selected();
        const QRectF frame = rect();
        if (on) {
            painter.fillPath(continuousRoundedRect(frame.translated(0, pt(kShadowDrop)), pt(kSegmentRadius)),
                             QColor(0, 0, 0, kShadowAlpha));
            painter.fillPath(continuousRoundedRect(frame, pt(kSegmentRadius)), AP::appCard.resolve(this));
        }
        painter.setFont(Fonts::outfit(12.5, on ? QFont::DemiBold : QFont::Medium));
        painter.setPen(on ? AP::appText.resolve(this) : AP::appTextSecondary.resolve(this));
        painter.drawText(frame.adjusted(pt(kSegmentPadding), 0, -pt(kSegmentPadding), 0), Qt::AlignCenter, m_title);
        paintFocusRing(painter, frame, pt(kSegmentRadius));
    }

private:
    QString m_title;
    std::function<bool()> m_selected;
};
} // namespace

Segmented::Segmented(QList<Option> options, const QVariant& selection, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    const int pad = int(pt(kTrackPadding));
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(int(pt(kSpacing)));
    for (const Option& option : m_options) {
        const QVariant value = option.value;
        auto* segment = new Segment(option.title, [this, value] { return m_selection.isValid() && m_selection == value; },
                                    this);
        connect(segment, &PlainPress::clicked, this, [this, value] {
            setSelection(value);
            emit picked(value);
        });
        row->addWidget(segment, 1);
        m_segments.append(segment);
    }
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
    painter.fillPath(continuousRoundedRect(rect(), pt(kTrackRadius)), AP::appSurface.resolve(this));
}
