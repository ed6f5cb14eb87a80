#include "book/DeskCompanies.h"

#include "BookRig.h"
#include "BookTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QSignalSpy>

using namespace booktest;

namespace {

// The standing object is needed: a company without one makes the whole companies reply unreadable,
// as the "companies-unreadable" case shows with n2.
QJsonObject company(const QString& id, const QString& name)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"standing", QJsonObject{{"status", "clear"}, {"reasons", QJsonArray{}}, {"missing_facts", QJsonArray{}}}}};
}

// The company id doubles as the company name, so tests tell items apart by text.
QJsonObject item(const QString& companyId, const QString& text)
{
    return QJsonObject{{"kind", "filing"}, {"level", "high"}, {"text", text}, {"company_id", companyId},
                       {"company_name", companyId}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class DeskCompaniesTest : public QObject {
    Q_OBJECT
private slots:
    void loadsTheDemoBookInOrder()
    {
        BookRig env;
        standin::seedDemoBook(env.server);
        DeskCompanies store(*env.api, env.preferences, env.events);
        // The spy must be connected before load(), or the single loadedChanged would be missed.
        QSignalSpy loaded(&store, &DeskCompanies::loadedChanged);
        QVERIFY(!store.loaded());
        await(store.load());
        QVERIFY(store.loaded());
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(store.companies().size(), 40);
        QCOMPARE(store.companies().first().id, QStringLiteral("co-001"));
        QVERIFY(!store.attention().isEmpty());
        // One after the other: companies first, then attention.
        const auto requests = env.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path(), QByteArray("/pelmar/companies"));
        QCOMPARE(requests.at(1).path(), QByteArray("/pelmar/attention"));
        // With no other book opened, the request names no book at all.
        QVERIFY(!requests.at(0).hasHeader("X-Book"));
    }

    // A failing request keeps its own list as it was; the other request is still made, and loaded is still set.
    void failuresKeepTheLastGoodList_data()
    {
        // The fault is a key that the test body matches by string, so a new row also needs its own
        // branch there. The two flags say which list should hold the new data after the second
        // load.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("companiesReplaced");
        QTest::addColumn<bool>("attentionReplaced");
        QTest::newRow("companies 500") << "companies-500" << false << true;
        QTest::newRow("companies null") << "companies-null" << false << true;
        QTest::newRow("companies unreadable") << "companies-unreadable" << false << true;
        QTest::newRow("companies unreachable") << "companies-drop" << false << true;
        QTest::newRow("attention 404") << "attention-404" << true << false;
        QTest::newRow("attention unreadable") << "attention-unreadable" << true << false;
        QTest::newRow("signed out") << "signed-out" << false << false;
        // An empty list is a valid answer, not a failure, so it replaces what was there. The test
        // body checks this row apart and returns early.
        QTest::newRow("empty list") << "companies-empty" << true << true;
    }
    // Loads twice: once cleanly, to give the store a good list, and once with the fault in place.
    // Ids a1 and a2 afterwards mean the list was kept, n1 means it was replaced.
    void failuresKeepTheLastGoodList()
    {
        QFETCH(QString, fault);
        QFETCH(bool, companiesReplaced);
        QFETCH(bool, attentionReplaced);
        BookRig env;
        standin::setBookCompanies(env.server, QString(), {company("a1", "Alpha"), company("a2", "Beta")},
                                  {item("a1", "old item")});
        DeskCompanies store(*env.api, env.preferences, env.events);
        await(store.load());
        QCOMPARE(column(store.companies(), &PelmarCompany::id), (QStringList{"a1", "a2"}));

        // The server's data changes before the fault is set up, so a list that was refreshed can
        // be told from one that was kept.
        standin::setBookCompanies(env.server, QString(), {company("n1", "New")}, {item("n1", "new item")});
        const QString companies = QStringLiteral("/pelmar/companies");
        const QString attention = QStringLiteral("/pelmar/attention");
        // A scripted reply takes the place of the server's own data for that path, while the other
        // path still answers with the new data.
        if (fault == "companies-500")
            env.server.script("GET", companies, standin::Reply::detail(500, "down"));
        else if (fault == "companies-null")
            env.server.script("GET", companies, standin::Reply::text("null", 200, "application/json"));
        else if (fault == "companies-unreadable")
            env.server.script("GET", companies, standin::Reply::json(QJsonObject{{"companies", QJsonArray{company("n1", "New"), QJsonObject{{"id", "n2"}, {"name", "No standing"}}}}}));
        else if (fault == "companies-drop") {
            standin::Reply drop;
            drop.drop = true;
            env.server.script("GET", companies, drop, 5);
        } else if (fault == "attention-404")
            env.server.script("GET", attention, standin::Reply::detail(404, "gone"));
        else if (fault == "attention-unreadable")
            env.server.script("GET", attention, standin::Reply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"kind", "x"}}}}}));
        else if (fault == "signed-out")
            env.signOut();
        else if (fault == "companies-empty")
            standin::setBookCompanies(env.server, QString(), {}, {});
        // The first load has already raised both counts, so the second load is measured from here.
        const int companiesBefore = env.server.count("GET", companies);
        const int attentionBefore = env.server.count("GET", attention);

        // Created after the first load, so it counts only the signals of the second one.
        QSignalSpy companiesChanged(&store, &DeskCompanies::companiesChanged);
        await(store.load());
        QVERIFY(store.loaded());
        // With no companies there is nothing to fall back on, so active() is empty too.
        if (fault == "companies-empty") {
            QVERIFY(store.companies().isEmpty());
            QVERIFY(store.attention().isEmpty());
            QCOMPARE(store.active(), std::nullopt);
            return;
        }
        const QStringList expectedIds = companiesReplaced ? QStringList{"n1"} : QStringList{"a1", "a2"};
        QCOMPARE(column(store.companies(), &PelmarCompany::id), expectedIds);
        QCOMPARE(column(store.attention(), &PelmarAttentionItem::text), attentionReplaced ? QStringList{"new item"} : QStringList{"old item"});
        // A failed request must not announce a change: the signal comes once for a replaced list
        // and not at all for a kept one.
        QCOMPARE(companiesChanged.size(), companiesReplaced ? 1 : 0);
        // Signed out, nothing is sent; otherwise the attention list is asked for whatever became of the companies.
        QCOMPARE(env.server.count("GET", attention) - attentionBefore, fault == "signed-out" ? 0 : 1);
        // Tests for more requests rather than exactly one, so a repeat after a dropped connection
        // passes as well.
        QCOMPARE(env.server.count("GET", companies) > companiesBefore, fault != "signed-out");
    }

    // Separates the two notions: activeId() is the stored choice as it was given, while active()
    // looks that id up in the loaded list and falls back to the first company.
    void activeCompany()
    {
        BookRig env;
        standin::setBookCompanies(env.server, QString(), {company("a1", "Alpha"), company("a2", "Beta")});
        DeskCompanies store(*env.api, env.preferences, env.events);
        QCOMPARE(store.active(), std::nullopt);
        QCOMPARE(store.activeId(), std::nullopt);
        await(store.load());
        // Nothing has been selected yet, so this is the fallback: the first company in the
        // server's order.
        QCOMPARE(store.active()->id, QStringLiteral("a1"));

        QSignalSpy activeChanged(&store, &DeskCompanies::activeChanged);
        store.select(QStringLiteral("a2"));
        QCOMPARE(store.active()->id, QStringLiteral("a2"));
        QCOMPARE(activeChanged.size(), 1);

        // An id that is not in the list is kept and stored; the first company stands in for it.
        store.select(QStringLiteral("zz"));
        QCOMPARE(store.activeId(), QStringLiteral("zz"));
        QCOMPARE(store.active()->id, QStringLiteral("a1"));
        QCOMPARE(env.preferences.string(DeskCompanies::activeCompanyKey), QStringLiteral("zz"));

        // Remembered across launches; a load does not touch it.
        store.select(QStringLiteral("a2"));
        // A second store on the same preferences plays the next launch. It knows the chosen id
        // before any load, because the id comes from there and not from the list.
        DeskCompanies relaunched(*env.api, env.preferences, env.events);
        QCOMPARE(relaunched.activeId(), QStringLiteral("a2"));
        await(relaunched.load());
        QCOMPARE(relaunched.active()->id, QStringLiteral("a2"));
        // The new list lacks a2. The choice stays stored, and b1, now first, is active in its
        // place.
        standin::setBookCompanies(env.server, QString(), {company("b1", "Other")});
        await(relaunched.load());
        QCOMPARE(relaunched.activeId(), QStringLiteral("a2"));
        QCOMPARE(relaunched.active()->id, QStringLiteral("b1"));
    }

    // A load begun under the previous book whose reply arrives last must not show that book's companies under the
    // book now open.
    void staleLoadDroppedAfterBookSwitch()
    {
        BookRig env;
        standin::setBookCompanies(env.server, QString(), {company("own-1", "Own")}, {item("own-1", "own item")});
        // The second book is served to requests whose X-Book header is owner-b, the first to
        // requests without that header.
        standin::setBookCompanies(env.server, QStringLiteral("owner-b"), {company("b-1", "Shared")},
                                  {item("b-1", "shared item")});
        DeskCompanies store(*env.api, env.preferences, env.events);
        // The first companies request (the own book's) answers late.
        const QJsonArray own{company("own-1", "Own")};
        // Only the first companies request takes this delayed reply; the second is answered from
        // the data set above, so the newer load can finish first.
        env.server.script("GET", QStringLiteral("/pelmar/companies"),
                          standin::Reply::json(QJsonObject{{"companies", own}}).after(400));

        // Started but not awaited, so it is still waiting for its reply when the book changes. The
        // task is kept to be awaited at the end.
        auto first = store.load();
        // Without this wait the book could change before the request goes out, and the load would
        // then not be an old one.
        QTRY_COMPARE(env.server.count("GET", QStringLiteral("/pelmar/companies")), 1);
        env.openBook(QStringLiteral("owner-b"));
        auto second = store.load();
        await(std::move(second));
        QCOMPARE(column(store.companies(), &PelmarCompany::id), QStringList{"b-1"});
        // Lets the late reply arrive and be handled. The checks below prove something only after
        // this point.
        await(std::move(first));

        QCOMPARE(column(store.companies(), &PelmarCompany::id), QStringList{"b-1"});
        QCOMPARE(column(store.attention(), &PelmarAttentionItem::text), QStringList{"shared item"});
        QVERIFY(store.loaded());
        const auto companyRequests = env.server.requests("GET", QStringLiteral("/pelmar/companies"));
        // One request from each load, told apart by header: the first was sent before the switch
        // and names no book, the second names owner-b.
        QCOMPARE(companyRequests.size(), 2);
        QVERIFY(!companyRequests.at(0).hasHeader("X-Book"));
        QCOMPARE(companyRequests.at(1).header("X-Book"), QByteArray("owner-b"));
        // The superseded load stops: it asks for no attention list of the old book.
        const auto attentionRequests = env.server.requests("GET", QStringLiteral("/pelmar/attention"));
        QCOMPARE(attentionRequests.size(), 1);
        QCOMPARE(attentionRequests.at(0).header("X-Book"), QByteArray("owner-b"));
    }

    // A store that goes away while its load waits: the late reply writes nothing and the load stops there.
    void storeGoneBeforeTheReply()
    {
        BookRig env;
        standin::setBookCompanies(env.server, QString(), {company("a1", "Alpha")}, {item("a1", "x")});
        env.server.script("GET", QStringLiteral("/pelmar/companies"),
                          standin::Reply::json(QJsonObject{{"companies", QJsonArray{company("a1", "Alpha")}}}).after(300));
        // Held by pointer so that the test can destroy it at a chosen moment, while the rig lives
        // on.
        auto store = std::make_unique<DeskCompanies>(*env.api, env.preferences, env.events);
        auto loading = store->load();
        QTRY_COMPARE(env.server.count("GET", QStringLiteral("/pelmar/companies")), 1);
        store.reset();
        // The task outlives its store and must still run to its end. Resuming after the late
        // reply, it may no longer touch the store's members.
        await(std::move(loading));
        QCOMPARE(env.server.count("GET", QStringLiteral("/pelmar/attention")), 0);
    }

    void differentUserClearsTheKeptBookState()
    {
        BookRig env;
        standin::setBookCompanies(env.server, QStringLiteral("owner-b"), {company("b-1", "Shared")}, {item("b-1", "x")});
        DeskCompanies store(*env.api, env.preferences, env.events);
        // Gives the later sign-ins a user to be compared with: the same id keeps the state,
        // another one clears it.
        store.userSignedIn(QStringLiteral("user-1"));
        env.openBook(QStringLiteral("owner-b"));
        // Selecting before any load is allowed; the id is stored though the list is still empty.
        store.select(QStringLiteral("b-1"));
        await(store.load());
        QCOMPARE(store.companies().size(), 1);

        // The same user keeps everything, also in the next launch.
        DeskCompanies relaunched(*env.api, env.preferences, env.events);
        relaunched.userSignedIn(QStringLiteral("user-1"));
        QCOMPARE(relaunched.activeId(), QStringLiteral("b-1"));
        QCOMPARE(env.book.ownerId(), QStringLiteral("owner-b"));

        // A load in flight when another user signs in is dropped.
        env.server.script("GET", QStringLiteral("/pelmar/companies"),
                          standin::Reply::json(QJsonObject{{"companies", QJsonArray{company("b-1", "Shared")}}}).after(300));
        auto inFlight = store.load();
        // Two, because the load above already made one; the relaunched store never loads.
        QTRY_COMPARE(env.server.count("GET", QStringLiteral("/pelmar/companies")), 2);

        // The signal carries any event by name, so the name is checked below as well as the count.
        QSignalSpy bookChanged(&env.events, &AppEvents::posted);
        store.userSignedIn(QStringLiteral("user-2"));
        // The state is cleared within userSignedIn() itself, before the pending reply arrives, so
        // the previous user's companies are gone at once.
        QVERIFY(store.companies().isEmpty());
        QVERIFY(store.attention().isEmpty());
        QCOMPARE(store.activeId(), std::nullopt);
        QVERIFY(!store.loaded());
        QVERIFY(!env.preferences.contains(DeskCompanies::activeCompanyKey));
        QCOMPARE(env.book.ownerId(), std::nullopt);
        QCOMPARE(bookChanged.size(), 1);
        QCOMPARE(bookChanged.at(0).at(0).toString(), AppEventName::pelmarChanged);
        // The dropped load must neither fill the list nor set loaded.
        await(std::move(inFlight));
        QVERIFY(store.companies().isEmpty());
        QVERIFY(!store.loaded());

        // The new user's requests carry no book of the previous user.
        await(store.load());
        QVERIFY(!env.server.last().hasHeader("X-Book"));
        // The same user signing in again posts no further event, so the count stays at one.
        store.userSignedIn(QStringLiteral("user-2"));
        QCOMPARE(bookChanged.size(), 1);
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp; without it the
// class's meta-object code would be missing at link time.
BOARDLYN_TEST(DeskCompaniesTest)
#include "DeskCompaniesTest.moc"
