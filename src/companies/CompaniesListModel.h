#pragma once
#include "book/records/CompanyRecords.h"
#include "book/records/RegistryRecords.h"
#include "platform/Generation.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <optional>

class DeskCompanies;
class OpenBook;
class PelmarAPI;

// The companies list's state over the companies store: the split into companies that need action and those that are
// up to date, the counts, the filter and search, and the books shared with the user. The store's companies are
// indexed once per change of the store (lower-cased names, both sort orders), so a keystroke in the search only walks
// the index. Main thread only.
class CompaniesListModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchFromCount = 6; // the search field shows from this many companies on

    CompaniesListModel(DeskCompanies& store, OpenBook& book, PelmarAPI& api, QObject* parent = nullptr);

    DeskCompanies& store() const { return m_store; }

    // View state.
    const QString& filter() const { return m_filter; } // "all", "action" or "clear"
    const QString& search() const { return m_search; }
    const QList<PelmarOpenBook>& shared() const { return m_shared; }
    const QString& book() const { return m_book; } // owner id; "" for the user's own book
    void setFilter(const QString& key);
    void setSearch(const QString& text);
    void showAll();

    // Derived from the store.
    int companyCount() const;
    int needsActionCount() const { return m_needsActionCount; }
    bool needsAction(const PelmarCompany& company) const;
    // The matching companies of each block, in block order (pointers into the store's list).
    const QList<const PelmarCompany*>& needsActionCompanies() const { return m_needsShown; }
    const QList<const PelmarCompany*>& upToDateCompanies() const { return m_upToDateShown; }
    bool showsNeedsActionBlock() const { return m_filter != QLatin1String("clear") && !m_needsShown.isEmpty(); }
    bool showsUpToDateBlock() const { return m_filter != QLatin1String("action") && !m_upToDateShown.isEmpty(); }
    bool showsSearchField() const { return companyCount() >= kSearchFromCount; }
    // Where a company stands in the list with every company shown: the "Needs action" block, then "Up to date".
    int orderOf(const PelmarCompany* company) const { return m_order.value(company, -1); }
    QList<PelmarAttentionItem> itemsFor(const QString& companyId) const { return m_items.value(companyId); }
    QString headerSubtitle() const;
    bool isReadOnly() const;
    // The book open now, as stored (none: the user's own).
    std::optional<PelmarOpenBook> openBook() const;

    // The start tab for a company opened from its row (no item) or from an attention item.
    static std::optional<QString> tabForAttention(const std::optional<PelmarAttentionItem>& item);
    static QString bookLabel(const PelmarOpenBook& book);
    // The query a search text stands for: trimmed of spaces and tabs (not line breaks) and lower-cased.
    static QString queryOf(const QString& search);
    // The number query: the query without a leading "rc", "reg" or "reg." and the blanks after it.
    static QString numberQueryOf(const QString& query);

    // Loads the store, then the books shared with the user (a failure keeps what was shown).
    QCoro::Task<> loadList();
    // Opens the chosen book (the user's own for "" or an owner not shared), stores it and reloads the store.
    void switchBook(const QString& ownerId);

    // Rebuilds the index from the store; the model already follows the store's changes itself.
    void reindex();

Q_SIGNALS:
    // Anything shown changed: the store, the filter, the search or the books.
    void changed();
    // The index was rebuilt from the store (before changed()): what was kept per company is stale.
    void indexed();
    void sharedChanged();

private:
    void refilter();

    DeskCompanies& m_store;
    OpenBook& m_openBook;
    PelmarAPI& m_api;
    QString m_filter = QStringLiteral("all");
    QString m_search;
    QList<PelmarOpenBook> m_shared;
    QString m_book;
    Generation m_booksLoads;

    // The index, rebuilt when the store changes.
    struct Entry {
        const PelmarCompany* company;
        QString lowerName;
        bool needsAction;
    };
    QList<Entry> m_needsOrder; // companies needing action, sorted
    QList<Entry> m_upToDateOrder;
    QHash<QString, QList<PelmarAttentionItem>> m_items;
    QHash<const PelmarCompany*, int> m_order;
    int m_needsActionCount = 0;
    // The filtered blocks, rebuilt when the search or the index changes.
    QList<const PelmarCompany*> m_needsShown;
    QList<const PelmarCompany*> m_upToDateShown;
};

// The list's rows as one flat model for a painted list view: each shown block's title, its companies, the line
// shown when nothing matches, and the incorporation banner last. The rows keep one order whatever the filter and
// search, so a change of either is told to the view as the runs of rows that go and come. A book indexed anew (a
// reload) keeps the rows of the companies still there by id, so the row the keyboard is on stays current.
class CompanyRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { BlockTitle, Company, NoMatch, Banner };
    enum Role { KindRole = Qt::UserRole + 1, CompanyIdRole, FirstInBlockRole, LastInBlockRole, BlockRole };

    explicit CompanyRowsModel(CompaniesListModel& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    Kind kind(int row) const { return m_rows.at(row).kind; }
    // The company of a company row; null for other rows.
    const PelmarCompany* company(int row) const { return m_rows.at(row).company; }
    CompaniesListModel& list() const { return m_list; }

private:
    struct Row {
        Kind kind;
        const PelmarCompany* company = nullptr;
        bool first = false;
        bool last = false;
        QString block; // "action" or "clear"
        QString id; // the company's, kept for when its record is gone
    };
    QList<Row> rowsNow() const;
    void showRows();
    // A row's identity across indexes: its kind with its company's id or its block.
    static std::pair<int, QString> keyOf(const Row& row);
    // After a new index: the rows whose key stays are kept in place (the longest run that keeps its order), the
    // others go and come, and every row is told its data changed.
    void applyKeyed(const QList<Row>& rows);
    // The row's place in the list with every company shown.
    int rankOf(const Row& row) const;
    // Tells the view the runs of rows that went and came, and the rows that now open or close their block's card.
    void applyRuns(const QList<Row>& rows);

    CompaniesListModel& m_list;
    QList<Row> m_rows;
    bool m_indexed = true; // the rows point into an index that is gone: their companies are known by id only
};
