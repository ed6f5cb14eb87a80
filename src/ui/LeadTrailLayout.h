#pragma once
#include <QLayout>
#include <QList>

// Two widgets side by side, the lead filling the width and the trail at its natural size at the trailing edge, both
// top-aligned or both centred on the row; when the width is less than `leastLead` + `gap` + the trail's width, the
// trail goes under the lead, `gap` below it, at the leading edge; a trail whose height follows its width (buttons that
// flow) is then no wider than the row. Sizes are pixels.
class LeadTrailLayout : public QLayout {
public:
    LeadTrailLayout(QWidget* lead, QWidget* trail, qreal leastLead, qreal gap, bool centreTrail, QWidget* parent);
    ~LeadTrailLayout() override;

    bool sideBySide(int width) const;
    // For a lead whose least width follows its content.
    void setLeastLead(qreal leastLead);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    static int heightOf(QLayoutItem* item, int width);
    static QSize underSize(QLayoutItem* trail, int width);

    int m_leastLead;
    int m_gap;
    bool m_centre;
    QList<QLayoutItem*> m_items;
};
