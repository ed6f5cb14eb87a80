#pragma once
#include <QList>
#include <QWidget>

class QHBoxLayout;
class PlainPress;

// A segmented choice among a few text options. A click picks that option and reports its id through picked(),
// also when it was already chosen; setValue() from the caller is not reported. A value matching no option shows no
// segment selected.
class PmChoice : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString id;
        QString label;
    };
    static constexpr qreal kTrackPadding = 3;
    static constexpr qreal kTrackRadius = 11;
    static constexpr qreal kSegmentSpacing = 3;

    explicit PmChoice(QList<Option> options, const QString& value = {}, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    const QList<Option>& options() const { return m_options; }
    // The segment of option `index`, for tests and focus order.
    PlainPress* segment(int index) const;

signals:
    void picked(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> m_options;
    QString m_value;
    QList<PlainPress*> m_segments;
};
