#include "ui/TabOrder.h"

#include <QLayout>
#include <QSet>
#include <QStackedLayout>
#include <QWidget>
#include <utility>

namespace {
// A control whose focus goes to a widget inside it: Qt moves its insides with it in the Tab order.
bool compound(const QWidget* widget)
{
    const QWidget* proxy = widget->focusProxy();
    return proxy && widget->isAncestorOf(proxy);
}

// The widget its focus ends on, through its proxies.
QWidget* focusTarget(QWidget* widget)
{
    while (QWidget* proxy = widget->focusProxy())
        widget = proxy;
    return widget;
}

// While it lives, `widget`, which takes no focus, takes it as `policy` says; then it and its proxies take it as they
// did. Qt orders only widgets that take the focus themselves.
class TakingFocus {
public:
    TakingFocus(QWidget* widget, Qt::FocusPolicy policy) : m_widget(widget), m_policy(widget->focusPolicy())
    {
        if (m_policy != Qt::NoFocus || policy == Qt::NoFocus) {
            m_widget = nullptr;
            return;
        }
        // Setting a widget's policy sets its proxy's too.
        for (QWidget* proxy = widget->focusProxy(); proxy; proxy = proxy->focusProxy())
            m_proxies.append({proxy, proxy->focusPolicy()});
        widget->setFocusPolicy(policy);
    }
    ~TakingFocus()
    {
        if (!m_widget)
            return;
        m_widget->setFocusPolicy(m_policy);
        for (const auto& [proxy, policy] : std::as_const(m_proxies))
            proxy->setFocusPolicy(policy);
    }
    TakingFocus(const TakingFocus&) = delete;
    TakingFocus& operator=(const TakingFocus&) = delete;

private:
    QWidget* m_widget;
    Qt::FocusPolicy m_policy;
    QList<std::pair<QWidget*, Qt::FocusPolicy>> m_proxies;
};

// Puts `second` (with its insides) right after `first` (after its insides).
void putAfter(QWidget* first, QWidget* second)
{
    // A compound control after its own insides would close a ring of its own out of the chain.
    if (first == second || second->isAncestorOf(first))
        return;
    const TakingFocus firstTakes(first, compound(first) ? focusTarget(first)->focusPolicy() : Qt::NoFocus);
    const TakingFocus secondTakes(second, compound(second) ? focusTarget(second)->focusPolicy() : Qt::NoFocus);
    // Qt takes the order as right when the control that takes the focus before `second` is `first`. In a part with no
    // window yet, its root closes the chain: with `second` its first control and `first` its last, Qt finds `first`
    // through the root, though `second` comes before all the others once the part is in a window. The root, taking
    // the focus while it is looked at, stands between them.
    QWidget* root = second->window();
    bool throughRoot = false;
    QWidget* before = second->previousInFocusChain();
    for (; before != second && before->focusPolicy() == Qt::NoFocus; before = before->previousInFocusChain())
        throughRoot = throughRoot || before == root;
    const TakingFocus rootTakes(root, throughRoot && before == first ? Qt::TabFocus : Qt::NoFocus);
    QWidget::setTabOrder(first, second);
}

QWidget* lastStopIn(QLayoutItem* item);

// The last stop in the items of `layout` before `end`, from the back. The pages of a stack are not one after another.
QWidget* lastStopAmong(const QLayout* layout, int end)
{
    if (qobject_cast<const QStackedLayout*>(layout))
        return nullptr;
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
        // Down its layout from the back first: a list of thousands of rows is not walked whole for its last control.
        if (QLayout* inner = widget->layout(); inner && !takesTab(widget)) {
            if (QWidget* stop = lastStopAmong(inner, inner->count()))
                return stop;
        }
        const QList<QWidget*> stops = tabStops(widget);
        return stops.isEmpty() ? nullptr : stops.constLast();
    }
    if (const auto* stack = qobject_cast<const QStackedLayout*>(item->layout()))
        return stack->currentIndex() < 0 ? nullptr : lastStopIn(stack->itemAt(stack->currentIndex()));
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

bool takesTab(QWidget* widget)
{
    return (compound(widget) ? focusTarget(widget) : widget)->focusPolicy() & Qt::TabFocus;
}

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

namespace {
// From `layout`, or from `widget` when there is no layout: at each level the items before it, then the widget it lays
// out, which comes before what it holds.
QWidget* stopBefore(const QLayout* layout, QWidget* widget)
{
    const QLayout* at = layout;
    while (at || widget) {
        if (at) {
            if (const auto* outer = qobject_cast<const QLayout*>(at->parent())) {
                if (QWidget* stop = lastStopAmong(outer, outer->indexOf(at)))
                    return stop;
                at = outer;
                continue;
            }
            widget = at->parentWidget();
            at = nullptr;
        }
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
        widget = nullptr;
    }
    return nullptr;
}
} // namespace

QWidget* tabStopBefore(const QLayout* layout)
{
    return stopBefore(layout, nullptr);
}

QWidget* tabStopBefore(QWidget* widget)
{
    return stopBefore(nullptr, widget);
}

QWidget* placeTabStops(QWidget* before, const QList<QWidget*>& stops)
{
    if (stops.isEmpty())
        return before;
    // Each goes in right after the anchor, the last first. Qt first looks for the control after the anchor, past
    // every widget that takes no focus: going in order, each stop's predecessor is followed by the labels and frames
    // its moved stops left behind, a run that grows with the list, where the one before the anchor's last placed is
    // found at once.
    QWidget* anchor = before ? before : stops.constFirst();
    for (qsizetype i = stops.size() - 1; i >= (before ? 0 : 1); --i)
        putAfter(anchor, stops.at(i));
    return stops.constLast();
}
