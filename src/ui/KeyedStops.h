#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>

#include "ui/TabOrder.h"

// Takes `widget` out of its parent and its layout at once (found and drawn no more) and deletes it once the event
// that led here is through: it may be that event's receiver.
inline void dropLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Widgets kept by key across the model's changes, each in the Tab order where it shows: a widget whose key stays is
// updated in place, so its focus survives; a new key gets a new widget; a gone key's is dropped. Each widget made or
// moved takes its place in the Tab order: after the one before it, the first after what comes before them all, its
// own controls in their order.
template<class W> class KeyedStops {
public:
    // `before` gives the last control Tab reaches before the first widget (null when none does).
    explicit KeyedStops(std::function<QWidget*()> before) : m_before(std::move(before)) {}

    // Shows `items` in their order: `key(item)` names an item (a QString), `make(item)` builds a widget for a new
    // one, `update(widget, item)` refreshes a kept one, and `arrange(widgets)` puts them all where they show, in the
    // window, before they take their places in the Tab order. Gives the widgets made.
    template<class Items, class Key, class Make, class Update, class Arrange>
    QList<W*> show(const Items& items, Key&& key, Make&& make, Update&& update, Arrange&& arrange)
    {
        QHash<QString, W*> kept;
        kept.reserve(m_widgets.size());
        QList<W*> gone;
        for (qsizetype i = 0; i < m_widgets.size(); ++i) {
            if (kept.contains(m_keys.at(i)))
                gone.append(m_widgets.at(i));
            else
                kept.insert(m_keys.at(i), m_widgets.at(i));
        }
        QList<W*> widgets;
        QList<W*> made;
        QStringList keys;
        widgets.reserve(items.size());
        keys.reserve(items.size());
        for (const auto& item : items) {
            QString name = key(item);
            W* widget = kept.take(name);
            if (widget) {
                update(*widget, item);
            } else {
                widget = make(item);
                made.append(widget);
            }
            widgets.append(widget);
            keys.append(std::move(name));
        }
        for (W* widget : std::as_const(kept))
            gone.append(widget);
        const QSet<W*> dropped(gone.cbegin(), gone.cend());
        // The kept ones in their old order, brought to the new one a widget at a time: each one taken out of its
        // place for it has moved.
        QList<W*> order;
        order.reserve(m_widgets.size());
        for (W* widget : std::as_const(m_widgets)) {
            if (!dropped.contains(widget))
                order.append(widget);
        }
        QSet<W*> placed(made.cbegin(), made.cend());
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            if (i < order.size() && order.at(i) == widgets.at(i))
                continue;
            if (order.removeOne(widgets.at(i)))
                placed.insert(widgets.at(i));
            order.insert(i, widgets.at(i));
        }
        for (W* widget : std::as_const(gone))
            dropLater(widget);
        m_widgets = std::move(widgets);
        m_keys = std::move(keys);
        arrange(std::as_const(m_widgets));
        placeInTabOrder(placed);
        return made;
    }
    // Widgets made where they show.
    template<class Items, class Key, class Make, class Update>
    QList<W*> show(const Items& items, Key&& key, Make&& make, Update&& update)
    {
        return show(items, key, make, update, [](const QList<W*>&) {});
    }

    // In the order shown.
    const QList<W*>& widgets() const { return m_widgets; }
    W* widget(const QString& key) const
    {
        const qsizetype at = m_keys.indexOf(key);
        return at < 0 ? nullptr : m_widgets.at(at);
    }

private:
    // The widgets not placed keep their order in the chain; each run of placed ones goes after the last control
    // before it, in one go. Widgets between two runs are looked at once, so the work grows with the widgets, not their
    // square.
    void placeInTabOrder(const QSet<W*>& placed) const
    {
        if (placed.isEmpty())
            return;
        QWidget* last = nullptr; // the last control of the widgets before `from`
        qsizetype from = 0;
        for (qsizetype i = 0; i < m_widgets.size();) {
            if (!placed.contains(m_widgets.at(i))) {
                ++i;
                continue;
            }
            QList<QWidget*> stops;
            qsizetype end = i;
            for (; end < m_widgets.size() && placed.contains(m_widgets.at(end)); ++end)
                stops += tabStops(m_widgets.at(end));
            if (!stops.isEmpty()) {
                QWidget* before = nullptr;
                for (qsizetype j = i - 1; j >= from && !before; --j) {
                    const QList<QWidget*> kept = tabStops(m_widgets.at(j));
                    before = kept.isEmpty() ? nullptr : kept.constLast();
                }
                if (!before)
                    before = from == 0 ? m_before() : last;
                last = placeTabStops(before, stops);
                from = end;
            }
            i = end;
        }
    }

    std::function<QWidget*()> m_before;
    QList<W*> m_widgets;
    QStringList m_keys;
};
