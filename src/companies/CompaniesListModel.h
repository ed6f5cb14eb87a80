#pragma once
#include "book/records/CompanyRecords.h"
#include "book/records/RegistryRecords.h"
#include "platform/Generation.h"

#include <QAbstractListModel>
#include <QCollatorSortKey>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <unordered_map>

class DeskCompanies;
class OpenBook;
class PelmarAPI;

// The companies list's state over the companies store: the split into companies that need action and those that are
// up to date, the counts, the filter and search, and the books shared with the user. The list keeps its own copy of
// each company at one address for as long as the company is in the book, with its lower-cased name and sort key, in
// both sort orders, so a keystroke in the search only walks the index. A change of the store is merged into it: a
// company that reads the same keeps its place and address, one that changed is updated in place and put back at its
// sorted place, new ones go in where they sort and gone ones leave, so a reload costs what its changes cost.
// Main thread only.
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
    // The matching companies of each block, in block order (the list's own copies, each kept at its address while
    // the company stays in the book).
    const QList<const PelmarCompany*>& needsActionCompanies() const { return m_needsShown; }
    const QList<const PelmarCompany*>& upToDateCompanies() const { return m_upToDateShown; }
    bool showsNeedsActionBlock() const { return m_filter != QLatin1String("clear") && !m_needsShown.isEmpty(); }
    bool showsUpToDateBlock() const { return m_filter != QLatin1String("action") && !m_upToDateShown.isEmpty(); }
    bool showsSearchField() const { return companyCount() >= kSearchFromCount; }
    // Where a company stands in the list with every company shown: the "Needs action" block, then "Up to date".
    int orderOf(const PelmarCompany* company) const;
    // Whether the last merge of the store updated this company's record in place.
    bool updatedByLastIndex(const PelmarCompany* company) const { return m_updated.contains(company); }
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

    // Merges the store's companies and attention items into the index; the model already follows the store's
    // changes itself. Nothing is told when nothing changed.
    void reindex();

Q_SIGNALS:
    // Anything shown changed: the store, the filter, the search or the books.
    void changed();
    // The store was merged into the index (before changed()): `touched` are the records that were updated in place,
    // added or removed (their addresses); what was kept for them is stale, and for every other company it holds.
    void indexed(const QSet<const PelmarCompany*>& touched);
    void sharedChanged();

private:
    struct Kept;
    void refilter();
    void derive(Kept& kept, const QCollator& collator) const;
    static bool sortsBefore(const Kept* a, const Kept* b);

    DeskCompanies& m_store;
    OpenBook& m_openBook;
    PelmarAPI& m_api;
    QString m_filter = QStringLiteral("all");
    QString m_search;
    QList<PelmarOpenBook> m_shared;
    QString m_book;
    Generation m_booksLoads;

    // A company as the list holds it, with what its place is worked out from.
    struct Kept {
        PelmarCompany company;
        QList<PelmarAttentionItem> items;
        QString lowerName;
        std::optional<QCollatorSortKey> key;
        int rank = 0;
        QString due;
        bool needsAction = false;
        int order = -1; // place with every company shown
        quint64 seen = 0; // the merge that last found it in the store
    };
    // By company id (a repeated id takes a suffix per repeat).
    std::unordered_map<QString, std::unique_ptr<Kept>> m_kept;
    QHash<const PelmarCompany*, const Kept*> m_byRecord;
    QList<Kept*> m_needsOrder; // companies needing action, sorted
    QList<Kept*> m_upToDateOrder;
    QHash<QString, QList<PelmarAttentionItem>> m_items;
    QSet<const PelmarCompany*> m_updated; // by the last merge, in place
    quint64 m_merges = 0;
    int m_needsActionCount = 0;
    // The filtered blocks, rebuilt when the search or the index changes.
    QList<const PelmarCompany*> m_needsShown;
    QList<const PelmarCompany*> m_upToDateShown;
};

// The list's rows as one flat model for a painted list view: each shown block's title, its companies, the line
// shown when nothing matches, and the incorporation banner last. The rows keep one order whatever the filter and
// search, so a change of either is told to the view as the runs of rows that go and come. A reload merged into the
// index is told as what it changed: a company updated in place as its row's data, one that sorts elsewhere now as
// that row moved, new and gone ones as rows inserted and removed; every other row, and any index kept on it (the row
// the keyboard is on), stays as it is.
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
        QString id; // the company's
    };
    QList<Row> rowsNow() const;
    void showRows();
    // A row's identity across merges: its company's address (kept while the company is in the book), else its kind
    // and block. An old row's company may be gone: its address is only compared, never read.
    static quintptr keyOf(const Row& row);
    // After a merge: rows that go are removed, the rows kept that keep their order (the longest such run) stay where
    // they are, the few others move to their new places, new rows are inserted, and only the rows whose company was
    // updated, or that now open or close their block's card, are told their data changed.
    void applyKeyed(const QList<Row>& rows);
    // The row's place in the list with every company shown.
    int rankOf(const Row& row) const;
    // Tells the view the runs of rows that went and came, and the rows that now open or close their block's card.
    void applyRuns(const QList<Row>& rows);

    CompaniesListModel& m_list;
    QList<Row> m_rows;
    bool m_indexed = true; // the index was merged since the rows were made: their places are known only by key
};
