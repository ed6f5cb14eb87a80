/*
 * Follows the store of rule books from a first run without data to later runs that start from its
 * cache. A reply goes from the test server through env.api into load, which decodes it, sorts the
 * books by name and saves the reply in the preferences, where a second store finds it. refreshed()
 * stays false until a fetch succeeds, and that decides whether the next load asks again. Other
 * tests cover unreadable data, a store destroyed while loading, and the fallback steps of the
 * lookups, where apply hands over a reply without a request.
 */
#include "book/PelmarJurisdictions.h"

#include "BookRig.h"
#include "BookTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QSignalSpy>

using namespace booktest;

namespace {

const QString path = QStringLiteral("/pelmar/jurisdictions");

// Builds a rule book that reads, leaving out optionals such as currency, agm_types and board.
// Taking away a required member such as portal makes the reply holding it unreadable.
QJsonObject ruleBook(const QString& code, const QString& name)
{
    return QJsonObject{
        {"code", code}, {"name", name}, {"registry", "R"}, {"law", "L"},
        {"number", QJsonObject{{"label", "N"}, {"short", "N"}, {"placeholder", "1"}}},
        {"portal", QJsonObject{{"url", "https://example.org"}, {"label", "P"}}},
        {"company_types", QJsonArray{}}, {"questions", QJsonArray{}}, {"facts", QJsonArray{}},
        {"notice", QJsonObject{{"days", 21}, {"business", false}, {"days_by_type", QJsonObject{}}, {"cite", "c"}}},
        {"documents", QJsonObject{{"officers", "o"}, {"officers_source", "s"}}},
        {"fields", QJsonObject{}}, {"filing_kinds", QJsonArray{}}, {"registers", QJsonObject{}},
        {"texts", QJsonObject{}}, {"lookup", false}};
}

QJsonObject reply(const QJsonArray& books, const QString& fallback, const std::optional<QString>& suggested = {})
{
    QJsonObject out{{"jurisdictions", books}, {"default", fallback}};
    // Without a suggestion the key is left out entirely, not written as null.
    if (suggested)
        out.insert("suggested", *suggested);
    return out;
}

PelmarFacts facts(const QJsonObject& object)
{
    return json::decode<PelmarFacts>(object, json::snakeCaseReplies);
}

} // namespace

class PelmarJurisdictionsTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunWithoutCacheOrService()
    {
        BookRig env;
        env.server.script("GET", path, standin::Reply::detail(503, "down"), 2);
        PelmarJurisdictions store(*env.api, env.preferences);
        await(store.load());
        QVERIFY(store.list().isEmpty());
        QVERIFY(!store.refreshed());
        QCOMPARE(store.jurisdiction(QStringLiteral("NG")), std::nullopt);
        // Neither a cache nor a reply has supplied a fallback here, so NG comes from the store
        // itself, even though there is no book to go with it.
        QCOMPARE(store.initialCountry(), QStringLiteral("NG"));
        QCOMPARE(store.countryCode(std::nullopt), QStringLiteral("NG"));
        QVERIFY(!env.preferences.contains(PelmarJurisdictions::cacheKey));
        await(store.load()); // each page open asks again
        // A failed load leaves the store unrefreshed, so the second one is sent as well. After a
        // good fetch it would not be.
        QCOMPARE(env.server.count("GET", path), 2);
    }

    void demoRuleBooks()
    {
        // No reply is scripted and no data replaced, so the answer is what the test server holds
        // from the start.
        BookRig env;
        PelmarJurisdictions store(*env.api, env.preferences);
        await(store.load());
        QVERIFY(store.refreshed());
        QCOMPARE(column(store.list(), &PelmarJurisdiction::code), (QStringList{"KE", "NG", "ZA"}));
        const auto nigeria = store.jurisdiction(QStringLiteral("NG"));
        QCOMPARE(nigeria->noticeDays(QStringLiteral("private")), 14);
        QCOMPARE(nigeria->companyTypeLabel(QStringLiteral("public")), QStringLiteral("Public company limited by shares"));
        QCOMPARE(store.jurisdiction(QStringLiteral("KE"))->board, std::nullopt);
    }

    void signedOutLoadSendsNothing()
    {
        BookRig env;
        env.signOut();
        PelmarJurisdictions store(*env.api, env.preferences);
        QSignalSpy changed(&store, &PelmarJurisdictions::listChanged);
        await(store.load());
        // A signed-out load ends before a request goes out, and it does not signal a change
        // either.
        QCOMPARE(env.server.requests().size(), 0);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!store.refreshed());
    }

    // Fetched once per run and cached; the next run starts from the cache and keeps it when the service fails.
    void cachedAndUsedOnTheNextRun()
    {
        BookRig env;
        env.server.data().insert(QStringLiteral("pelmar.jurisdictions"), parse(fixture(QStringLiteral("jurisdictions-edge.json"))));
        PelmarJurisdictions first(*env.api, env.preferences);
        QSignalSpy listChanged(&first, &PelmarJurisdictions::listChanged);
        await(first.load());
        QVERIFY(first.refreshed());
        QCOMPARE(listChanged.size(), 1);
        // The reply lists ZA before NG, so this order comes from sorting. Lower-case nigeria comes
        // last because n (U+006E) is above S (U+0053).
        QCOMPARE(column(first.list(), &PelmarJurisdiction::code), (QStringList{"NG", "ZA", "XN"})); // Nigeria, South Africa, nigeria
        QCOMPARE(first.suggested(), QStringLiteral("ZA"));
        QCOMPARE(first.fallback(), QStringLiteral("NG"));
        // The store is already refreshed, so this load sends nothing and the count stays at 1.
        await(first.load());
        QCOMPARE(env.server.count("GET", path), 1);

        // The cache holds the reply as fetched: the service's order, snake_case names, map keys as they were.
        const QVariant cached = env.preferences.value(PelmarJurisdictions::cacheKey);
        QCOMPARE(cached.typeId(), int(QMetaType::QByteArray));
        const QJsonValue stored = QJsonDocument::fromJson(cached.toByteArray()).object();
        QCOMPARE(at(stored, QStringLiteral("jurisdictions/0/code")), QJsonValue("ZA"));
        QVERIFY(at(stored, QStringLiteral("jurisdictions/0/company_types")).isArray());
        QVERIFY(at(stored, QStringLiteral("jurisdictions/0/companyTypes")).isUndefined());
        QCOMPARE(at(stored, QStringLiteral("jurisdictions/0/documents/officers_source")), QJsonValue("CIPC"));
        QVERIFY(at(stored, QStringLiteral("jurisdictions/0/fields/e_meetings")).isObject());
        QVERIFY(at(stored, QStringLiteral("jurisdictions/0/fields/shareClass")).isObject());
        QCOMPARE(at(stored, QStringLiteral("jurisdictions/0/notice/days_by_type/shareClass")), QJsonValue(7));
        QVERIFY(at(stored, QStringLiteral("jurisdictions/1/currency")).isUndefined());
        QCOMPARE(at(stored, QStringLiteral("default")), QJsonValue("NG"));

        // Scripted only after the first store has its reply, so the failure meets the next store.
        env.server.script("GET", path, standin::Reply::detail(500, "down"));
        PelmarJurisdictions next(*env.api, env.preferences);
        // Filled on construction, before any load. The cache keeps the service's order, so equal
        // lists mean that books read from it are sorted as well.
        QCOMPARE(next.list(), first.list());
        QCOMPARE(next.suggested(), QStringLiteral("ZA"));
        QCOMPARE(next.fallback(), QStringLiteral("NG"));
        // Cached books do not count as refreshed, which is why the load below still asks the
        // service and brings the count to 2.
        QVERIFY(!next.refreshed());
        await(next.load());
        QCOMPARE(env.server.count("GET", path), 2);
        QCOMPARE(next.list(), first.list());
        QVERIFY(!next.refreshed());
        // A failed fetch leaves the cached bytes untouched.
        QCOMPARE(env.preferences.value(PelmarJurisdictions::cacheKey), cached);
        QCOMPARE(next.jurisdiction(QStringLiteral("ZA"))->fields.value(QStringLiteral("e_meetings")).hint,
                 QStringLiteral("Allowed by the MOI"));
    }

    void unreadableReplyOrCache()
    {
        BookRig env;
        env.preferences.setValue(PelmarJurisdictions::cacheKey, QByteArray("{\"jurisdictions\": [], \"suggested\": \"NG\"}"));
        PelmarJurisdictions store(*env.api, env.preferences);
        QVERIFY(store.list().isEmpty()); // no "default": the cache does not read
        // The suggestion is in the cached text but is not used: a cache is taken whole or not at
        // all.
        QCOMPARE(store.suggested(), std::nullopt);

        QJsonObject broken = reply({ruleBook("NG", "Nigeria"), ruleBook("ZA", "South Africa")}, "NG");
        // Removes portal from the second book only. The first is still good, yet the whole reply
        // is refused and the list stays empty.
        broken = mutate(broken, {"jurisdictions", "1", "portal"}, std::nullopt).toObject();
        env.server.data().insert(QStringLiteral("pelmar.jurisdictions"), broken);
        await(store.load());
        QVERIFY(store.list().isEmpty());
        QVERIFY(!store.refreshed());
        QVERIFY(env.preferences.contains(PelmarJurisdictions::cacheKey)); // left for the next good reply

        env.server.data().insert(QStringLiteral("pelmar.jurisdictions"), reply({ruleBook("NG", "Nigeria")}, "NG"));
        // The same store can recover, because the refused reply did not mark it as refreshed. This
        // load also replaces the unreadable cache, which the next store then reads.
        await(store.load());
        QCOMPARE(column(store.list(), &PelmarJurisdiction::code), QStringList{"NG"});
        PelmarJurisdictions next(*env.api, env.preferences);
        QCOMPARE(column(next.list(), &PelmarJurisdiction::code), QStringList{"NG"});
    }

    // A store that goes away while its load waits: the late reply is neither applied nor cached.
    void storeGoneBeforeTheReply()
    {
        BookRig env;
        env.server.script("GET", path,
                          standin::Reply::json(reply({ruleBook("NG", "Nigeria")}, "NG")).after(300));
        auto store = std::make_unique<PelmarJurisdictions>(*env.api, env.preferences);
        auto loading = store->load();
        // Waits until the request has arrived. Destroying the store sooner could test a load that
        // had not been sent, and the delayed reply leaves time to do it.
        QTRY_COMPARE(env.server.count("GET", path), 1);
        store.reset();
        // The load outlives its store. Waiting for it lets the late reply run its course before
        // the cache is checked.
        await(std::move(loading));
        QVERIFY(!env.preferences.contains(PelmarJurisdictions::cacheKey));
    }

    // Unicode scalar order after canonical composition, case-sensitive, stable for equal names.
    void sortedByName()
    {
        BookRig env;
        // Uncomposed, the name would start with plain A (U+0041) and sort ahead of Nigeria;
        // composed, it comes after nigeria.
        const QString decomposed = QStringLiteral("A\u030Angstr\u00F6m");   // composes to U+00C5
        // A compatibility mapping would turn the ligature into the letters fi and move the name
        // ahead of nigeria.
        const QString ligature = QStringLiteral("\uFB01nance");              // U+FB01: stays as it is
        // In UTF-16 this letter starts with the surrogate U+D835, which is below U+FB01, so
        // comparing code units would put it before the ligature. By scalar value, U+1D49C comes
        // last.
        const QString astral = QString::fromUcs4(U"\U0001D49Clpha");        // beyond the BMP
        env.server.data().insert(QStringLiteral("pelmar.jurisdictions"),
                                 reply({ruleBook("S1", "Same"), ruleBook("AS", astral), ruleBook("ZA", "South Africa"),
                                        ruleBook("LI", ligature), ruleBook("xn", "nigeria"), ruleBook("AN", decomposed),
                                        ruleBook("NG", "Nigeria"), ruleBook("S2", "Same")},
                                       "NG"));
        PelmarJurisdictions store(*env.api, env.preferences);
        await(store.load());
        // S1 and S2 share a name and keep the order they had in the reply.
        QCOMPARE(column(store.list(), &PelmarJurisdiction::code), (QStringList{"NG", "S1", "S2", "ZA", "xn", "AN", "LI", "AS"}));
    }

    void lookups()
    {
        BookRig env;
        PelmarJurisdictions store(*env.api, env.preferences);
        store.apply(json::decode<PelmarJurisdictionsResponse>(
            reply({ruleBook("ZA", "South Africa"), ruleBook("NG", "Nigeria"), ruleBook("KE", "Kenya")}, "NG", QStringLiteral("ZA")),
            json::snakeCaseReplies));

        QCOMPARE(store.jurisdiction(std::nullopt)->code, QStringLiteral("NG"));
        QCOMPARE(store.jurisdiction(QString())->code, QStringLiteral("NG"));
        QCOMPARE(store.jurisdiction(QStringLiteral("ZA"))->code, QStringLiteral("ZA"));
        // Codes match exactly, so za is as unknown as FR and both get the fallback book. isListed
        // tells a real match from this substitution.
        QCOMPARE(store.jurisdiction(QStringLiteral("za"))->code, QStringLiteral("NG"));
        QCOMPARE(store.jurisdiction(QStringLiteral("FR"))->code, QStringLiteral("NG"));
        QVERIFY(store.isListed(QStringLiteral("KE")));
        QVERIFY(!store.isListed(QStringLiteral("ke")));
        QVERIFY(!store.isListed(std::nullopt));

        QCOMPARE(store.countryCode(std::nullopt), QStringLiteral("NG"));
        // Facts without a country, or with an empty or null one, give the fallback code.
        QCOMPARE(store.countryCode(facts({{"company_type", QJsonObject{{"value", "private"}}}})), QStringLiteral("NG"));
        QCOMPARE(store.countryCode(facts({{"country", QJsonObject{{"value", ""}}}})), QStringLiteral("NG"));
        QCOMPARE(store.countryCode(facts({{"country", QJsonObject{{"value", QJsonValue()}}}})), QStringLiteral("NG"));
        // A country value that is present is passed on without trimming or checking it against the
        // list; numbers and booleans become text.
        QCOMPARE(store.countryCode(facts({{"country", QJsonObject{{"value", " ZA "}}}})), QStringLiteral(" ZA "));
        QCOMPARE(store.countryCode(facts({{"country", QJsonObject{{"value", 234}}}})), QStringLiteral("234"));
        QCOMPARE(store.countryCode(facts({{"country", QJsonObject{{"value", true}}}})), QStringLiteral("true"));

        // Last chosen while listed, else the suggestion while listed, else the fallback.
        QCOMPARE(store.initialCountry(), QStringLiteral("ZA"));
        env.preferences.setValue(PelmarJurisdictions::lastKey, QStringLiteral("KE"));
        QCOMPARE(store.initialCountry(), QStringLiteral("KE"));
        // GH is not among the books, so the stored choice is passed over and the suggestion ZA
        // applies again.
        env.preferences.setValue(PelmarJurisdictions::lastKey, QStringLiteral("GH"));
        QCOMPARE(store.initialCountry(), QStringLiteral("ZA"));

        // A fallback that is not listed: unknown codes get the first book; the fallback is still preselected.
        store.apply(json::decode<PelmarJurisdictionsResponse>(
            reply({ruleBook("ZA", "South Africa"), ruleBook("KE", "Kenya")}, "FR", QStringLiteral("NG")), json::snakeCaseReplies));
        // First means first after sorting: the reply starts with South Africa, but Kenya sorts
        // ahead of it.
        QCOMPARE(store.jurisdiction(QStringLiteral("GH"))->code, QStringLiteral("KE"));
        QCOMPARE(store.jurisdiction(std::nullopt)->code, QStringLiteral("KE"));
        // The stored GH and the suggested NG are both unlisted now, so the fallback is returned
        // without being checked against the list itself.
        QCOMPARE(store.initialCountry(), QStringLiteral("FR"));
        QCOMPARE(store.countryCode(std::nullopt), QStringLiteral("FR"));
    }
};

BOARDLYN_TEST(PelmarJurisdictionsTest)
#include "PelmarJurisdictionsTest.moc"
