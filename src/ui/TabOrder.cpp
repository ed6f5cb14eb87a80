#include "ui/TabOrder.h"

#include <QLayout>
#include <QSet>
#include <QWidget>

namespace {
bool takesTab(const QWidget* widget)
{
    return widget->focusPolicy() & Qt::TabFocus;
}

// A control whose focus goes to a widget inside it: Qt moves its insides with it in the Tab order.
bool compound(const QWidget* widget)
{
    const QWidget* proxy = widget->focusProxy();
    return proxy && widget->isAncestorOf(proxy);
}

QWidget* lastStopIn(QLayoutItem* item);

// The last stop in the items of `layout` before `end`, from the back.
QWidget* lastStopAmong(const QLayout* layout, int end)
{
    for (int i = end - 1; i >= 0; --i) {
        if (QWidget* stop = lastStopIn(layout->itemAt(i)))
            return stop;
    }
    return nullptr;
}

QWidget* lastStopIn(QLayoutItem* item)
{
    if (!item)
        return nullptr;
    if (QWidget* widget = item->widget()) {
        const QList<QWidget*> stops = tabStops(widget);
        return stops.isEmpty() ? nullptr : stops.constLast();
    }
    if (const QLayout* layout = item->layout())
        return lastStopAmong(layout, layout->count());
    return nullptr;
}

// The layout among `in` and those nested in it that holds `widget` as an item, and the item's place in it.
const QLayout* holderOf(const QLayout* in, const QWidget* widget, int& at)
{
    for (int i = 0; i < in->count(); ++i) {
        QLayoutItem* item = in->itemAt(i);
        if (item->widget() == widget) {
            at = i;
            return in;
        }
        if (const QLayout* nested = item->layout()) {
            if (const QLayout* holder = holderOf(nested, widget, at))
                return holder;
        }
    }
    return nullptr;
}
} // namespace

QList<QWidget*> tabStops(QWidget* widget)
{
    QList<QWidget*> stops;
    if (!widget)
        return stops;
    const auto inside = [widget](const QWidget* w) { return w == widget || widget->isAncestorOf(w); };
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    all.prepend(widget);
    // The controls lie in runs of the chain that hold only `widget`'s widgets; each run is walked once, from its
    // start. A widget made whole is one run; the controls of one placed by placeTabStops are one.
    QSet<const QWidget*> seen;
    for (QWidget* start : std::as_const(all)) {
        if (!takesTab(start) || seen.contains(start) || !inside(start)) // a window of its own is not in the chain
            continue;
        QWidget* first = start;
        for (QWidget* before = first->previousInFocusChain();
             before != start && inside(before) && !seen.contains(before); before = before->previousInFocusChain())
            first = before;
        const QWidget* under = nullptr; // a compound control taken whole
        QWidget* w = first;
        do {
            const bool whole = under && under->isAncestorOf(w);
            if (!seen.contains(w) && !whole && takesTab(w)) {
                stops.append(w);
                under = compound(w) ? w : nullptr;
            }
            seen.insert(w);
            w = w->nextInFocusChain();
        } while (w != first && inside(w));
    }
    return stops;
}

QWidget* tabStopBefore(const QLayout* layout)
{
    // Climbs from the layout: at each level the items before it, then the widget it lays out, which comes before
    // what it holds.
    const QLayout* at = layout;
    while (at) {
        if (const auto* outer = qobject_cast<const QLayout*>(at->parent())) {
            if (QWidget* stop = lastStopAmong(outer, outer->indexOf(at)))
                return stop;
            at = outer;
            continue;
        }
        QWidget* widget = at->parentWidget();
        at = nullptr;
        for (; widget && !at; widget = widget->parentWidget()) {
            if (widget->isWindow())
                return nullptr;
            if (takesTab(widget))
                return widget;
            QWidget* parent = widget->parentWidget();
            int index = -1;
            if (const QLayout* holder = parent->layout() ? holderOf(parent->layout(), widget, index) : nullptr) {
                if (QWidget* stop = lastStopAmong(holder, index))
                    return stop;
                at = holder;
            }
            // A widget no layout holds (a scroll area's page) comes after what comes before its parent.
        }
    }
    return nullptr;
}

QWidget* placeTabStops(QWidget* before, const QList<QWidget*>& stops)
{
    for (QWidget* stop : stops) {
        if (before)
            QWidget::setTabOrder(before, stop);
        before = stop;
    }
    return before;
}
