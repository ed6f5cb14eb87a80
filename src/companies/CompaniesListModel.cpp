/*
 * Turns the store's companies and attention items into two sorted orders, those needing action and
 * those up to date, narrows them by the search, and shows the result as rows of a Qt list model. A
 * store change runs reindex(), which merges it into kept records, rebuilds the shown lists, then
 * emits indexed() before changed(). The rows model notes the first signal and updates on the
 * second, so that order must hold. Records are identified by the address of their company, which
 * stays the same while a record is kept; lists and rows hold these addresses, not copies.
 */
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
    // Companies and attention items both decide the order, so either one starts a merge. The
    // loaded flag alters just the texts and whether rows are shown, so a plain changed() is enough
    // for it.
    connect(&store, &DeskCompanies::companiesChanged, this, &CompaniesListModel::reindex);
    connect(&store, &DeskCompanies::attentionChanged, this, &CompaniesListModel::reindex);
    connect(&store, &DeskCompanies::loadedChanged, this, &CompaniesListModel::changed);
    reindex();
}

void CompaniesListModel::setFilter(const QString& key)
{
    // No refilter here: the shown lists depend on the search alone, and the filter is not read
    // when they are built.
    if (!setIfChanged(m_filter, key))
        return;
    Q_EMIT changed();
}

void CompaniesListModel::setSearch(const QString& text)
{
    // The normalised queries are compared, not the raw texts: going from "Acme" to "acme" gives
    // the same matches, so the lists stand, yet changed() still goes out because the text itself
    // differs.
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

// The second number counts the whole book, whatever the search or filter hides. One company that
// needs action reads "1 company · 1 needs action"; three with two such read "3 companies · 2 need
// action".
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

// The first id present decides, so the order of the tests matters: an item with both a pack and a
// meeting opens "board". An item with none of the four ids gives "overview", while no item at all
// gives no tab.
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

// Expects a query already lowered by queryOf(), since the pattern is in lower case. "rc 12345" and
// "reg. 12345" both give "12345", a bare "12345" passes unchanged, and "rc" alone gives an empty
// text.
QString CompaniesListModel::numberQueryOf(const QString& query)
{
    static const QRegularExpression prefix(QStringLiteral("^(rc|reg\\.?)\\s*"));
    QString number = query;
    return number.remove(prefix);
}

QCoro::Task<> CompaniesListModel::loadList()
{
    // The model may be destroyed while the coroutine is suspended, so self is checked after each
    // wait before a member is touched.
    QPointer<CompaniesListModel> self(this);
    PelmarAPI& api = m_api;
    auto storeLoad = m_store.load();
    co_await std::move(storeLoad);
    if (!self)
        co_return;
    // The ticket is taken once the store's load is over. If another call takes a newer one while
    // the books are awaited, this reply is dropped.
    const Generation::Ticket ticket = self->m_booksLoads.next();
    try {
        auto request = pelmar::books(api);
        PelmarBooksResponse books = co_await std::move(request);
        if (!self || !self->m_booksLoads.isCurrent(ticket))
            co_return;
        // Compared before the move, so an unchanged answer emits nothing. On a failure the shared
        // books stay as they were.
        if (books.sharedWithMe != self->m_shared) {
            self->m_shared = std::move(books.sharedWithMe);
            Q_EMIT self->sharedChanged();
            Q_EMIT self->changed();
        }
    } catch (const std::exception& e) {
        qCInfo(lcBook) << "shared books not loaded:" << e.what();
    }
}

// An id that matches none of the shared books leaves the choice empty, and that empty choice is
// what gets saved.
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

// The pointer serves as a hash key and is not followed, so a row may ask about a company whose
// record has gone; the answer is then -1.
int CompaniesListModel::orderOf(const PelmarCompany* company) const
{
    const Kept* kept = m_byRecord.value(company);
    return kept ? kept->order : -1;
}

// Reads kept.company and kept.items, so both must be set first. The sort key is stored to spare
// sortsBefore() a full collation at each comparison.
void CompaniesListModel::derive(Kept& kept, const QCollator& collator) const
{
    const PelmarCompany& company = kept.company;
    kept.lowerName = company.name.toLower();
    kept.key = collator.sortKey(company.name);
    kept.rank = companies::standingRank(company.standing.status);
    // Due dates are compared as text, so "9999" puts a company without a deadline after one due
    // in, say, 2031.
    kept.due = company.nextDeadline ? company.nextDeadline->dueDate : QStringLiteral("9999");
    // A "clear" company still needs action if one of its items has a level other than "review";
    // with nothing but "review" items it counts as up to date.
    kept.needsAction = company.standing.status != QLatin1String("clear")
        || std::any_of(kept.items.begin(), kept.items.end(),
                       [](const PelmarAttentionItem& item) { return item.level != QLatin1String("review"); });
}

bool CompaniesListModel::sortsBefore(const Kept* a, const Kept* b)
{
    // Needing action: by standing, then name; up to date: by next deadline, then name. The id settles a tie, so a
    // company put back after a change lands where a fresh sort puts it.
    if (a->needsAction) {
        // Only a's side is looked at, so both records must belong to the same order.
        if (a->rank != b->rank)
            return a->rank < b->rank;
    } else if (a->due != b->due) {
        return a->due < b->due;
    }
    const int byName = a->key->compare(*b->key);
    if (byName != 0)
        return byName < 0;
    return a->company.id < b->company.id;
}

// Merges the store's lists into the kept records instead of rebuilding them, so an unchanged
// company keeps its address and place. Changed and new records are gathered in placed, those not
// met are dropped, and the orders are then repaired and numbered again.
void CompaniesListModel::reindex()
{
    const QList<PelmarCompany>& companies = m_store.companies();
    QHash<QString, QList<PelmarAttentionItem>> items;
    for (const PelmarAttentionItem& item : m_store.attention())
        items[item.companyId].append(item);

    const QCollator collator = nameCollator();
    // Each merge has its own number. A record whose seen differs from it after the loop was not in
    // the store's list, so no flags need resetting between merges.
    const quint64 merge = ++m_merges;
    m_updated.clear();
    QSet<const PelmarCompany*> touched;
    QList<Kept*> placed; // changed or new: to be put at their sorted places
    QHash<QString, int> repeats; // ids met more than once in this merge
    for (const PelmarCompany& company : companies) {
        QString key = company.id;
        auto found = m_kept.find(key);
        // A record already stamped in this merge means a repeated id. The first keeps the plain id
        // as its key, the second gets the id, a line break and 1, the third the same with 2; a
        // repeat thus finds its own record again in the next merge.
        if (found != m_kept.end() && found->second->seen == merge) {
            // The same id again: kept apart by its repeat.
            const int repeat = ++repeats[company.id];
            key = company.id + QLatin1Char('\n') + QString::number(repeat);
            found = m_kept.find(key);
        }
        const auto itemsOf = items.constFind(company.id);
        const QList<PelmarAttentionItem> noItems;
        const QList<PelmarAttentionItem>& its = itemsOf == items.constEnd() ? noItems : *itemsOf;
        if (found == m_kept.end()) {
            // Allocated on its own so that the address of its company survives changes to the map;
            // m_byRecord, the shown lists and the rows all rely on that.
            auto kept = std::make_unique<Kept>();
            kept->company = company;
            kept->items = its;
            derive(*kept, collator);
            kept->seen = merge;
            m_byRecord.insert(&kept->company, kept.get());
            touched.insert(&kept->company);
            placed.append(kept.get());
            m_kept.emplace(std::move(key), std::move(kept));
            continue;
        }
        Kept& kept = *found->second;
        kept.seen = merge;
        // Skipped records keep their derived values and place, and stay out of m_updated, so their
        // rows are not repainted for their data.
        if (kept.company == company && kept.items == its)
            continue;
        kept.company = company;
        kept.items = its;
        derive(kept, collator);
        kept.order = -2; // out of its place until put back
        // The record is overwritten at the same address, so comparing pointers cannot reveal the
        // change; this set is what tells the rows model.
        m_updated.insert(&kept.company);
        touched.insert(&kept.company);
        placed.append(&kept);
    }
    bool gone = false;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->second->seen == merge) {
            ++it;
            continue;
        }
        // Marked now, erased later: the orders still point at this record, and removeIf() below
        // reads its mark through those pointers.
        it->second->order = -2;
        gone = true;
        ++it;
    }
    // The same data delivered again ends here, with no signal and no row touched.
    if (placed.isEmpty() && !gone)
        return;
    m_items = std::move(items);

    // Out of both orders go the changed and the gone; the rest keep their order among themselves.
    const auto outOfPlace = [](const Kept* kept) { return kept->order == -2; };
    m_needsOrder.removeIf(outOfPlace);
    m_upToDateOrder.removeIf(outOfPlace);
    // By now neither order points at the gone records. They are erased after the new ones were
    // allocated, so a new record cannot take a gone one's address within the same merge and be
    // mistaken for its row.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->second->seen == merge) {
            ++it;
            continue;
        }
        m_byRecord.remove(&it->second->company);
        // The address outlives the record in this set, so whoever receives indexed() must not
        // follow a pointer from it without knowing that the company is still kept.
        touched.insert(&it->second->company);
        it = m_kept.erase(it);
    }
    // With 1600 kept companies the limit is 64 + 100 = 164: up to 164 placed records are inserted
    // one at a time, and 165 bring a full sort.
    const qsizetype few = 64 + qsizetype(m_kept.size()) / 16;
    if (placed.size() > few) {
        // Most of the book changed: sorted afresh.
        for (Kept* kept : std::as_const(placed))
            (kept->needsAction ? m_needsOrder : m_upToDateOrder).append(kept);
        std::sort(m_needsOrder.begin(), m_needsOrder.end(), sortsBefore);
        std::sort(m_upToDateOrder.begin(), m_upToDateOrder.end(), sortsBefore);
    } else {
        for (Kept* kept : std::as_const(placed)) {
            QList<Kept*>& order = kept->needsAction ? m_needsOrder : m_upToDateOrder;
            // The binary search needs the rest of the order to be sorted already, which holds
            // because changed records were taken out and the others kept their keys.
            order.insert(std::upper_bound(order.begin(), order.end(), kept, sortsBefore), kept);
        }
    }
    m_needsActionCount = int(m_needsOrder.size());
    // One count runs through both orders: with 3 companies needing action they get 0 to 2, and the
    // first up-to-date one gets 3. rankOf() depends on this.
    int at = 0;
    for (Kept* kept : std::as_const(m_needsOrder))
        kept->order = at++;
    for (Kept* kept : std::as_const(m_upToDateOrder))
        kept->order = at++;
    // Must come before the signals: until it runs, the shown lists may still point at erased
    // records.
    refilter();
    Q_EMIT indexed(touched);
    Q_EMIT changed();
}

void CompaniesListModel::refilter()
{
    const QString query = queryOf(m_search);
    // "rc 12" finds a name containing "rc 12" or a number containing "12". A bare "rc" leaves no
    // number to look for, so names alone decide.
    const QString number = numberQueryOf(query);
    const auto matches = [&](const Kept* kept) {
        if (query.isEmpty())
            return true;
        if (kept->lowerName.contains(query))
            return true;
        // An empty needle is contained in nothing.
        return !number.isEmpty() && kept->company.rcNumber && kept->company.rcNumber->contains(number);
    };
    m_needsShown.clear();
    m_upToDateShown.clear();
    m_needsShown.reserve(m_needsOrder.size());
    m_upToDateShown.reserve(m_upToDateOrder.size());
    // Walking the sorted orders keeps the matches sorted, so the shown lists need no sort of their
    // own.
    for (const Kept* kept : std::as_const(m_needsOrder)) {
        if (matches(kept))
            m_needsShown.append(&kept->company);
    }
    for (const Kept* kept : std::as_const(m_upToDateOrder)) {
        if (matches(kept))
            m_upToDateShown.append(&kept->company);
    }
}

// ---- CompanyRowsModel ----

CompanyRowsModel::CompanyRowsModel(CompaniesListModel& list, QObject* parent) : QAbstractListModel(parent), m_list(list)
{
    // Only noted here, as the rows are updated on the changed() that follows.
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
        // A block's only company is both its first and its last row.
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
        // A block adds at least its title, so rows are empty here only when neither block was
        // shown. The banner follows in either case.
        if (rows.isEmpty())
            rows.append(Row{Kind::NoMatch});
        rows.append(Row{Kind::Banner});
    }
    return rows;
}

// Gives a row its place in the unfiltered list, so rows shown under different searches can be
// compared. With 2 of 5 companies needing action: title 0, companies 1 and 2, second title 3,
// companies 4 to 6, no-match 7, banner 8.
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
    // A search or filter change leaves the ranks alone, so old and new rows can be merged by rank.
    // After a merge of the store's data the old ranks no longer hold, and rows are matched by key
    // instead.
    if (!m_indexed) {
        applyRuns(rows);
        return;
    }
    m_indexed = false;
    applyKeyed(rows);
}

// The company's address is used as a plain number. Old rows may refer to erased records, so
// nothing may be read through it here.
quintptr CompanyRowsModel::keyOf(const Row& row)
{
    switch (row.kind) {
    case Kind::Company:
        return quintptr(row.company);
    case Kind::BlockTitle:
        return row.block == QLatin1String("action") ? 1 : 2;
    case Kind::NoMatch:
        return 3;
    case Kind::Banner:
        return 4;
    }
    return 0;
}

// Works in a fixed order: rows that went are removed, kept ones moved, new ones inserted, and
// changed ones announced last. Each step counts on the positions left by the one before.
void CompanyRowsModel::applyKeyed(const QList<Row>& rows)
{
    QHash<quintptr, int> newAt;
    newAt.reserve(rows.size());
    for (int j = 0; j < rows.size(); ++j)
        newAt.insert(keyOf(rows.at(j)), j);
    const int oldCount = int(m_rows.size());
    QList<int> to(oldCount, -1); // each old row's place among the new ones
    for (int i = 0; i < oldCount; ++i)
        to[i] = newAt.value(keyOf(m_rows.at(i)), -1);
    // The longest run of old rows whose new places rise: they stay, the others kept move to their places.
    QList<int> tails; // old row ending the best run of each length
    QList<int> before(oldCount, -1);
    // For places 2, 0, 1, 3 the best run is 0, 1, 3, so just the first row has to move. The binary
    // search finds the shortest run this row cannot extend and makes the row its new end, or
    // starts a longer run.
    for (int i = 0; i < oldCount; ++i) {
        if (to.at(i) < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), to.at(i),
                                         [&to](int row, int place) { return to.at(row) < place; });
        // Links the row to the end of the run one shorter, so the whole run can be walked back
        // from the last tail.
        before[i] = at == tails.begin() ? -1 : *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> stays(oldCount, false);
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i))
        stays[i] = true;
    QList<int> moving; // new places of the kept rows out of order
    for (int i = 0; i < oldCount; ++i) {
        if (to.at(i) >= 0 && !stays.at(i))
            moving.append(to.at(i));
    }
    // Past a few moves each is a walk of the list: so many rows go and come back instead.
    const bool moves = moving.size() <= 64;
    QList<bool> kept(rows.size(), false); // new rows that are old rows kept
    QList<int> restyled; // new rows kept whose data changed
    for (int i = 0; i < oldCount; ++i) {
        if (to.at(i) < 0)
            continue;
        if (!stays.at(i) && !moves) {
            // Treated as gone from here on: it is removed below and, since kept stays false at its
            // new place, inserted again with the new rows.
            to[i] = -1;
            continue;
        }
        const Row& was = m_rows.at(i);
        const Row& now = rows.at(to.at(i));
        kept[to.at(i)] = true;
        if (was.first != now.first || was.last != now.last || (now.company && m_list.updatedByLastIndex(now.company)))
            restyled.append(to.at(i));
    }

    // The rows that went, from the last.
    for (int i = oldCount - 1; i >= 0;) {
        if (to.at(i) >= 0) {
            --i;
            continue;
        }
        int from = i;
        while (from > 0 && to.at(from - 1) < 0)
            --from;
        beginRemoveRows(QModelIndex(), from, i);
        m_rows.remove(from, i - from + 1);
        endRemoveRows();
        i = from - 1;
    }
    // The rows kept now, by their new places; each moved one goes after the kept row before it in the new order.
    if (moves && !moving.isEmpty()) {
        QList<int> places; // the new place of each row as it stands
        places.reserve(m_rows.size());
        for (const Row& row : std::as_const(m_rows))
            places.append(newAt.value(keyOf(row)));
        // In rising order, the kept row before each moved one is already settled when its turn
        // comes.
        std::sort(moving.begin(), moving.end());
        for (const int place : std::as_const(moving)) {
            const int from = int(places.indexOf(place));
            int after = -1; // the kept row before it in the new order, where it stands
            for (int j = place - 1; j >= 0; --j) {
                if (kept.at(j)) {
                    after = int(places.indexOf(j));
                    break;
                }
            }
            const int target = after + 1;
            // Already right behind its predecessor. A target of from + 1, which would also be no
            // move, cannot arise, because the predecessor is another row.
            if (from == target)
                continue;
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), target);
            // beginMoveRows() counts the target with the row still in its old place, QList::move()
            // by where it ends up. For places 2, 0, 1, 3 the row at 0 has target 3 and lands at 2.
            const int landing = from < target ? target - 1 : target;
            m_rows.move(from, landing);
            places.move(from, landing);
            endMoveRows();
        }
    }
    // All rows before j already match the new list, so j is both the new place and the current
    // position to insert at.
    for (int j = 0; j < rows.size();) {
        if (kept.at(j)) {
            ++j;
            continue;
        }
        int last = j;
        while (last + 1 < rows.size() && !kept.at(last + 1))
            ++last;
        beginInsertRows(QModelIndex(), j, last);
        // Placeholders make the room and are overwritten before endInsertRows(), when views may
        // start to read them.
        m_rows.insert(j, last - j + 1, Row{Kind::Banner});
        for (int k = j; k <= last; ++k)
            m_rows[k] = rows.at(k);
        endInsertRows();
        j = last + 1;
    }
    // Gives the kept rows their new first and last marks, and must precede dataChanged(), on which
    // views read them again.
    m_rows = rows;
    std::sort(restyled.begin(), restyled.end());
    // Neighbours share one signal: 3, 4 and 7 are announced as 3 to 4 and then 7. No roles are
    // named, since a changed record can affect them all.
    for (int k = 0; k < restyled.size();) {
        int last = k;
        while (last + 1 < restyled.size() && restyled.at(last + 1) == restyled.at(last) + 1)
            ++last;
        Q_EMIT dataChanged(index(restyled.at(k)), index(restyled.at(last)));
        k = last + 1;
    }
}

// Walks both lists once by rank, like a merge of sorted lists. It needs ranks that rise in each
// list and are computed from the same order, so it must not run on rows from before a reindex().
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
        // A list that has ended counts as the largest rank, so what is left of the other falls
        // into its runs.
        const int was = i < oldCount ? rankOf(m_rows.at(i)) : std::numeric_limits<int>::max();
        const int now = j < newCount ? rankOf(rows.at(j)) : std::numeric_limits<int>::max();
        if (was == now) {
            if (m_rows.at(i).first != rows.at(j).first || m_rows.at(i).last != rows.at(j).last)
                restyled.append(j);
            ++i;
            // Old ranks 0, 1, 2, 8 against new 0, 2, 8 leave one gone run, from 1 to 1; the row of
            // rank 2 is matched and, now first in its block, restyled.
            ++j;
        } else if (was < now) {
            extend(gone, i++);
        } else {
            extend(come, j++);
        }
    }
    // Removals use old positions and so go from the last run; insertions use new positions and go
    // from the first. Either one reversed would shift the runs still to come.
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
    // Companies' data has not changed on this path, so the two roles for block edges are all that
    // views need to read again.
    for (const int row : std::as_const(restyled))
        Q_EMIT dataChanged(index(row), index(row), {FirstInBlockRole, LastInBlockRole});
}
