/*
 * Builds the request paths for the history list and a meeting's deletion and passes them to the
 * given client. Both page calls use the same path builder and differ in the offset and in whether
 * null is accepted.
 */
#include "library/HistoryCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace history {

QString historyPath(const HistoryQuery& query)
{
    QList<QPair<QString, QString>> items{{QStringLiteral("light"), QStringLiteral("1")},
                                         {QStringLiteral("limit"), QStringLiteral("30")},
                                         {QStringLiteral("offset"), QString::number(query.offset)}};
    // A company or kind that is set but empty is still sent, unlike an empty search.
    if (query.company)
        items.append({QStringLiteral("company"), *query.company});
    if (query.kind)
        items.append({QStringLiteral("kind"), *query.kind});
    if (!query.search.isEmpty())
        items.append({QStringLiteral("q"), query.search});
    return QStringLiteral("history") + ApiPath::query(items);
}

QCoro::Task<HistoryPage> historyFirstPage(MinutesAPI& api, HistoryQuery query)
{
    // The query is a by-value copy, so the caller's own offset stays as it was.
    query.offset = 0;
    return api.get<HistoryPage>(historyPath(query));
}
QCoro::Task<std::optional<HistoryPage>> historyNextPage(MinutesAPI& api, HistoryQuery query)
{
    return api.get<std::optional<HistoryPage>>(historyPath(query));
}

QCoro::Task<void> deleteMeeting(MinutesAPI& api, const QString& meetingId)
{
    return api.sendWithoutReply(HttpMethod::Delete, "history/" + ApiPath::segment(meetingId));
}

} // namespace history
