#pragma once
#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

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

// The rows of a list view kept by key across the model's changes: a row whose key stays is updated in place, so its
// focus, its typed text and its place on screen survive; a new key gets a new row; a gone key's row is dropped. The
// layout given holds these rows and nothing else. An update that adds one row builds one row and moves no other.
// Each row made or moved takes its place in the Tab order where it shows: after the row before it, the first after
// what comes before the list, its own controls in their order.
template<class Row> class KeyedRows {
public:
    explicit KeyedRows(QBoxLayout* layout) : m_layout(layout) {}

    // Shows `items` in their order: `key(item)` names an item (a QString), `make(item)` builds a row for a new one,
    // `update(row, item)` refreshes a kept one.
    template<class Items, class Key, class Make, class Update>
    void show(const Items& items, Key&& key, Make&& make, Update&& update)
    {
        QHash<QString, Row*> kept;
        kept.reserve(m_rows.size());
        QList<Row*> gone;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (kept.contains(m_keys.at(i)))
                gone.append(m_rows.at(i));
            else
                kept.insert(m_keys.at(i), m_rows.at(i));
        }
        QList<Row*> rows;
        QList<Row*> made;
        QStringList keys;
        rows.reserve(items.size());
        keys.reserve(items.size());
        for (const auto& item : items) {
            QString name = key(item);
            Row* row = kept.take(name);
            if (row) {
                update(*row, item);
            } else {
                row = make(item);
                made.append(row);
            }
            rows.append(row);
            keys.append(std::move(name));
        }
        for (Row* row : std::as_const(kept))
            gone.append(row);
        for (Row* row : std::as_const(gone))
            dropLater(row);
        QSet<Row*> placed(made.cbegin(), made.cend());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QLayoutItem* at = m_layout->itemAt(int(i));
            if (at && at->widget() == rows.at(i))
                continue;
            if (const int from = m_layout->indexOf(rows.at(i)); from >= 0)
                delete m_layout->takeAt(from);
            m_layout->insertWidget(int(i), rows.at(i));
            placed.insert(rows.at(i));
        }
        placeInTabOrder(rows, placed);
        // In a shown list, shown with the update, not a frame later; a row its maker hid stays hidden. A list not
        // shown shows its rows as it comes, laid out at its width: a row shown before lays itself out at its first
        // size, text by text, so a row shown at once is given the list's width first. Each show in a shown list lays
        // the whole list out again: with several new rows the host's layout waits and lays them out once.
        QWidget* host = m_layout->parentWidget();
        const bool shown = host && host->isVisible();
        QLayout* top = shown && made.size() > 1 ? host->layout() : nullptr;
        const bool waits = top && top->isEnabled();
        if (waits)
            top->setEnabled(false);
        // The list's width, or its host's while the list has had no room yet (it had no rows).
        int width = m_layout->contentsRect().width();
        if (width <= 0 && host)
            width = host->contentsRect().width();
        for (Row* row : std::as_const(made)) {
            if (!shown || row->testAttribute(Qt::WA_WState_ExplicitShowHide))
                continue;
            if (width > 0)
                row->resize(width, row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height());
            row->show();
        }
        if (waits) {
            top->setEnabled(true);
            top->activate();
        }
        m_rows = std::move(rows);
        m_keys = std::move(keys);
    }

    // In the order shown.
    const QList<Row*>& rows() const { return m_rows; }
    Row* row(const QString& key) const
    {
        const qsizetype at = m_keys.indexOf(key);
        return at < 0 ? nullptr : m_rows.at(at);
    }

private:
    // The rows not placed keep their order in the chain; each run of placed ones goes after the last control before
    // it, in one go. Rows between two runs are looked at once, so the work grows with the rows, not their square.
    void placeInTabOrder(const QList<Row*>& rows, const QSet<Row*>& placed) const
    {
        if (placed.isEmpty())
            return;
        QWidget* last = nullptr; // the last control of the rows before `from`
        qsizetype from = 0;
        for (qsizetype i = 0; i < rows.size();) {
            if (!placed.contains(rows.at(i))) {
                ++i;
                continue;
            }
            QList<QWidget*> stops;
            qsizetype end = i;
            for (; end < rows.size() && placed.contains(rows.at(end)); ++end)
                stops += tabStops(rows.at(end));
            if (!stops.isEmpty()) {
                QWidget* before = nullptr;
                for (qsizetype j = i - 1; j >= from && !before; --j) {
                    const QList<QWidget*> kept = tabStops(rows.at(j));
                    before = kept.isEmpty() ? nullptr : kept.constLast();
                }
                if (!before)
                    before = from == 0 ? tabStopBefore(m_layout) : last;
                last = placeTabStops(before, stops);
                from = end;
            }
            i = end;
        }
    }

    QBoxLayout* m_layout;
    QList<Row*> m_rows;
    QStringList m_keys;
};
