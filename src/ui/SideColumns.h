#pragma once
#include <QLayout>
#include <QList>

// Two columns, main first and side second: side by side while the width holds the side column, the gap and the
// least main width; otherwise the side column goes under the main one, `gap` below it, as wide. Asks for no space
// and places nothing unless it holds exactly two items. Sizes are points.
class SideColumns : public QLayout {
    Q_OBJECT
public:
    SideColumns(qreal side, qreal gap, qreal minMain, QWidget* parent = nullptr);
    ~SideColumns() override;

    static bool sideBySide(qreal width, qreal side, qreal gap, qreal minMain) { return width >= side + gap + minMain; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    static int heightOf(QLayoutItem* item, int width);
    qreal m_side, m_gap, m_minMain;
    QList<QLayoutItem*> m_items;
};
