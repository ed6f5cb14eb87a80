#pragma once
#include "library/HistoryRow.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class Clock;
class MinutesAPI;

// The history page's list: the light rows, thirty a page, filtered by kind and a search text, through the minutes
// client. Each first-page load carries its key ("company|kind|query"); a reply of a load that a newer one has
// superseded is dropped, and so is a further page asked for before the list it would extend was replaced. A change
// of kind or of the (debounced) query starts a new first-page load at once. Main thread only.
class HistoryList : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kDebounceMs = 300;

    // `afterDelete` runs after a successful delete, before the reload (the application refreshes its own list).
    // The rows are kept in the order of their day, the latest first (`clock` gives the device's day of a save).
    HistoryList(MinutesAPI& api, const Clock& clock, std::function<void()> afterDelete, QObject* parent = nullptr);
    ~HistoryList() override;

    const std::optional<QString>& kind() const { return m_kind; }
    const QString& query() const { return m_query; }
    const QString& searchText() const { return m_searchText; }
    const QList<HistoryRow>& rows() const { return m_rows; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_load.busy(); }
    bool loadingMore() const { return m_more.busy(); }
    const std::optional<QString>& loadedKey() const { return m_loadedKey; }
    const QString& error() const { return m_load.error(); }
    const std::optional<QString>& company() const { return m_company; }
    QString key() const;

    // The request path of one page with the current filters.
    QString path(qint64 offset) const;

    // Loads start themselves on changes; the page calls start() once when it first appears.
    void start();
    void setKind(const std::optional<QString>& kind);
    // The live search text: `query` follows it, trimmed of spaces and tabs, after the debounce interval.
    void setSearchText(const QString& text);
    // Clears the kind and the search text at once ("Show all").
    void showAll();
    void setDebounceInterval(int ms) { m_debounce.setInterval(ms); }
    bool debouncing() const { return m_debounce.isActive(); }

    QCoro::Task<void> load(std::optional<QString> company = std::nullopt);
    QCoro::Task<void> loadMore();
    // DELETE history/<id>; throws the client's error and changes nothing on failure. On success removes the row,
    // runs `afterDelete` and waits for the reload.
    QCoro::Task<void> remove(HistoryRow row);
    // Sets the error text (an export failure, say); a successful first-page load clears it.
    void setError(const QString& text);

Q_SIGNALS:
    // Any published field changed (rows included).
    void changed();
    // The rows were replaced, extended or a page went in among them; `changedFrom` is the first index that changed,
    // 0 when replaced.
    void rowsChanged(int changedFrom);

private:
    void applyQuery();
    void reload();
    void loadFailed(const QString& text);

    MinutesAPI& m_api;
    const Clock& m_clock;
    std::function<void()> m_afterDelete;
    std::optional<QString> m_kind;
    QString m_query;
    QString m_searchText;
    QList<HistoryRow> m_rows;
    bool m_hasMore = false;
    std::optional<QString> m_loadedKey;
    std::optional<QString> m_company;
    QTimer m_debounce;
    // First-page loads: the page goes on showing the last outcome while one runs.
    LatestAction m_load;
    // Further pages, each belonging to the first page shown when it was asked for; a failed one shows nothing.
    LatestAction m_more;
};
