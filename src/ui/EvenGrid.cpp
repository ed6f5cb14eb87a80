/*
 * Lays out equal-width cells in rows, with measuring and placing sharing one pass. heightForWidth
 * runs arrange without placing and setGeometry runs it with placing, so the height reported is the
 * height used. Sizes are held in design points and turned into pixels at each use.
 */
#include "ui/EvenGrid.h"

#include "ui/Fonts.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

EvenGrid::EvenGrid(qreal least, qreal gap, QWidget* parent)
    : QBoxLayout(QBoxLayout::TopToBottom, parent)
    , m_least(least)
    , m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

int EvenGrid::columnsFor(qreal width, qreal least, qreal gap, int count)
{
    if (count <= 1)
        return 1;
    // n cells need n * least + (n - 1) * gap, so one extra gap on the width makes this a plain
    // division: 620 wide with least 200 and gap 10 gives 630 / 210 = 3.
    const int fit = int(std::floor((width + gap) / (least + gap)));
    return std::clamp(fit, 1, count);
}

int EvenGrid::arrange(const QRect& rect, bool place) const
{
    QList<QLayoutItem*> shown;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty())
            shown.append(item);
    if (shown.isEmpty())
        return 0;
    const int gap = int(pt(m_gap));
    const int columns = columnsFor(rect.width(), pt(m_least), gap, int(shown.size()));
    // The division rounds down, so a few pixels may stay free at the right: 100 wide, 3 columns
    // and gap 10 give 80 / 3 = 26.
    const int cell = std::max(0, (rect.width() - (columns - 1) * gap) / columns);
    int top = rect.y();
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        int height = 0;
        const qsizetype end = std::min(shown.size(), first + columns);
        for (qsizetype i = first; i < end; ++i) {
            QLayoutItem* item = shown.at(i);
            const int wants = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            height = std::max({height, wants, item->minimumSize().height()});
        }
        if (place)
            for (qsizetype i = first; i < end; ++i)
                shown.at(i)->setGeometry(QRect(rect.x() + int(i - first) * (cell + gap), top, cell, height));
        top += height + gap;
    }
    // The loop adds a gap after the last row too; it comes off here.
    return top - gap - rect.y();
}

int EvenGrid::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize EvenGrid::sizeHint() const
{
    // All on one row at their least width.
    int shown = 0;
    for (int i = 0; i < count(); ++i)
        shown += itemAt(i)->isEmpty() ? 0 : 1;
    const int width = int(std::ceil(shown * pt(m_least) + std::max(0, shown - 1) * pt(m_gap)));
    return {width, heightForWidth(width)};
}

QSize EvenGrid::minimumSize() const
{
    // One to a row, as narrow as the cells allow: the height follows heightForWidth.
    const QMargins m = contentsMargins();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* item = itemAt(i); !item->isEmpty())
            widest = std::max(widest, item->minimumSize().width());
    return {widest + m.left() + m.right(), 0};
}

void EvenGrid::setGeometry(const QRect& rect)
{
    // QLayout's version, not QBoxLayout's, which would stack the cells in one column. It stores
    // the rectangle that contentsRect() reads next.
    QLayout::setGeometry(rect);
    arrange(contentsRect(), true);
}
