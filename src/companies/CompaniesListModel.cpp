#include "companies/CompaniesListModel.h"

#include "book/BookCalls.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "companies/CompanyText.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QCollator>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

// Names sort in the user's language; the C locale (a bare session) would sort by code point, so English stands in.
QCollator nameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QCollator(locale);
}


} // namespace

CompaniesListModel::CompaniesListModel(DeskCompanies& store, OpenBook& book, PelmarAPI& api, QObject* parent)
    : QObject(parent), m_store(store), m_openBook(book), m_api(api)
{
    if (const std::optional<PelmarOpenBook> open = book.current())
        m_book = open->ownerId;
    connect(&store, &DeskCompanies::companiesChanged, this, &CompaniesListModel::reindex);
    connect(&store, &DeskCompanies::attentionChanged, this, &CompaniesListModel::reindex);
    connect(&store, &DeskCompanies::loadedChanged, this, &CompaniesListModel::changed);
    reindex();
}

void CompaniesListModel::setFilter(const QString& key)
{
    if (!setIfChanged(m_filter, key))
        return;
    Q_EMIT changed();
}

void CompaniesListModel::setSearch(const QString& text)
{
    const QString before = queryOf(m_search);
    if (!setIfChanged(m_search, text))
        return;
    if (queryOf(m_search) != before)
        refilter();
    Q_EMIT changed();
}

void CompaniesListModel::showAll()
{
    const bool searchChanged = !m_search.isEmpty();
    m_search.clear();
    m_filter = QStringLiteral("all");
    if (searchChanged)
        refilter();
    Q_EMIT changed();
}

int CompaniesListModel::companyCount() const
{
    return int(m_store.companies().size());
}

bool CompaniesListModel::needsAction(const PelmarCompany& company) const
{
    if (company.standing.status != QLatin1String("clear"))
        return true;
    const auto items = m_items.constFind(company.id);
    if (items == m_items.constEnd())
        return false;
    return std::any_of(items->begin(), items->end(),
                       [](const PelmarAttentionItem& item) { return item.level != QLatin1String("review"); });
}

QString CompaniesListModel::headerSubtitle() const
{
    if (!m_store.loaded())
        return QStringLiteral("Loading your companies…");
    const int n = companyCount();
    if (n == 0)
        return QStringLiteral("Keep every company in good standing with its registry.");
    const int k = m_needsActionCount;
    QString text = QString::number(n) + (n == 1 ? QStringLiteral(" company") : QStringLiteral(" companies"));
    if (k == 0)
        return text + QStringLiteral(" · all up to date");
    return text + QStringLiteral(" · ") + QString::number(k) + QStringLiteral(" need") + (k == 1 ? QStringLiteral("s") : QString())
        + QStringLiteral(" action");
}

bool CompaniesListModel::isReadOnly() const
{
    return m_openBook.isReadOnly();
}

std::optional<PelmarOpenBook> CompaniesListModel::openBook() const
{
    return m_openBook.current();
}

std::optional<QString> CompaniesListModel::tabForAttention(const std::optional<PelmarAttentionItem>& item)
{
    if (!item)
        return std::nullopt;
    if (item->packId)
        return QStringLiteral("board");
    if (item->meetingId)
        return QStringLiteral("meetings");
    if (item->filingId)
        return QStringLiteral("filings");
    if (item->requestId)
        return QStringLiteral("people");
    return QStringLiteral("overview");
}

QString CompaniesListModel::bookLabel(const PelmarOpenBook& book)
{
    QString label = book.firmName ? *book.firmName : book.ownerName + QStringLiteral("'s book");
    if (book.role == QLatin1String("viewer"))
        label += QStringLiteral(" (view only)");
    return label;
}

QString CompaniesListModel::queryOf(const QString& search)
{
    return trimBlanks(search).toLower();
}

QString CompaniesListModel::numberQueryOf(const QString& query)
{
    static const QRegularExpression prefix(QStringLiteral("^(rc|reg\\.?)\\s*"));
    QString number = query;
    return number.remove(prefix);
}

QCoro::Task<> CompaniesListModel::loadList()
{
    QPointer<CompaniesListModel> self(this);
    PelmarAPI& api = m_api;
    auto storeLoad = m_store.load();
    co_await std::move(storeLoad);
    if (!self)
        co_return;
    const Generation::Ticket ticket = self->m_booksLoads.next();
    try {
        auto request = pelmar::books(api);
        PelmarBooksResponse books = co_await std::move(request);
        if (!self || !self->m_booksLoads.isCurrent(ticket))
            co_return;
        if (books.sharedWithMe != self->m_shared) {
            self->m_shared = std::move(books.sharedWithMe);
            Q_EMIT self->sharedChanged();
            Q_EMIT self->changed();
        }
    } catch (const std::exception& e) {
        qCInfo(lcBook) << "shared books not loaded:" << e.what();
    }
}

void CompaniesListModel::switchBook(const QString& ownerId)
{
    m_book = ownerId;
    std::optional<PelmarOpenBook> chosen;
    for (const PelmarOpenBook& book : std::as_const(m_shared)) {
        if (book.ownerId == ownerId) {
            chosen = book;
            break;
        }
    }
    // Stored first, so the reload that follows already carries the chosen owner.
    m_openBook.save(chosen);
    Q_EMIT changed();
    detached(this, m_store.load(), "companies reload after a book switch");
}

void CompaniesListModel::reindex()
{
    const QList<PelmarCompany>& companies = m_store.companies();
    m_items.clear();
    for (const PelmarAttentionItem& item : m_store.attention())
        m_items[item.companyId].append(item);

    const QCollator collator = nameCollator();
    struct Keyed {
        Entry entry;
        int rank;
        QString due;
        QCollatorSortKey key;
    };
    QList<Keyed> needs;
    QList<Keyed> clear;
    m_needsActionCount = 0;
    for (const PelmarCompany& company : companies) {
        const bool needing = needsAction(company);
        Keyed keyed{Entry{&company, company.name.toLower(), needing}, companies::standingRank(company.standing.status),
                    company.nextDeadline ? company.nextDeadline->dueDate : QStringLiteral("9999"),
                    collator.sortKey(company.name)};
        if (needing) {
            ++m_needsActionCount;
            needs.append(std::move(keyed));
        } else {
            clear.append(std::move(keyed));
        }
    }
    std::stable_sort(needs.begin(), needs.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.key.compare(b.key) < 0;
    });
    std::stable_sort(clear.begin(), clear.end(), [](const Keyed& a, const Keyed& b) {
        if (a.due != b.due)
            return a.due < b.due;
        return a.key.compare(b.key) < 0;
    });
    m_needsOrder.clear();
    m_upToDateOrder.clear();
    m_needsOrder.reserve(needs.size());
    m_upToDateOrder.reserve(clear.size());
    for (Keyed& keyed : needs)
        m_needsOrder.append(std::move(keyed.entry));
    for (Keyed& keyed : clear)
        m_upToDateOrder.append(std::move(keyed.entry));
    m_order.clear();
    m_order.reserve(companies.size());
    for (const Entry& entry : std::as_const(m_needsOrder))
        m_order.insert(entry.company, int(m_order.size()));
    for (const Entry& entry : std::as_const(m_upToDateOrder))
        m_order.insert(entry.company, int(m_order.size()));
    refilter();
    Q_EMIT indexed();
    Q_EMIT changed();
}

void CompaniesListModel::refilter()
{
    const QString query = queryOf(m_search);
    const QString number = numberQueryOf(query);
    const auto matches = [&](const Entry& entry) {
        if (query.isEmpty())
            return true;
        if (entry.lowerName.contains(query))
            return true;
        // An empty needle is contained in nothing.
        return !number.isEmpty() && entry.company->rcNumber && entry.company->rcNumber->contains(number);
    };
    m_needsShown.clear();
    m_upToDateShown.clear();
    for (const Entry& entry : std::as_const(m_needsOrder)) {
        if (matches(entry))
            m_needsShown.append(entry.company);
    }
    for (const Entry& entry : std::as_const(m_upToDateOrder)) {
        if (matches(entry))
            m_upToDateShown.append(entry.company);
    }
}

// ---- CompanyRowsModel ----

CompanyRowsModel::CompanyRowsModel(CompaniesListModel& list, QObject* parent) : QAbstractListModel(parent), m_list(list)
{
    connect(&list, &CompaniesListModel::indexed, this, [this] { m_indexed = true; });
    connect(&list, &CompaniesListModel::changed, this, &CompanyRowsModel::showRows);
    showRows();
}

int CompanyRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompanyRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KindRole: return int(row.kind);
    case CompanyIdRole: return row.company ? row.company->id : QString();
    case FirstInBlockRole: return row.first;
    case LastInBlockRole: return row.last;
    case BlockRole: return row.block;
    case Qt::DisplayRole:
        if (row.kind == Kind::BlockTitle)
            return row.block == QLatin1String("action") ? QStringLiteral("NEEDS ACTION") : QStringLiteral("UP TO DATE");
        if (row.company)
            return row.company->name;
        return row.kind == Kind::NoMatch ? QStringLiteral("No companies match.")
                                         : QStringLiteral("Incorporating a new company? Get an incorporation checklist");
    case Qt::ToolTipRole: {
        // A narrow list elides a row's name and line: the whole of both reach the user here.
        if (!row.company)
            return {};
        const companies::RowLine line = companies::rowLine(*row.company, m_list.itemsFor(row.company->id));
        return line.text.isEmpty() ? row.company->name : row.company->name + QLatin1Char('\n') + line.text;
    }
    default: break;
    }
    return {};
}

QList<CompanyRowsModel::Row> CompanyRowsModel::rowsNow() const
{
    QList<Row> rows;
    const auto addBlock = [&rows](const QString& block, const QList<const PelmarCompany*>& companies) {
        rows.append(Row{Kind::BlockTitle, nullptr, false, false, block});
        for (qsizetype i = 0; i < companies.size(); ++i)
            rows.append(
                Row{Kind::Company, companies.at(i), i == 0, i == companies.size() - 1, block, companies.at(i)->id});
    };
    if (m_list.store().loaded() && m_list.companyCount() > 0) {
        if (m_list.showsNeedsActionBlock()) {
            rows.reserve(m_list.needsActionCompanies().size() + m_list.upToDateCompanies().size() + 4);
            addBlock(QStringLiteral("action"), m_list.needsActionCompanies());
        }
        if (m_list.showsUpToDateBlock())
            addBlock(QStringLiteral("clear"), m_list.upToDateCompanies());
        if (rows.isEmpty())
            rows.append(Row{Kind::NoMatch});
        rows.append(Row{Kind::Banner});
    }
    return rows;
}

int CompanyRowsModel::rankOf(const Row& row) const
{
    const int needs = m_list.needsActionCount();
    const int all = m_list.companyCount();
    switch (row.kind) {
    case Kind::BlockTitle: return row.block == QLatin1String("action") ? 0 : 1 + needs;
    case Kind::Company: {
        const int order = m_list.orderOf(row.company);
        return order < needs ? 1 + order : 2 + order;
    }
    case Kind::NoMatch: return 2 + all;
    case Kind::Banner: return 3 + all;
    }
    return 0;
}

void CompanyRowsModel::showRows()
{
    const QList<Row> rows = rowsNow();
    if (!m_indexed) {
        applyRuns(rows);
        return;
    }
    m_indexed = false;
    applyKeyed(rows);
}

std::pair<int, QString> CompanyRowsModel::keyOf(const Row& row)
{
    switch (row.kind) {
    case Kind::Company:
        return {int(row.kind), row.id};
    case Kind::BlockTitle:
        return {int(row.kind), row.block};
    case Kind::NoMatch:
    case Kind::Banner:
        return {int(row.kind), QString()};
    }
    return {};
}

void CompanyRowsModel::applyKeyed(const QList<Row>& rows)
{
    QHash<std::pair<int, QString>, int> newAt;
    newAt.reserve(rows.size());
    for (int j = 0; j < rows.size(); ++j)
        newAt.insert(keyOf(rows.at(j)), j);
    const int oldCount = int(m_rows.size());
    QList<int> to(oldCount, -1); // each old row's place among the new ones
    for (int i = 0; i < oldCount; ++i)
        to[i] = newAt.value(keyOf(m_rows.at(i)), -1);
    // The longest run of old rows whose new places rise: they stay, the others go and come back where they belong.
    QList<int> tails; // old row ending the best run of each length
    QList<int> before(oldCount, -1);
    for (int i = 0; i < oldCount; ++i) {
        if (to.at(i) < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), to.at(i),
                                         [&to](int row, int place) { return to.at(row) < place; });
        before[i] = at == tails.begin() ? -1 : *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> stays(oldCount, false);
    QList<bool> kept(rows.size(), false);
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i)) {
        stays[i] = true;
        kept[to.at(i)] = true;
        m_rows[i] = rows.at(to.at(i)); // the old record may be gone: the row takes the new one at once
    }
    for (int i = oldCount - 1; i >= 0;) {
        if (stays.at(i)) {
            --i;
            continue;
        }
        int from = i;
        while (from > 0 && !stays.at(from - 1))
            --from;
        beginRemoveRows(QModelIndex(), from, i);
        m_rows.remove(from, i - from + 1);
        endRemoveRows();
        i = from - 1;
    }
    for (int j = 0; j < rows.size();) {
        if (kept.at(j)) {
            ++j;
            continue;
        }
        int last = j;
        while (last + 1 < rows.size() && !kept.at(last + 1))
            ++last;
        beginInsertRows(QModelIndex(), j, last);
        m_rows.insert(j, last - j + 1, Row{Kind::Banner});
        for (int k = j; k <= last; ++k)
            m_rows[k] = rows.at(k);
        endInsertRows();
        j = last + 1;
    }
    m_rows = rows;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void CompanyRowsModel::applyRuns(const QList<Row>& rows)
{
    struct Run {
        int from;
        int to;
    };
    QList<Run> gone; // in the old rows
    QList<Run> come; // in the new rows
    QList<int> restyled; // kept rows that became or stopped being the first or last of their block (new rows)
    const auto extend = [](QList<Run>& runs, int at) {
        if (!runs.isEmpty() && runs.last().to == at - 1)
            runs.last().to = at;
        else
            runs.append(Run{at, at});
    };
    int i = 0;
    int j = 0;
    const int oldCount = int(m_rows.size());
    const int newCount = int(rows.size());
    while (i < oldCount || j < newCount) {
        const int was = i < oldCount ? rankOf(m_rows.at(i)) : std::numeric_limits<int>::max();
        const int now = j < newCount ? rankOf(rows.at(j)) : std::numeric_limits<int>::max();
        if (was == now) {
            if (m_rows.at(i).first != rows.at(j).first || m_rows.at(i).last != rows.at(j).last)
                restyled.append(j);
            ++i;
            ++j;
        } else if (was < now) {
            extend(gone, i++);
        } else {
            extend(come, j++);
        }
    }
    for (auto run = gone.crbegin(); run != gone.crend(); ++run) {
        beginRemoveRows(QModelIndex(), run->from, run->to);
        m_rows.remove(run->from, run->to - run->from + 1);
        endRemoveRows();
    }
    for (const Run& run : std::as_const(come)) {
        beginInsertRows(QModelIndex(), run.from, run.to);
        m_rows.insert(run.from, run.to - run.from + 1, Row{Kind::Banner});
        for (int k = run.from; k <= run.to; ++k)
            m_rows[k] = rows.at(k);
        endInsertRows();
    }
    m_rows = rows;
    for (const int row : std::as_const(restyled))
        Q_EMIT dataChanged(index(row), index(row), {FirstInBlockRole, LastInBlockRole});
}
