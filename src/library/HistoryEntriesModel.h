#pragma once
#include "library/HistoryLabels.h"

#include <QAbstractListModel>
#include <QPointer>

class Clock;
class HistoryList;

// The history page's list as one flat model for a painted delegate: a heading item before each month section, then
// its entries (the running transcription, meeting rows), and optionally a footer. Texts are computed once per reset,
// not per paint.
class HistoryEntriesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Item
        TitleRole,                   // heading text or meeting title
        TypeLabelRole,
        DayRole,       // "yyyy-MM-dd" key of the row's day
        DurationRole,  // the service's duration text
        HasMinutesRole,
        IdRole,
        RowIndexRole, // index in HistoryList::rows(), -1 for headings and the job
    };
    enum class Item { heading, row, job, footer };

    HistoryEntriesModel(HistoryList& list, const Clock& clock, QObject* parent = nullptr);

    // Whether the running-transcription entry is in the list (the page decides from the job's state and filters).
    void setJobShown(bool shown);
    bool jobShown() const { return m_jobShown; }
    // A last item after every entry (the page's "Show older meetings" and its bottom space); off unless set.
    void setFooterShown(bool shown);
    bool footerShown() const { return m_footerShown; }
    const QList<history::HistorySection>& sections() const { return m_sections; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // An item's kind and its HistoryList row (-1 for none), as KindRole and RowIndexRole give them, read without a
    // QVariant: a layout of the list asks every item.
    Item itemAt(int at) const { return at >= 0 && at < m_flat.size() ? m_flat.at(at).item : Item::footer; }
    int listRowAt(int at) const { return at >= 0 && at < m_flat.size() ? m_flat.at(at).row : -1; }

    // Rebuilds from the list. Given the first row that changed, the items of the rows before it stay: the others are
    // grouped again on their own and put back after them, without a reset.
    void rebuild(int changedFrom = 0);

private:
    struct Flat {
        Item item;
        int section;
        int row; // HistoryList row, -1 otherwise
        QString typeLabel;
    };

    HistoryList& m_list;
    const Clock& m_clock;
    bool m_jobShown = false;
    bool m_footerShown = false;
    qsizetype m_coveredRows = 0; // the list rows the sections hold
    QList<history::HistorySection> m_sections;
    QList<Flat> m_flat;
};
