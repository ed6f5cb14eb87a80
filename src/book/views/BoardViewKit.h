#pragma once
#include <QLayout>
#include <QList>
#include <QWidget>

class DSIcon;
class KitText;
class TextChip;

namespace BoardLook {
inline constexpr qreal kCardRadius = 14;            // list cards
} // namespace BoardLook

// A status word on a chip: green while on, muted on a soft fill otherwise.
TextChip* statusChip(const QString& text, bool on, QWidget* parent);
// The same chip shown again with new words and state.
void setStatusChip(TextChip* chip, const QString& text, bool on);

// The chevron at the end of a row that opens something.
DSIcon* boardRowChevron(QWidget* parent);

// The empty state of a side card: a title, a wrapping sentence and its actions flowing onto as many rows as needed.
class SideEmpty : public QWidget {
    Q_OBJECT
public:
    SideEmpty(const QString& title, const QString& text, const QList<QWidget*>& actions, QWidget* parent = nullptr);
};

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
