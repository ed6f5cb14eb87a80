#include "companies/CompaniesListModel.h"

#include "CompaniesEnv.h"
#include "TestRegistry.h"
#include "book/OpenBook.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

using namespace companiestest;

namespace {
QStringList names(const QList<const PelmarCompany*>& companies)
{
    QStringList out;
    for (const PelmarCompany* c : companies)
        out << c->name;
    return out;
}
// The four arguments share one type, so the compiler cannot catch a swap: the order is pack,
// meeting, filing, request.
PelmarAttentionItem attention(std::optional<QString> pack, std::optional<QString> meeting, std::optional<QString> filing,
                              std::optional<QString> request)
{
    PelmarAttentionItem item;
    item.packId = std::move(pack);
    item.meetingId = std::move(meeting);
    item.filingId = std::move(filing);
    item.requestId = std::move(request);
    return item;
}
} // namespace

// Qt Test runs each private slot as a test, but a slot ending in _data only fills the table for
// the slot it is named after, which then runs once per row. The two names must change together.
class CompaniesListModelTest : public QObject {
    Q_OBJECT
private slots:
    // Of the statuses sent here, all but clear put a company among those needing action. A clear
    // company joins them when it has an attention item of level due, but not for one of level
    // review, so cd and cr land in different blocks.
    void splitsSortsAndCounts()
    {
        CompaniesEnv env;
        standin::setBookCompanies(
            env.server, QString(),
            QJsonArray{company("a", "A", "review"), company("z", "Z", "exposed"), company("b", "B", "due"),
                       company("c", "C", "unknown"), company("b2", "Bb", "due"), company("m", "March", "clear", "2026-03-01"),
                       company("n", "None", "clear"), company("j", "January", "clear", "2026-01-15"),
                       company("j2", "Also January", "clear", "2026-01-15"), company("cd", "Clear with due item", "clear"),
                       company("cr", "Clear with review item", "clear")},
            QJsonArray{item("cd", "due"), item("cr", "review")});
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        // Read before any load, so the list must not claim to be empty yet; the text for an empty
        // book is in subtitles_data.
        QCOMPARE(list.headerSubtitle(), QStringLiteral("Loading your companies…"));
        await(env.store.load());
        QCOMPARE(names(list.needsActionCompanies()), (QStringList{"Z", "B", "Bb", "A", "C", "Clear with due item"}));
        // The nearest deadline comes first and companies without one come last. Names break ties:
        // Also January was sent after January with the same date but stands before it, and Clear
        // with review item stands before None, which was sent earlier.
        QCOMPARE(names(list.upToDateCompanies()),
                 (QStringList{"Also January", "January", "March", "Clear with review item", "None"}));
        QCOMPARE(list.needsActionCount(), 6);
        QCOMPARE(list.headerSubtitle(), QStringLiteral("11 companies · 6 need action"));
        QVERIFY(list.showsSearchField());
    }

    void subtitles_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("empty") << QStringList{} << "Keep every company in good standing with its registry.";
        QTest::newRow("one needing action") << QStringList{"due"} << "1 company · 1 needs action";
        QTest::newRow("all up to date") << QStringList{"clear", "clear", "clear"} << "3 companies · all up to date";
        QTest::newRow("three, one needs") << QStringList{"clear", "exposed", "clear"} << "3 companies · 1 needs action";
    }
    void subtitles()
    {
        QFETCH(QStringList, statuses);
        CompaniesEnv env;
        QJsonArray companies;
        for (int i = 0; i < statuses.size(); ++i)
            companies.append(company(QString::number(i), QStringLiteral("Co %1").arg(i), statuses.at(i)));
        standin::setBookCompanies(env.server, QString(), companies);
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(env.store.load());
        QTEST(list.headerSubtitle(), "subtitle");
        // Each row above has at most three companies, so this expects no search field; the eleven
        // in splitsSortsAndCounts check the other side.
        QCOMPARE(list.showsSearchField(), statuses.size() >= 6);
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("empty: all") << "" << QStringList{"Harbour Energy", "Reggae Records", "Northwind Arcade"};
        // The outer blanks and the leading REG. take no part in the match. What is left, 12, is
        // found in RC 1234 and 512 but not in BN 999, and Reggae Records is not found by its name
        // either.
        QTest::newRow("REG. and digits, blanks around") << "  REG. 12 \t" << QStringList{"Harbour Energy", "Northwind Arcade"};
        // With nothing after it, rc is matched as plain text and found in Arcade. Harbour Energy
        // stays out although its number is RC 1234.
        QTest::newRow("rc alone matches names only") << "rc" << QStringList{"Northwind Arcade"};
        QTest::newRow("name in any case") << "ENERGY" << QStringList{"Harbour Energy"};
        // The lower-case bn does not match BN 999, whereas names match in any case, as ENERGY
        // shows.
        QTest::newRow("letters of a number match lower case only") << "rc bn" << QStringList{};
        // Spaces and tabs at the ends are dropped, as the REG. row shows, but a line break stays
        // part of the text, so Northwind Arcade does not match.
        QTest::newRow("a line break is not trimmed") << "north\n" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, search);
        CompaniesEnv env;
        standin::setBookCompanies(env.server, QString(),
                                  QJsonArray{company("h", "Harbour Energy", "clear", "2026-01-01", "RC 1234"),
                                             company("r", "Reggae Records", "clear", "2026-02-01", "BN 999"),
                                             company("n", "Northwind Arcade", "clear", "2026-03-01", "512")});
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(env.store.load());
        list.setSearch(search);
        QTEST(names(list.upToDateCompanies()), "found");
    }

    void filterAndShowAll()
    {
        CompaniesEnv env;
        standin::setBookCompanies(env.server, QString(),
                                  QJsonArray{company("x", "Exposed Co", "exposed"), company("y", "Clear Co", "clear")});
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(env.store.load());
        // Filter and search apply together: clear leaves out Exposed Co and the text exposed
        // leaves out Clear Co, so neither block has a company. Either one alone would leave one.
        list.setFilter(QStringLiteral("clear"));
        list.setSearch(QStringLiteral("exposed"));
        QVERIFY(!list.showsNeedsActionBlock());
        QVERIFY(!list.showsUpToDateBlock()); // the no-match line shows
        // Built while nothing matches and kept through showAll(), so the checks after that call
        // also prove that the rows follow the list.
        CompanyRowsModel rows(list);
        QCOMPARE(rows.kind(0), CompanyRowsModel::Kind::NoMatch);
        list.showAll();
        QCOMPARE(list.filter(), QStringLiteral("all"));
        QCOMPARE(list.search(), QString());
        QVERIFY(list.showsNeedsActionBlock() && list.showsUpToDateBlock());
        QCOMPARE(rows.kind(0), CompanyRowsModel::Kind::BlockTitle);
        QCOMPARE(rows.company(1)->name, QStringLiteral("Exposed Co"));
        QCOMPARE(rows.kind(rows.rowCount() - 1), CompanyRowsModel::Kind::Banner);
    }

    // The first id present decides the tab, in the order pack, meeting, filing, request. Rows that
    // also set a later id check that the earlier one wins. No item at all gives no tab, while an
    // item with none of the four ids gives overview.
    void tabs_data()
    {
        QTest::addColumn<std::optional<PelmarAttentionItem>>("item");
        QTest::addColumn<std::optional<QString>>("tab");
        QTest::newRow("row itself") << std::optional<PelmarAttentionItem>() << std::optional<QString>();
        QTest::newRow("pack beats meeting") << std::optional(attention("p", "m", std::nullopt, std::nullopt)) << std::optional<QString>("board");
        QTest::newRow("meeting") << std::optional(attention(std::nullopt, "m", "f", "r")) << std::optional<QString>("meetings");
        QTest::newRow("filing") << std::optional(attention(std::nullopt, std::nullopt, "f", "r")) << std::optional<QString>("filings");
        QTest::newRow("request only") << std::optional(attention(std::nullopt, std::nullopt, std::nullopt, "r")) << std::optional<QString>("people");
        QTest::newRow("none of the four") << std::optional(attention(std::nullopt, std::nullopt, std::nullopt, std::nullopt))
                                          << std::optional<QString>("overview");
    }
    void tabs()
    {
        QFETCH(std::optional<PelmarAttentionItem>, item);
        QTEST(CompaniesListModel::tabForAttention(item), "tab");
    }

    // A firm name replaces both the person's name and the possessive ending. The viewer role adds
    // the view-only suffix in either form; editor adds nothing.
    void bookLabels()
    {
        QCOMPARE(CompaniesListModel::bookLabel({"o", "Ngozi", std::nullopt, "editor"}), QStringLiteral("Ngozi's book"));
        QCOMPARE(CompaniesListModel::bookLabel({"o", "Ngozi", std::nullopt, "viewer"}), QStringLiteral("Ngozi's book (view only)"));
        QCOMPARE(CompaniesListModel::bookLabel({"o", "Ngozi", QStringLiteral("Firm Ltd"), "viewer"}),
                 QStringLiteral("Firm Ltd (view only)"));
    }

    // The chosen book is stored, announced, and every later company-book request carries its owner.
    void switchingBookStoresAndSendsIt()
    {
        CompaniesEnv env;
        standin::seedDemoBook(env.server);
        standin::seedDemoShared(env.server);
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(list.loadList());
        QCOMPARE(list.shared().size(), 1);
        QCOMPARE(env.store.companies().size(), 40);
        QVERIFY(!env.server.requests("GET", "/books").first().hasHeader("X-Book"));
        QSignalSpy posted(&env.events, &AppEvents::posted);

        list.switchBook(QStringLiteral("owner-tb"));
        QCOMPARE(env.book.current()->ownerId, QStringLiteral("owner-tb"));
        QVERIFY(list.isReadOnly());
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().first().toString(), AppEventName::pelmarChanged);
        // switchBook() starts the reload itself but returns before the reply is in, so this count
        // is waited for. The checks above need no wait, because the choice and its event take
        // effect within the call.
        QTRY_COMPARE(env.store.companies().size(), 4);
        const QList<standin::Request> loads = env.server.requests("GET", "/pelmar/companies");
        QCOMPARE(loads.last().header("X-Book"), QByteArray("owner-tb"));

        // An empty owner id goes back to the user's own book: the stored choice is removed, not
        // saved as an empty string, and requests carry no X-Book header again.
        list.switchBook(QString()); // "My companies"
        QVERIFY(!env.prefs.contains(OpenBook::preferenceKey));
        QVERIFY(!list.isReadOnly());
        QTRY_COMPARE(env.store.companies().size(), 40);
        QVERIFY(!env.server.requests("GET", "/pelmar/companies").last().hasHeader("X-Book"));
    }

    // A slow list of the old book that answers after the switch never replaces the new book's list.
    void staleLoadAfterSwitchDropped()
    {
        CompaniesEnv env;
        standin::seedDemoBook(env.server);
        standin::seedDemoShared(env.server);
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(list.loadList());
        // This reply is held for 300 ms and goes to the load begun just below. The reload started
        // by the switch gets the new book's ordinary reply, so it can finish first.
        env.server.script("GET", QStringLiteral("/pelmar/companies"),
                          standin::Reply::json(QJsonObject{{"companies", QJsonArray{company("old", "Old book", "clear")}}}).after(300));
        auto slow = env.store.load(); // begun under the user's own book
        list.switchBook(QStringLiteral("owner-tb"));
        QTRY_COMPARE(env.store.companies().size(), 4);
        // The old load is awaited only once the new list is in, and its late reply must be handled
        // before the last checks, which would otherwise pass too early. That reply holds one
        // company, so a wrong replacement would show as 1 instead of 4.
        await(std::move(slow));
        QVERIFY(env.repliesHandledFor());
        QCOMPARE(env.store.companies().size(), 4);
        QVERIFY(env.store.companies().first().id != QStringLiteral("old"));
    }

    void failedBooksKeepShared()
    {
        CompaniesEnv env;
        standin::seedDemoBook(env.server);
        standin::seedDemoShared(env.server);
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        await(list.loadList());
        // Scripted after a good load, so there is a shared book to lose when the second request
        // for the books fails.
        env.server.script("GET", QStringLiteral("/books"), standin::Reply::detail(500, QStringLiteral("down")));
        await(list.loadList());
        QCOMPARE(list.shared().size(), 1);
    }

    // A reload is merged into the rows: the rows of companies it left alone stay the rows they were (an index kept on
    // one still points at it), a company that changed is told as its row's data, or as that row moved when it sorts
    // elsewhere now, and new and gone companies as rows inserted and removed; the rows then read as a fresh list's.
    void reloadMergesWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("told"); // the rows told their data changed
        // c3 goes first among those needing action (n0 no longer opens that card), c9 closes the up-to-date card
        // after c7, and c5 goes.
        QTest::newRow("standing, one new, one gone") << "standing" << 1 << 1 << 1 << QStringList{"c3", "n0", "c7"};
        // c2 goes from 3 to 6 January, the date c5 already has. The name breaks the tie, so c2
        // ends between c4 and c5, and neither end of the card changes.
        QTest::newRow("next deadline later") << "deadline" << 1 << 0 << 0 << QStringList{"c2"};
        QTest::newRow("name only") << "name" << 0 << 0 << 0 << QStringList{"c4"};
        // c0 gets the 8th and so on down to c7 on the 1st. In a full reversal only one row can
        // stay put while the other seven move around it. No company keeps its date (c3 goes from
        // the 4th to the 5th, c4 from the 5th to the 4th), so all eight are told.
        QTest::newRow("deadlines reversed")
            << "reversed" << 7 << 0 << 0 << QStringList{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"};
    }
    void reloadMergesWhatChanged()
    {
        QFETCH(QString, change);
        CompaniesEnv env;
        // Positions matter below: n0 and n1 take 0 and 1, so c0 to c7 sit at 2 to 9.
        QJsonArray companies{company("n0", "Needing 0", "due"), company("n1", "Needing 1", "due")};
        for (int i = 0; i < 8; ++i)
            companies.append(company(QStringLiteral("c%1").arg(i), QStringLiteral("Company %1").arg(i), "clear",
                                     QStringLiteral("2026-01-0%1").arg(i + 1)));
        standin::setBookCompanies(env.server, QString(), companies);
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        CompanyRowsModel rows(list);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(env.store.load());
        // Ten companies, a title for each of the two blocks, and the banner.
        QCOMPARE(rows.rowCount(), 10 + 3);

        const auto rowOf = [&rows](const QString& id) {
            for (int row = 0; row < rows.rowCount(); ++row) {
                if (rows.index(row).data(CompanyRowsModel::CompanyIdRole).toString() == id)
                    return rows.index(row);
            }
            return QModelIndex();
        };
        QHash<QString, QPersistentModelIndex> kept;
        // Taken before the reload: Qt carries persistent indexes along only through properly
        // reported moves, inserts and removals, and a reset would make them invalid.
        for (const char* id : {"n0", "n1", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"})
            kept.insert(id, QPersistentModelIndex(rowOf(id)));
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&rows, &QAbstractItemModel::rowsRemoved);
        QStringList toldNow;
        // The id is read while the signal is handled, since a later move or insert could put
        // another company at that row number.
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row)
                toldNow.append(rows.index(row).data(CompanyRowsModel::CompanyIdRole).toString());
        });

        if (change == QLatin1String("standing")) {
            // Index 5 is c3, which as exposed now ranks before the two due companies, and index 7
            // is c5. The new c9 is dated a day after c7, so it sorts last.
            companies[5] = company("c3", "Company 3", "exposed", QStringLiteral("2026-01-04"));
            companies.removeAt(7);
            companies.append(company("c9", "Company 9", "clear", QStringLiteral("2026-01-09")));
        } else if (change == QLatin1String("deadline")) {
            companies[4] = company("c2", "Company 2", "clear", QStringLiteral("2026-01-06"));
        } else if (change == QLatin1String("reversed")) {
            for (int i = 0; i < 8; ++i)
                companies[2 + i] = company(QStringLiteral("c%1").arg(i), QStringLiteral("Company %1").arg(i), "clear",
                                           QStringLiteral("2026-01-0%1").arg(8 - i));
        } else {
            companies[6] = company("c4", "Company 4 Holdings", "clear", QStringLiteral("2026-01-05"));
        }
        standin::setBookCompanies(env.server, QString(), companies);
        await(env.store.load());

        QCOMPARE(resets.size(), 0);
        int movedRows = 0;
        // One signal can cover a run of rows, so rows are counted, not signals. Arguments 1 and 2
        // are the first and last row, both included: a move of rows 4 to 6 counts 3. The insert
        // and remove signals keep their range in the same places.
        for (const QList<QVariant>& move : std::as_const(moves))
            movedRows += move.at(2).toInt() - move.at(1).toInt() + 1;
        QTEST(movedRows, "moved");
        const auto count = [](const QSignalSpy& spy) {
            int n = 0;
            for (const QList<QVariant>& run : spy)
                n += run.at(2).toInt() - run.at(1).toInt() + 1;
            return n;
        };
        QTEST(count(inserts), "inserted");
        QTEST(count(removes), "removed");
        QFETCH(QStringList, told);
        // The order in which rows are told does not matter, so both lists are sorted. Duplicates
        // stay in, so a row told twice fails.
        toldNow.sort();
        told.sort();
        QCOMPARE(toldNow, told);
        // Every row kept stays the index it was, on its company, the moved one too.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            // c5 is gone in this case, and Qt makes the persistent index of a removed row invalid.
            if (it.key() == QLatin1String("c5") && change == QLatin1String("standing")) {
                QVERIFY(!it.value().isValid());
                continue;
            }
            QVERIFY2(it.value().isValid(), qPrintable(it.key()));
            QCOMPARE(it.value().data(CompanyRowsModel::CompanyIdRole).toString(), it.key());
        }
        // A model built now has no earlier rows to merge, so it is the measure for the merged one.
        // The compared roles include first and last in block, which can change for a company when
        // only its neighbours do.
        CompanyRowsModel fresh(list);
        QCOMPARE(rows.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row) {
            for (int role : {int(CompanyRowsModel::KindRole), int(CompanyRowsModel::CompanyIdRole),
                             int(CompanyRowsModel::BlockRole), int(CompanyRowsModel::FirstInBlockRole),
                             int(CompanyRowsModel::LastInBlockRole), int(Qt::DisplayRole)})
                QCOMPARE(rows.index(row).data(role), fresh.index(row).data(role));
        }
    }
    // The service sends one id twice, then three times: each copy keeps a row of its own, and the rows told to the
    // view add up to the list a fresh model reads.
    void repeatedIdsKeepARowEach()
    {
        CompaniesEnv env;
        const QJsonObject twin = company("c0", "Twin", "clear", QStringLiteral("2026-01-02"));
        standin::setBookCompanies(env.server, QString(), {company("n0", "Needing 0", "due"), twin, twin});
        CompaniesListModel list(env.store, env.book, *env.pelmar);
        CompanyRowsModel rows(list);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(env.store.load());
        QCOMPARE(list.upToDateCompanies().size(), 2);

        // The id c0 now stands for three companies with different names and deadlines, and a0
        // sorts before them. Ids cannot tell the copies apart, so the checks below go by name and
        // displayed text.
        standin::setBookCompanies(env.server, QString(),
                                  {company("n0", "Needing 0", "due"),
                                   company("a0", "Another", "clear", QStringLiteral("2026-01-01")), twin,
                                   company("c0", "Twin again", "clear", QStringLiteral("2026-01-03")),
                                   company("c0", "Twin once more", "clear", QStringLiteral("2026-01-04"))});
        await(env.store.load());
        QCOMPARE(list.upToDateCompanies().size(), 4);
        QCOMPARE(names(list.upToDateCompanies()), (QStringList{"Another", "Twin", "Twin again", "Twin once more"}));
        CompanyRowsModel fresh(list);
        QCOMPARE(rows.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row)
            QCOMPARE(rows.index(row).data(Qt::DisplayRole), fresh.index(row).data(Qt::DisplayRole));
    }
};

BOARDLYN_TEST(CompaniesListModelTest)
#include "CompaniesListModelTest.moc"
