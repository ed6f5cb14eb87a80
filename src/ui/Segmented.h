#pragma once
#include <QList>
#include <QVariant>
#include <QWidget>

class PlainPress;

// A segmented control of the page styles: options share the track's width equally; a click selects that option
// and reports its value through picked() (also when it was already selected). A selection matching no option
// highlights none; setSelection() from the caller is not reported.
class Segmented : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString title;
    };
    static constexpr qreal kSegmentHeight = 28;
    static constexpr qreal kTrackPadding = 3;

    explicit Segmented(QList<Option> options, const QVariant& selection = {}, QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& value);
    PlainPress* segment(int index) const;

signals:
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> m_options;
    QVariant m_selection;
    QList<PlainPress*> m_segments;
};
