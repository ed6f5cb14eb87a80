#include "companies/CompaniesListModel.h"

#include "CompaniesEnv.h"
#include "TestRegistry.h"
#include "book/OpenBook.h"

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

class CompaniesListModelTest : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(list.headerSubtitle(), QStringLiteral("Loading your companies…"));
        await(env.store.load());
        QCOMPARE(names(list.needsActionCompanies()), (QStringList{"Z", "B", "Bb", "A", "C", "Clear with due item"}));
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
        QCOMPARE(list.showsSearchField(), statuses.size() >= 6);
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("empty: all") << "" << QStringList{"Harbour Energy", "Reggae Records", "Northwind Arcade"};
        QTest::newRow("REG. and digits, blanks around") << "  REG. 12 \t" << QStringList{"Harbour Energy", "Northwind Arcade"};
        QTest::newRow("rc alone matches names only") << "rc" << QStringList{"Northwind Arcade"};
        QTest::newRow("name in any case") << "ENERGY" << QStringList{"Harbour Energy"};
        QTest::newRow("letters of a number match lower case only") << "rc bn" << QStringList{};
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
        list.setFilter(QStringLiteral("clear"));
        list.setSearch(QStringLiteral("exposed"));
        QVERIFY(!list.showsNeedsActionBlock());
        QVERIFY(!list.showsUpToDateBlock()); // the no-match line shows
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
        QTRY_COMPARE(env.store.companies().size(), 4);
        const QList<standin::Request> loads = env.server.requests("GET", "/pelmar/companies");
        QCOMPARE(loads.last().header("X-Book"), QByteArray("owner-tb"));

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
        env.server.script("GET", QStringLiteral("/pelmar/companies"),
                          standin::Reply::json(QJsonObject{{"companies", QJsonArray{company("old", "Old book", "clear")}}}).after(300));
        auto slow = env.store.load(); // begun under the user's own book
        list.switchBook(QStringLiteral("owner-tb"));
        QTRY_COMPARE(env.store.companies().size(), 4);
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
        env.server.script("GET", QStringLiteral("/books"), standin::Reply::detail(500, QStringLiteral("down")));
        await(list.loadList());
        QCOMPARE(list.shared().size(), 1);
    }
};

BOARDLYN_TEST(CompaniesListModelTest)
#include "CompaniesListModelTest.moc"
