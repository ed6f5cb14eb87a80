#pragma once
#include <QBoxLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include "ui/KeyedStops.h"
#include "ui/TabOrder.h"

// The rows of a list view kept by key across the model's changes: a row whose key stays is updated in place, so its
// focus, its typed text and its place on screen survive; a new key gets a new row; a gone key's row is dropped. The
// layout given holds these rows and nothing else. An update that adds one row builds one row and moves no other.
// Each row made or moved takes its place in the Tab order where it shows: after the row before it, the first after
// what comes before the list, its own controls in their order.
template<class Row> class KeyedRows {
public:
    explicit KeyedRows(QBoxLayout* layout) : m_layout(layout), m_rows([layout] { return tabStopBefore(layout); }) {}

    // Shows `items` in their order: `key(item)` names an item (a QString), `make(item)` builds a row for a new one,
    // `update(row, item)` refreshes a kept one.
    template<class Items, class Key, class Make, class Update>
    void show(const Items& items, Key&& key, Make&& make, Update&& update)
    {
        const QList<Row*> made = m_rows.show(items, key, make, update, [this](const QList<Row*>& rows) {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QLayoutItem* at = m_layout->itemAt(int(i));
                if (at && at->widget() == rows.at(i))
                    continue;
                if (const int from = m_layout->indexOf(rows.at(i)); from >= 0)
                    delete m_layout->takeAt(from);
                m_layout->insertWidget(int(i), rows.at(i));
            }
        });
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
    }

    // In the order shown.
    const QList<Row*>& rows() const { return m_rows.widgets(); }
    Row* row(const QString& key) const { return m_rows.widget(key); }

private:
    QBoxLayout* m_layout;
    KeyedStops<Row> m_rows;
};
