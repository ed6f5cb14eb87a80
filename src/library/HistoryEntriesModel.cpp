/*
 * Flattens the month sections of a HistoryList into one row list for a view. The constructor and
 * the list's rowsChanged signal lead to rebuild, which either replaces everything in a model reset
 * or keeps the unchanged front and announces only the rows removed and inserted. The flat items
 * refer to sections and list rows by index, so m_flat, m_sections and m_coveredRows have to move
 * together. The footer is not stored in m_flat: it is one extra row after its end.
 */
#include "library/HistoryEntriesModel.h"

#include "library/HistoryList.h"
#include "platform/SetIfChanged.h"

HistoryEntriesModel::HistoryEntriesModel(HistoryList& list, const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_clock(clock)
{
    connect(&m_list, &HistoryList::rowsChanged, this, &HistoryEntriesModel::rebuild);
    rebuild();
}

void HistoryEntriesModel::setJobShown(bool shown)
{
    if (!setIfChanged(m_jobShown, shown))
        return;
    // The job's entry comes before the meeting rows, so this takes the full rebuild with its
    // default of 0.
    rebuild();
}

void HistoryEntriesModel::setFooterShown(bool shown)
{
    if (shown == m_footerShown)
        return;
    const int at = int(m_flat.size());
    if (shown) {
        // The flag changes between the begin and end calls because rowCount depends on it, and
        // views expect the count to change exactly there.
        beginInsertRows({}, at, at);
        m_footerShown = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        m_footerShown = false;
        endRemoveRows();
    }
}

void HistoryEntriesModel::rebuild(int changedFrom)
{
    const QList<HistoryRow>& rows = m_list.rows();
    // The partial path needs at least one unchanged row, no gap between the covered rows and the
    // change, and a list that still holds every row before it. Anything else falls through to the
    // reset.
    if (changedFrom > 0 && changedFrom <= m_coveredRows && rows.size() >= changedFrom) {
        // The rows before `changedFrom` are as they were: their items stay, and only those from there on are grouped
        // again, taken out and put back (a page appended, or one that went in among the rows shown).
        QList<history::HistorySection> grown = m_sections;
        qsizetype cut = m_flat.size();
        if (changedFrom < m_coveredRows) {
            // Walks back over headings and changed rows to just after the last row kept. With rows
            // 0 and 1 in one month, 2 and 3 in the next and changedFrom 3, the six items are cut
            // to five; with changedFrom 2 they are cut to three, so the second heading goes too.
            while (cut > 0 && (m_flat.at(cut - 1).item != Item::row || m_flat.at(cut - 1).row >= changedFrom))
                --cut;
            // Past the last item kept: a heading kept only with an entry of its section.
            const int keptSections = cut > 0 ? m_flat.at(cut - 1).section + 1 : 0;
            grown.resize(keptSections);
            if (keptSections > 0) {
                QList<history::HistoryEntry>& entries = grown.last().entries;
                // Only the last kept section can mix kept and changed rows. The type test spares a
                // job entry, which has no list row.
                entries.removeIf([changedFrom](const history::HistoryEntry& e) {
                    return e.type == history::HistoryEntry::Type::row && e.row >= changedFrom;
                });
            }
            // A covered row at or after changedFrom exists here, so the removed range is never
            // empty. Items and sections shrink together before the removal is announced as
            // finished.
            beginRemoveRows({}, int(cut), int(m_flat.size()) - 1);
            m_flat.resize(cut);
            m_sections = grown;
            endRemoveRows();
        }
        const int oldSections = int(grown.size());
        // Remembered before appending, so that rows joining the last section get items without a
        // second heading.
        const int oldLastEntries = oldSections > 0 ? int(grown.constLast().entries.size()) : 0;
        history::appendSections(grown, rows, changedFrom, m_clock);
        QList<Flat> added;
        for (int s = std::max(0, oldSections - 1); s < grown.size(); ++s) {
            const bool opened = s >= oldSections;
            if (opened)
                added.append({Item::heading, s, -1, {}});
            const QList<history::HistoryEntry>& entries = grown.at(s).entries;
            for (int e = opened ? 0 : oldLastEntries; e < entries.size(); ++e)
                added.append({Item::row, s, entries.at(e).row, history::meetingTypeLabel(rows.at(entries.at(e).row))});
        }
        m_coveredRows = rows.size();
        // The list may only have lost rows at its end; an insertion of zero rows must not be
        // announced.
        if (added.isEmpty()) {
            m_sections = std::move(grown);
            return;
        }
        // This is also the footer's current position, so new items push a shown footer down.
        const int first = int(m_flat.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_sections = std::move(grown);
        m_flat.append(added);
        endInsertRows();
        return;
    }
    const QList<history::HistorySection> sections = history::sections(rows, m_jobShown, m_clock);
    QList<Flat> flat;
    flat.reserve(rows.size() + sections.size() + 1);
    for (int s = 0; s < sections.size(); ++s) {
        flat.append({Item::heading, s, -1, {}});
        for (const history::HistoryEntry& entry : sections.at(s).entries) {
            if (entry.type == history::HistoryEntry::Type::job)
                flat.append({Item::job, s, -1, {}});
            else
                flat.append({Item::row, s, entry.row, history::meetingTypeLabel(rows.at(entry.row))});
        }
    }
    beginResetModel();
    m_sections = sections;
    m_flat = std::move(flat);
    m_coveredRows = rows.size();
    endResetModel();
}

int HistoryEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_flat.size()) + (m_footerShown ? 1 : 0);
}

QVariant HistoryEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Only a shown footer can reach this index, as rowCount has already bounded it.
    if (index.row() == m_flat.size()) {
        if (role == KindRole)
            return int(Item::footer);
        return role == RowIndexRole ? QVariant(-1) : QVariant();
    }
    const Flat& flat = m_flat.at(index.row());
    // Titles and other row details are read from the list as it is now, so an index past its
    // current end gives no row instead of an invalid access.
    const HistoryRow* row = flat.row >= 0 && flat.row < m_list.rows().size() ? &m_list.rows().at(flat.row) : nullptr;
    switch (role) {
    case KindRole: return int(flat.item);
    case TitleRole:
    case Qt::DisplayRole:
        if (flat.item == Item::heading)
            return m_sections.value(flat.section).heading;
        return row ? row->title : QVariant();
    case TypeLabelRole: return flat.typeLabel;
    case Qt::ToolTipRole:
        // A narrow page elides a meeting's title and kind: the whole of both reach the user here.
        if (flat.item == Item::heading)
            return m_sections.value(flat.section).heading;
        if (!row)
            return {};
        return flat.typeLabel.isEmpty() ? row->title : row->title + QLatin1Char('\n') + flat.typeLabel;
    case DayRole: return row ? history::rowDay(*row, m_clock) : QVariant();
    case DurationRole: return row ? row->duration.value_or(QString()) : QVariant();
    case HasMinutesRole: return row ? row->hasMinutes : false;
    case IdRole: return row ? row->id : (flat.item == Item::job ? QStringLiteral("job") : QVariant());
    case RowIndexRole: return flat.row;
    default: return {};
    }
}
