#pragma once
#include "ui/Palette.h"

#include <QFont>
#include <QList>
#include <QVariant>
#include <QWidget>

class PlainPress;

// How a segmented control is drawn and sized.
struct SegmentedLook {
    bool outfit = true;                 // Outfit (page styles) or Figtree (company forms)
    qreal textSize = 12.5;
    QFont::Weight selectedWeight = QFont::DemiBold;
    QFont::Weight weight = QFont::Medium;
    AdaptiveColor selectedText;
    AdaptiveColor text;
    AdaptiveColor track;
    AdaptiveColor selectedFill;
    QColor shadow;                      // under the selected segment, 1 down
    qreal trackRadius = 9;
    qreal segmentRadius = 7;
    qreal segmentHeight = 28;
    qreal segmentPadding = 12;          // leading and trailing
    qreal spacing = 2;
    bool stretch = true;                // segments share the offered width; else the control keeps its ideal size

    // The page styles' control: equal segments across the width, the selection on the card colour.
    static SegmentedLook page();
    // The company forms' choice: as wide as its segments, the selection white on a pale track.
    static SegmentedLook company();
};

// A segmented control: one segment per option, in order, on a track padded 3 on every side. A click selects that
// option and reports its value through picked() (also when it was already selected). A selection matching no option
// highlights none; setSelection() from the caller is not reported. With no options it is the bare track.
class Segmented : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString title;
    };
    static constexpr qreal kTrackPadding = 3;

    explicit Segmented(QList<Option> options, const QVariant& selection = {}, const SegmentedLook& look = SegmentedLook::page(),
                       QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& value);
    const QList<Option>& options() const { return m_options; }
    const SegmentedLook& look() const { return m_look; }
    PlainPress* segment(int index) const;
    // A count on a segment, after its name on a cobalt capsule; none at 0 or less.
    void setBadge(int index, int count);
    int badge(int index) const;

signals:
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> m_options;
    QVariant m_selection;
    SegmentedLook m_look;
    QList<PlainPress*> m_segments;
};
