/*
 * Lays out a row that breaks into lines from its front when width runs short. firstSharing splits
 * the shown items into lines of one item each and a shared last line, and frames turns that split
 * into rectangles and a total height. Height queries and the actual placement both go through
 * frames, so they agree for the same width. No result is kept between calls, so there is nothing
 * to refresh when an item changes.
 */
#include "ui/StackingRow.h"

#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>

StackingRow::StackingRow(qreal gap, qreal lineGap, QWidget* parent)
    : ItemListLayout(parent)
    , m_gap(qRound(gap))
    , m_lineGap(qRound(lineGap))
{
}

void StackingRow::addWidget(QWidget* widget, Qt::Alignment alignment)
{
    QLayout::addWidget(widget);
    // QLayout looks the widget up among its items to set the alignment, so the widget has to be
    // added first.
    setAlignment(widget, alignment);
}

QList<QLayoutItem*> StackingRow::shown() const
{
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : items()) {
        if (!item->isEmpty())
            out.append(item);
    }
    return out;
}

// With a gap of 8 and widths 100, 60 and 50 in an inner width of 130, the run grows to 50, then
// 118, and would reach 226, so the result is 1: the 100 stands alone. The result is a position in
// shown(), not in items().
int StackingRow::firstSharing(int width) const
{
    const QList<QLayoutItem*> parts = shown();
    const int inner = width - contentsMargins().left() - contentsMargins().right();
    // Starting one gap below zero cancels the gap added with the first widget counted.
    int needed = -m_gap;
    int first = int(parts.size());
    // From the back: the longest run of widgets that still fits on one line.
    while (first > 0 && needed + m_gap + parts.at(first - 1)->sizeHint().width() <= inner) {
        --first;
        needed += m_gap + parts.at(first)->sizeHint().width();
    }
    // The last widget belongs to the last line even when it is too wide for it; with nothing shown
    // the result is 0.
    return std::min(first, std::max(int(parts.size()) - 1, 0));
}

QList<QRect> StackingRow::frames(int width, int* height) const
{
    const QList<QLayoutItem*> parts = shown();
    QList<QRect> out;
    out.reserve(parts.size());
    // firstSharing takes the margins off itself, so it must get the full width, before it is
    // narrowed for the lines below.
    const int first = firstSharing(width);
    const QMargins margins = contentsMargins();
    width = std::max(0, width - margins.left() - margins.right());
    int top = 0;
    // One line: the frames of parts [from, to) at their sizes, then placed across and down it.
    const auto line = [&](qsizetype from, qsizetype to) {
        QList<QSize> sizes;
        for (qsizetype i = from; i < to; ++i) {
            QLayoutItem* item = parts.at(i);
            QSize size = item->sizeHint();
            if (to - from == 1 && size.width() > width)
                size = QSize(width, item->hasHeightForWidth() ? item->heightForWidth(width) : size.height());
            sizes.append(size);
        }
        // Widgets on the baseline: the deepest ascent and descent among them.
        int ascent = 0;
        int descent = 0;
        int lineHeight = 0;
        const auto ascentOf = [](QLayoutItem* item) {
            return item->widget() ? qRound(QFontMetricsF(item->widget()->font()).ascent()) : 0;
        };
        for (qsizetype i = from; i < to; ++i) {
            const QSize& size = sizes.at(i - from);
            lineHeight = std::max(lineHeight, size.height());
            if (parts.at(i)->alignment() & Qt::AlignBaseline) {
                ascent = std::max(ascent, ascentOf(parts.at(i)));
                descent = std::max(descent, size.height() - ascentOf(parts.at(i)));
            }
        }
        // Baselined widgets can need more than the tallest of them: ascent 20 over descent 5 and
        // ascent 12 over descent 10 need 30, though the widgets are 25 and 22 high.
        lineHeight = std::max(lineHeight, ascent + descent);
        const bool leadShown = std::any_of(parts.begin() + from, parts.begin() + to,
                                           [](QLayoutItem* item) { return !(item->alignment() & Qt::AlignRight); });
        int trailing = 0;
        for (qsizetype i = from; i < to; ++i) {
            if (leadShown && (parts.at(i)->alignment() & Qt::AlignRight))
                trailing += sizes.at(i - from).width() + m_gap;
        }
        int leadX = 0;
        // With width 300, gap 8 and trailing widths 40 and 60, trailing is 116, so they start at
        // 192 and the second ends at 300.
        int trailX = width - std::max(trailing - m_gap, 0);
        for (qsizetype i = from; i < to; ++i) {
            const QSize& size = sizes.at(i - from);
            const Qt::Alignment align = parts.at(i)->alignment();
            int& x = leadShown && (align & Qt::AlignRight) ? trailX : leadX;
            int y = (lineHeight - size.height()) / 2;
            if (align & Qt::AlignTop)
                y = 0;
            else if (align & Qt::AlignBottom)
                y = lineHeight - size.height();
            else if (align & Qt::AlignBaseline)
                y = (lineHeight - ascent - descent) / 2 + ascent - ascentOf(parts.at(i));
            out.append(QRect(QPoint(x, top + y), size));
            x += size.width() + m_gap;
        }
        top += lineHeight + m_lineGap;
    };
    for (int i = 0; i < first; ++i)
        line(i, i + 1);
    if (!parts.isEmpty())
        line(first, parts.size());
    // Each line leaves its gap in top, so the last one comes off: two lines of 36 with a line gap
    // of 10 give 92 - 10 = 82.
    if (height)
        *height = std::max(top - m_lineGap, 0) + margins.top() + margins.bottom();
    return out;
}

int StackingRow::heightForWidth(int width) const
{
    int height = 0;
    frames(width, &height);
    return height;
}

QSize StackingRow::sizeHint() const
{
    int width = -m_gap;
    for (QLayoutItem* item : shown())
        width += m_gap + item->sizeHint().width();
    const QMargins margins = contentsMargins();
    width = std::max(width, 0) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void StackingRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QLayoutItem*> parts = shown();
    const QList<QRect> placed = frames(rect.width(), nullptr);
    const QPoint origin = rect.topLeft() + QPoint(contentsMargins().left(), contentsMargins().top());
    for (qsizetype i = 0; i < parts.size(); ++i)
        parts.at(i)->setGeometry(placed.at(i).translated(origin));
}
