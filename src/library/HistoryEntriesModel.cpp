#include "library/HistoryEntriesModel.h"

#include "library/HistoryList.h"

HistoryEntriesModel::HistoryEntriesModel(HistoryList& list, const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_clock(clock)
{
    connect(&m_list, &HistoryList::rowsChanged, this, &HistoryEntriesModel::rebuild);
    rebuild();
}

void HistoryEntriesModel::setJobShown(bool shown)
{
    if (shown == m_jobShown)
        return;
    m_jobShown = shown;
    rebuild();
}

void HistoryEntriesModel::rebuild(int appendedFrom)
{
    const QList<HistoryRow>& rows = m_list.rows();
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
    // Rows appended to the end keep every earlier item in place: only insert the new ones.
    const bool extends = appendedFrom > 0 && flat.size() >= m_flat.size()
        && std::equal(m_flat.begin(), m_flat.end(), flat.begin(), [](const Flat& a, const Flat& b) {
               return a.item == b.item && a.section == b.section && a.row == b.row;
           });
    if (extends) {
        const int first = int(m_flat.size());
        if (flat.size() > m_flat.size()) {
            beginInsertRows({}, first, int(flat.size()) - 1);
            m_sections = sections;
            m_flat = std::move(flat);
            endInsertRows();
        }
        return;
    }
    beginResetModel();
    m_sections = sections;
    m_flat = std::move(flat);
    endResetModel();
}

int HistoryEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_flat.size());
}

QVariant HistoryEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_flat.size())
        return {};
    const Flat& flat = m_flat.at(index.row());
    const HistoryRow* row = flat.row >= 0 && flat.row < m_list.rows().size() ? &m_list.rows().at(flat.row) : nullptr;
    switch (role) {
    case KindRole: return int(flat.item);
    case TitleRole:
    case Qt::DisplayRole:
        if (flat.item == Item::heading)
            return m_sections.value(flat.section).heading;
        return row ? row->title : QVariant();
    case TypeLabelRole: return flat.typeLabel;
    case DayRole: return row ? history::rowDay(*row, m_clock) : QVariant();
    case DurationRole: return row ? row->duration.value_or(QString()) : QVariant();
    case HasMinutesRole: return row ? row->hasMinutes : false;
    case IdRole: return row ? row->id : (flat.item == Item::job ? QStringLiteral("job") : QVariant());
    case RowIndexRole: return flat.row;
    default: return {};
    }
}
