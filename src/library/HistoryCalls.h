#pragma once
#include "library/HistoryRow.h"
#include "net/MinutesAPI.h"

// The typed calls of the meeting history on the minutes client: the paged list and a meeting's deletion.
namespace history {

// The history list's query: light=1, limit=30, offset, then the filters that are set and a non-empty search.
struct HistoryQuery {
    qint64 offset = 0;
    std::optional<QString> company;
    std::optional<QString> kind;
    QString search;
};
QString historyPath(const HistoryQuery& query);

// The first page must be there; a later page may come back as JSON null.
QCoro::Task<HistoryPage> historyFirstPage(MinutesAPI& api, HistoryQuery query);
QCoro::Task<std::optional<HistoryPage>> historyNextPage(MinutesAPI& api, HistoryQuery query);

// The reply is dropped (any 2xx, an empty 204 included).
QCoro::Task<void> deleteMeeting(MinutesAPI& api, const QString& meetingId);

} // namespace history
