#include "library/views/HistoryListView.h"

#include "library/views/HistoryRowDelegate.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {
// Passes of measuring and laying out again before a settling stops: each pass measures what the last one brought
// near, and after the first there is seldom anything left.
constexpr int kSettlePasses = 4;
} // namespace

HistoryListView::HistoryListView(QWidget* parent) : QListView(parent) {}

QRect HistoryListView::visualRect(const QModelIndex& index) const
{
    QRect rect = QListView::visualRect(index);
    if (const HistoryRowDelegate* delegate = rowDelegate(); delegate && rect.isValid())
        rect.setTop(rect.top() + delegate->leadOf(index));
    return rect;
}

HistoryRowDelegate* HistoryListView::rowDelegate() const
{
    return qobject_cast<HistoryRowDelegate*>(itemDelegate());
}

QModelIndex HistoryListView::stopFrom(int row, int step) const
{
    const HistoryRowDelegate* delegate = rowDelegate();
    const int count = model() && delegate ? model()->rowCount(rootIndex()) : 0;
    for (; row >= 0 && row < count; row += step) {
        if (const QModelIndex index = model()->index(row, 0, rootIndex()); delegate->takesKeys(index))
            return index;
    }
    return {};
}

QModelIndex HistoryListView::firstStop() const
{
    return stopFrom(0, 1);
}

QModelIndex HistoryListView::lastStop() const
{
    return stopFrom(model() ? model()->rowCount(rootIndex()) - 1 : -1, -1);
}

QModelIndex HistoryListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (!model() || !rowDelegate())
        return QListView::moveCursor(action, modifiers);
    const QModelIndex from = currentIndex();
    if (!from.isValid() || !rowDelegate()->takesKeys(from)) {
        // From nowhere (or a heading pressed by the mouse): where the list is, the first item in view.
        const int row = rowAtContentY(verticalOffset());
        const QModelIndex inView = stopFrom(std::max(row, 0), 1);
        return inView.isValid() ? inView : stopFrom(model()->rowCount(rootIndex()) - 1, -1);
    }
    const QModelIndex to = QListView::moveCursor(action, modifiers);
    if (!to.isValid())
        return from;
    // On in the key's way, else back towards where it started: at an end it stays on the last item it can.
    const bool down = action == MoveDown || action == MoveNext || action == MovePageDown || action == MoveEnd;
    const int step = down ? 1 : -1;
    QModelIndex stop = stopFrom(to.row(), step);
    if (!stop.isValid())
        stop = stopFrom(to.row(), -step);
    return stop.isValid() ? stop : from;
}

void HistoryListView::keyPressEvent(QKeyEvent* event)
{
    QListView::keyPressEvent(event);
    // A key up at the first item (down at the last) moves no current: that end of the list is shown all the same, as
    // when the keyboard got there.
    const int key = event->key();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (((key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home) && current == firstStop())
        || ((key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_End) && current == lastStop()))
        scrollTo(current);
}

void HistoryListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // A press sets its own current item.
    if (event->reason() == Qt::MouseFocusReason || !model() || !rowDelegate()
        || rowDelegate()->takesKeys(currentIndex()))
        return;
    if (const QModelIndex stop = moveCursor(MoveNext, Qt::NoModifier); stop.isValid())
        setCurrentIndex(stop);
}

int HistoryListView::rowAtContentY(int y) const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count == 0)
        return -1;
    // The view finds an item by its place without asking the delegate for each one it passes.
    if (const QModelIndex at = indexAt(QPoint(1, y - verticalOffset())); at.isValid())
        return at.row();
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (rectForIndex(model()->index(mid, 0, rootIndex())).top() <= y)
            low = mid;
        else
            high = mid - 1;
    }
    // A list whose layout was cleared (rows just came or went) has no places yet.
    return rectForIndex(model()->index(low, 0, rootIndex())).isValid() ? low : -1;
}

QRect HistoryListView::placed(int row) const
{
    // A view item's rectangle takes its height from the delegate as it answers now; its room in the layout runs to
    // where the next item was placed.
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QRect rect = rectForIndex(index);
    if (!rect.isValid())
        return rect;
    const QModelIndex next = index.siblingAtRow(row + 1);
    const int end = next.isValid() ? rectForIndex(next).top() : contentsSize().height();
    rect.setBottom(std::max(end, rect.top()) - 1);
    return rect;
}

bool HistoryListView::heightHolds(int row, const QRect& placed) const
{
    return rowDelegate()->knownHeight(model()->index(row, 0, rootIndex()), placed.width()) == placed.height();
}

template<typename Visit> void HistoryListView::forEachPlaced(int top, int bottom, Visit&& visit) const
{
    const int count = model()->rowCount(rootIndex());
    int row = std::max(rowAtContentY(top), 0);
    QRect rect = row < count ? rectForIndex(model()->index(row, 0, rootIndex())) : QRect();
    while (row < count && rect.isValid() && rect.top() < bottom) {
        const QRect next = row + 1 < count ? rectForIndex(model()->index(row + 1, 0, rootIndex())) : QRect();
        QRect room = rect;
        room.setBottom(std::max(next.isValid() ? next.top() : contentsSize().height(), rect.top()) - 1);
        if (!visit(row, room))
            return;
        rect = next;
        ++row;
    }
}

bool HistoryListView::settledIn(int top, int bottom) const
{
    bool settled = true;
    forEachPlaced(top, bottom, [&](int row, const QRect& room) { return settled = heightHolds(row, room); });
    return settled;
}

bool HistoryListView::measure(int top, int bottom)
{
    const HistoryRowDelegate* delegate = rowDelegate();
    bool moved = false;
    forEachPlaced(top, bottom, [&](int row, const QRect& room) {
        if (!heightHolds(row, room))
            moved |= delegate->measuredHeight(model()->index(row, 0, rootIndex()), room.width()) != room.height();
        return true;
    });
    return moved;
}

HistoryListView::Anchor HistoryListView::anchorNow(bool measuredOnly) const
{
    const QScrollBar* bar = verticalScrollBar();
    Anchor anchor;
    anchor.atEnd = bar->value() > 0 && bar->value() >= bar->maximum();
    const int top = verticalOffset();
    const int bottom = top + viewport()->height();
    const int first = rowAtContentY(top);
    const int count = model()->rowCount(rootIndex());
    for (int row = first; row >= 0 && row < count; ++row) {
        const QRect rect = placed(row);
        if (rect.top() >= bottom)
            break;
        if (rect.top() >= top && (!measuredOnly || heightHolds(row, rect))) {
            anchor.row = row;
            anchor.top = rect.top() - top;
            return anchor;
        }
    }
    anchor.row = first;
    if (first >= 0)
        anchor.top = rectForIndex(model()->index(first, 0, rootIndex())).top() - top;
    return anchor;
}

void HistoryListView::keep(const Anchor& anchor)
{
    QScrollBar* bar = verticalScrollBar();
    if (anchor.atEnd)
        bar->setValue(bar->maximum());
    else if (anchor.row >= 0 && anchor.row < model()->rowCount(rootIndex()))
        bar->setValue(rectForIndex(model()->index(anchor.row, 0, rootIndex())).top() - anchor.top);
}

void HistoryListView::settle(std::optional<Anchor> anchor)
{
    if (m_settling || !model() || !rowDelegate())
        return;
    // The rows near the view were all found to have their heights since the last layout (a paint after a scroll
    // step, or a step within them): nothing to measure.
    const int height = viewport()->height();
    const int near = int(height * kNearViews);
    if (!anchor && m_settled.layouts == m_layouts && m_settled.width == viewport()->width()
        && rowAtContentY(verticalOffset() - near) >= m_settled.first
        && rowAtContentY(verticalOffset() + height + near) <= m_settled.last)
        return;
    const QScopedValueRollback guard(m_settling, true);
    const auto remember = [this](int top, int bottom) {
        m_settled = {std::max(rowAtContentY(top), 0), rowAtContentY(bottom), viewport()->width(), m_layouts};
    };
    for (int pass = 0; pass < kSettlePasses; ++pass) {
        const int top = verticalOffset();
        if (settledIn(top - near, top + height + near)) {
            remember(top - near, top + height + near);
            return;
        }
        if (!anchor)
            anchor = anchorNow(true);
        // Beyond the rows near: the next few scroll steps find theirs measured and lay nothing out again.
        if (!measure(top - 2 * near, top + height + 2 * near)) {
            remember(top - 2 * near, top + height + 2 * near);
            return;
        }
        layOut();
        keep(*anchor);
    }
}

void HistoryListView::layOut()
{
    ++m_layouts;
    QListView::doItemsLayout();
}

void HistoryListView::premeasure(const Anchor& anchor)
{
    const int count = model()->rowCount(rootIndex());
    if (count == 0 || (anchor.row < 0 && !anchor.atEnd))
        return;
    const HistoryRowDelegate* delegate = rowDelegate();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int near = int(height * kNearViews);
    const auto heightOf = [&](int row) { return delegate->measuredHeight(model()->index(row, 0, rootIndex()), width); };
    // From the row that stays where it is, down through the view and past it, and up above it; at the end, up from
    // the last row.
    int below = anchor.atEnd ? count : anchor.row;
    int y = anchor.atEnd ? height : anchor.top;
    for (int row = anchor.row; !anchor.atEnd && row < count && y < height + near; ++row)
        y += heightOf(row);
    y = anchor.atEnd ? height : anchor.top;
    for (int row = below - 1; row >= 0 && y > -near - (anchor.atEnd ? height : 0); --row)
        y -= heightOf(row);
}

void HistoryListView::doItemsLayout()
{
    if (m_settling || !model() || !rowDelegate()) {
        layOut();
        return;
    }
    // The row at the top stays where it is whatever the rows above it measure at a new width.
    std::optional<Anchor> anchor;
    {
        const QScopedValueRollback guard(m_settling, true);
        anchor = anchorNow(false);
        premeasure(*anchor);
        layOut();
        keep(*anchor);
    }
    settle(anchor);
    // The footer whose button went with the last page leaves the keyboard on the meeting above it.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == model()->rowCount(rootIndex()) - 1 && !rowDelegate()->takesKeys(current))
        setCurrentIndex(stopFrom(current.row(), -1));
}

void HistoryListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!m_settling && index.isValid() && model() && rowDelegate()) {
        // The row and a view's height around it are measured before it is placed, so it lands where it is asked to
        // be and its neighbours in view are whole.
        const QScopedValueRollback guard(m_settling, true);
        std::optional<Anchor> anchor;
        for (int pass = 0; pass < kSettlePasses; ++pass) {
            const QRect target = rectForIndex(index);
            if (!target.isValid())
                break;
            const int reach = viewport()->height() + int(viewport()->height() * kNearViews);
            if (!anchor)
                anchor = anchorNow(true);
            if (!measure(target.top() - reach, target.bottom() + reach))
                break;
            layOut();
            keep(*anchor);
        }
    }
    // Its first item lies under the lead the top keeps: scrolled to the start, the top shows whole over it. Its last
    // shows the list's foot under it.
    if (hint == EnsureVisible && index.isValid()) {
        QScrollBar* bar = verticalScrollBar();
        const QRect place = rectForIndex(index);
        if (index == firstStop() && place.bottom() < viewport()->height()) {
            bar->setValue(bar->minimum());
            return;
        }
        if (index == lastStop() && contentsSize().height() - place.top() <= viewport()->height()) {
            bar->setValue(bar->maximum());
            return;
        }
    }
    QListView::scrollTo(index, hint);
}

void HistoryListView::scrollContentsBy(int dx, int dy)
{

    QListView::scrollContentsBy(dx, dy);
    settle();
}

void HistoryListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    settle();
}

void HistoryListView::paintEvent(QPaintEvent* event)
{
    // Whatever brought rows into view without a scroll or a layout (a taller window), they are measured first.
    settle();
    QListView::paintEvent(event);
}
