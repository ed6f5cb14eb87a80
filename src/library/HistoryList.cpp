/*
 * Keeps the history page's rows in step with the chosen kind and search text. A kind change
 * reloads at once, while typed text passes through the debounce timer and applyQuery() first; both
 * end in load(), which replaces the rows. loadMore() merges a further page into the rows held,
 * using the same filters. Row changes are announced by rowsChanged() with the first index
 * affected, other state by changed().
 */
#include "library/HistoryList.h"

#include "library/HistoryCalls.h"
#include "library/HistoryLabels.h"
#include "net/MinutesAPI.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

HistoryList::HistoryList(MinutesAPI& api, const Clock& clock, std::function<void()> afterDelete, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_afterDelete(std::move(afterDelete))
    , m_load({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
              [this](const QString& text) { loadFailed(text); }, LatestAction::Start::keepsError})
    , m_more({[this] { Q_EMIT changed(); }, QString(),
              [](const QString&) { qCInfo(lcNet) << "a further history page failed; the list stays"; }})
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &HistoryList::applyQuery);
}

HistoryList::~HistoryList() = default;

QString HistoryList::key() const
{
    return m_company.value_or(QString()) + QLatin1Char('|') + m_kind.value_or(QString()) + QLatin1Char('|') + m_query;
}

QString HistoryList::path(qint64 offset) const
{
    history::HistoryQuery query;
    query.offset = offset;
    query.company = m_company;
    query.kind = m_kind;
    query.search = m_query;
    return history::historyPath(query);
}

void HistoryList::start()
{
    reload();
}

void HistoryList::setKind(const std::optional<QString>& kind)
{
    if (!setIfChanged(m_kind, kind))
        return;
    Q_EMIT changed();
    reload();
}

void HistoryList::setSearchText(const QString& text)
{
    if (!setIfChanged(m_searchText, text))
        return;
    // Starting a running timer restarts it, so with the 300 ms interval keystrokes at 0, 200 and
    // 400 ms lead to one applyQuery() at 700 ms.
    m_debounce.start();
    Q_EMIT changed();
}

void HistoryList::showAll()
{
    m_debounce.stop();
    // Worked out before the fields are cleared. Text typed but not yet applied counts too,
    // although m_query is still empty then.
    const bool changes = m_kind || !m_query.isEmpty() || !m_searchText.isEmpty();
    m_kind.reset();
    m_query.clear();
    m_searchText.clear();
    if (!changes)
        return;
    Q_EMIT changed();
    reload();
}

void HistoryList::applyQuery()
{
    // Text that differs only in outer spaces or tabs gives the same query and sends no new
    // request.
    const QString query = trimSpacesAndTabs(m_searchText);
    if (!setIfChanged(m_query, query))
        return;
    Q_EMIT changed();
    reload();
}

void HistoryList::reload()
{
    detached(this, load(), "history list load");
}

void HistoryList::setError(const QString& text)
{
    if (m_load.error() == text)
        return;
    m_load.setError(text);
    Q_EMIT changed();
}

QCoro::Task<void> HistoryList::load(std::optional<QString> company)
{
    m_company = std::move(company);
    // Taken when the request is built, so the reply is labelled with the filters it was asked for.
    const QString key = this->key();
    // A further page of the list being replaced must not land on the new one.
    m_more.supersede();
    history::HistoryQuery query;
    query.company = m_company;
    query.kind = m_kind;
    query.search = m_query;
    QCoro::Task<HistoryPage> request = history::historyFirstPage(m_api, query);
    QCoro::Task<bool> running = m_load.run(this, std::move(request), [this, key](HistoryPage page) {
        m_rows = std::move(page.items);
        // mergeByDay() in loadMore() relies on the held rows already being in this order.
        history::sortByDay(m_rows, m_clock);
        m_hasMore = page.hasMore;
        m_loadedKey = key;
        Q_EMIT rowsChanged(0);
    });
    co_await running;
}

void HistoryList::loadFailed(const QString& text)
{
    // Only the latest load fails here, so its key is the list's key still.
    const QString key = this->key();
    // Rows of the same key stay visible after a failed load. Rows of another key would contradict
    // the filters: after "||" was loaded, a failure for "|board|" empties the list.
    if (m_loadedKey != key && !m_rows.isEmpty()) {
        m_rows.clear();
        m_hasMore = false;
        Q_EMIT rowsChanged(0);
    }
    m_load.setError(text);
    m_loadedKey = key;
}

QCoro::Task<void> HistoryList::loadMore()
{
    history::HistoryQuery query;
    // The number of rows held is the offset: with 30 rows, the next page starts at 30.
    query.offset = m_rows.size();
    query.company = m_company;
    query.kind = m_kind;
    query.search = m_query;
    QCoro::Task<std::optional<HistoryPage>> request = history::historyNextPage(m_api, query);
    QCoro::Task<bool> running = m_more.run(this, std::move(request), [this](std::optional<HistoryPage> page) {
        // A null page means nothing more to add.
        if (!page)
            return;
        // A row of a later day than the last one shown goes in among them: the list changes from there on.
        const int from = int(history::mergeByDay(m_rows, std::move(page->items), m_clock));
        m_hasMore = page->hasMore;
        Q_EMIT rowsChanged(from);
    });
    co_await running;
}

QCoro::Task<void> HistoryList::remove(HistoryRow row)
{
    // The list may be destroyed while the request is awaited, so no member is touched afterwards
    // until this pointer has been checked.
    QPointer<HistoryList> self(this);
    QCoro::Task<void> request = history::deleteMeeting(m_api, row.id);
    co_await request;
    if (!self)
        co_return;
    // Nothing is removed when a load has meanwhile replaced the rows without this one; the
    // callback and the reload still follow.
    const qsizetype removed = m_rows.removeIf([&](const HistoryRow& r) { return r.id == row.id; });
    if (removed > 0) {
        Q_EMIT rowsChanged(0);
        Q_EMIT changed();
    }
    if (m_afterDelete)
        m_afterDelete();
    QCoro::Task<void> reloading = load(m_company);
    co_await reloading;
}
