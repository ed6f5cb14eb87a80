#pragma once
#include <QLayout>
#include <QList>

// The item bookkeeping of the kit's own layouts: an ordered list of owned items, a height that follows the width,
// and no minimum width of its own (the margins only).
class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    bool hasHeightForWidth() const override;
    QSize minimumSize() const override;

protected:
    const QList<QLayoutItem*>& items() const { return m_items; }

private:
    QList<QLayoutItem*> m_items;
};
