/*
 * Exercises the company page's models against an in-process server, by loading, saving or deleting
 * and then checking both the model's state and the requests the server received. A test builds its
 * own CompanyEnv, so no book data or scripted reply carries over from one test to the next. A
 * scripted reply answers one request, after which the route goes back to its built-in answer;
 * several tests rely on this to get a failure followed by a success. The overview and assignee
 * models don't hold the page model: they take a reload callback, which a test points at the page
 * model, at a counter or at nothing.
 */
#include "CompanyEnv.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/CompanyCalls.h"
#include "companies/company/AssigneeModel.h"
#include "companies/company/CompanyOverviewModel.h"
#include "companies/company/CompanyPageModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace companytest;
using standin::Reply;

namespace {
// An empty registers section for a hand-written company detail: six registers share one value with
// no current and no past entries, next to an empty text.
QJsonObject registers()
{
    const QJsonObject empty{{"current", QJsonArray()}, {"past", QJsonArray()}};
    return QJsonObject{{"directors", empty}, {"secretaries", empty}, {"members", empty}, {"pscs", empty},
                       {"directors_shareholdings", empty}, {"charges", empty}, {"text", ""}};
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot with the same name, which then runs once per row.
class CompanyPageModelTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndDerivesTheHeader()
    {
        CompanyEnv env;
        // The extras go in before start(), since the model derives its counts from the record it
        // loads. Of the two directors, B has a ceased_on date, so currentPeople() is 1; the only
        // filing is already filed, so draftFilings() is 0.
        standin::setCompanyExtras(env.server, "co-1",
                                  QJsonObject{{"people", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "A"}, {"role", "director"}},
                                                                    QJsonObject{{"id", "p2"}, {"name", "B"}, {"role", "director"},
                                                                                {"ceased_on", "2020-01-01"}}}},
                                              {"filings", QJsonArray{QJsonObject{{"id", "f1"}, {"kind", "x"}, {"status", "filed"}}}}});
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        await(model.start());
        // QVERIFY leaves the test when it fails, so the dereferences of detail() below are not
        // reached without a record.
        QVERIFY(model.detail());
        QCOMPARE(model.detail()->company.name, QStringLiteral("Northwind Trading Ltd"));
        QCOMPARE(model.currentPeople(), 1);
        QCOMPARE(model.draftFilings(), 0);
        // The demo rule books list three countries, so the line starts with the country's name.
        QCOMPARE(model.registryLine(), QStringLiteral("Nigeria \u00B7 RC 1234567 \u00B7 Private company limited by shares \u00B7 Registered 12 May 2014"));
        QVERIFY(model.showsRefresh());
        QCOMPARE(model.inactiveText(), std::nullopt);
    }

    // The id "a/b c" holds a slash and a space, which must travel as %2F and %20. An unescaped
    // slash would split the id into two path segments and address another route.
    void companyIdsAreOneEncodedSegment()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "a/b c");
        await(model.load());
        QVERIFY(model.detail());
        QCOMPARE(env.server.last().target, QByteArray("/pelmar/companies/a%2Fb%20c"));
        // An id that would climb out of its segment is never sent.
        CompanyPageModel climbing(*env.api, *env.jurisdictions, env.events, "..");
        await(climbing.load());
        QVERIFY(climbing.missing());
        QVERIFY(!await(climbing.deleteCompany()));
        // The one request is the load of "a/b c"; neither the load nor the delete for ".." added
        // to it.
        QCOMPARE(env.server.requests().size(), 1);
    }

    // Each row gives the start string, then the tab and intent expected from it. The part after
    // the slash counts only when the part before it is a known tab: "minutes/agm" falls back to
    // overview and its intent is dropped too.
    void startTabsAndGoTab_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("intent");
        QTest::newRow("meetings with intent") << "meetings/agm" << "meetings" << "agm";
        QTest::newRow("people") << "people" << "people" << "";
        QTest::newRow("no tab id") << "minutes/agm" << "overview" << "";
        QTest::newRow("leading slash") << "/filings" << "filings" << "";
        QTest::newRow("empty") << "" << "overview" << "";
    }
    void startTabsAndGoTab()
    {
        QFETCH(QString, start);
        QFETCH(QString, tab);
        QFETCH(QString, intent);
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1", start);
        await(model.start());
        QCOMPARE(model.tab(), tab);
        // An absent intent is folded into an empty string here, so that rows with and without an
        // intent can share one string column.
        QCOMPARE(model.intent().value_or(QString()), intent);
    }

    // chooseTab() changes the tab alone, so "agm" outlives the move to people. goTab() sets both,
    // so going to plain "filings" clears the intent, and a target that names no tab, such as "/",
    // leaves the tab where it was.
    void tabClicksKeepTheIntent()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        model.goTab("meetings/agm");
        model.chooseTab("people");
        QCOMPARE(model.intent(), std::optional<QString>("agm"));
        model.goTab("filings");
        QCOMPARE(model.tab(), QStringLiteral("filings"));
        QCOMPARE(model.intent(), std::nullopt);
        model.goTab("/");
        QCOMPARE(model.tab(), QStringLiteral("filings"));
    }

    void failedFirstLoadIsNotFoundAndLaterFailuresKeepTheRecord()
    {
        CompanyEnv env;
        CompanyPageModel missing(*env.api, *env.jurisdictions, env.events, "nobody");
        await(missing.load());
        QVERIFY(missing.missing());
        QVERIFY(!missing.detail());

        CompanyPageModel shown(*env.api, *env.jurisdictions, env.events, "co-1");
        await(shown.load());
        // Scripted only after the first load has succeeded, so the 500 meets a model that already
        // holds a record and must keep it rather than turn to missing().
        env.server.script("GET", "/pelmar/companies/co-1", Reply::detail(500, "down"));
        await(shown.load());
        QVERIFY(shown.detail());
        QVERIFY(!shown.missing());
    }

    // A save's reload and an earlier, slower load are both in flight: the earlier one lands last and is dropped.
    void staleLoadsAreDroppedAfterASave()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        await(model.load());
        // The first load answers slowly with the record as it was before the save.
        QJsonObject old = companytest::company("co-1", "Old Name Ltd");
        // The handler keeps its own copy of the old record, and its delay holds the reply back
        // long enough for the save and its reload to overtake it.
        env.server.script("GET", "/pelmar/companies/co-1",
                          [&env, old](const standin::Request&) {
                              QJsonObject detail{{"company", old}, {"meetings", QJsonArray()}, {"filings", QJsonArray()},
                                                 {"events", QJsonArray()}, {"people", QJsonArray()},
                                                 {"policies", QJsonArray()}, {"charges", QJsonArray()},
                                                 {"obligations", QJsonObject{{"applicable", QJsonArray()}, {"missing", QJsonArray()}}},
                                                 {"registers", registers()}, {"deadlines", QJsonArray()}};
                              Q_UNUSED(env)
                              return Reply::json(detail).after(300);
                          });
        // Started but not awaited, so this load stays in flight while the save runs.
        auto slow = model.load();
        // Wait until the server has seen the second GET, the first being the load above. Without
        // this the save's reload could arrive first and take the slow scripted reply, and the
        // order under test would be reversed.
        QTRY_COMPARE(env.sent("GET", "/pelmar/companies/co-1").size(), 2);
        CompanyOverviewModel overview(*env.api, env.events, "co-1", [&model]() -> QCoro::Task<> { co_await model.load(); });
        const PelmarFacts facts{{"registered_office", PelmarFact{PelmarFactValue("3 Broad Street"), {}, {}, {}}}};
        QCOMPARE(await(overview.saveFacts(facts)), std::nullopt);
        // saveFacts() has already awaited the reload callback, so the new office shows as soon as
        // it returns.
        QCOMPARE(model.detail()->company.name, QStringLiteral("Northwind Trading Ltd"));
        QCOMPARE(model.detail()->company.facts->value("registered_office").value, PelmarFactValue("3 Broad Street"));
        // A QCoro task can be moved but not copied, hence the move. Once the late reply is in,
        // "Old Name Ltd" must not have replaced the newer record.
        await(std::move(slow));
        QCOMPARE(model.detail()->company.name, QStringLiteral("Northwind Trading Ltd"));
    }

    void refusedDeleteStaysWithTheError()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        await(model.load());
        // Both spies count from here, so a refused delete must leave them at zero: no deleted
        // signal and no event, with the record still on show.
        QSignalSpy deleted(&model, &CompanyPageModel::deleted);
        QSignalSpy posted(&env.events, &AppEvents::posted);
        env.server.script("DELETE", "/pelmar/companies/co-1", Reply::detail(409, "This company has filings in progress."));
        QVERIFY(!await(model.deleteCompany()));
        QCOMPARE(model.error(), QStringLiteral("This company has filings in progress."));
        QCOMPARE(deleted.size(), 0);
        QCOMPARE(posted.size(), 0);
        QVERIFY(model.detail());

        // Accepted with a bare 204: done, the list is told and the page goes back.
        QVERIFY(await(model.deleteCompany()));
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().first().toString(), QStringLiteral("pelmarChanged"));
        // The refused attempt and the accepted one each reached the server once.
        QCOMPARE(env.sent("DELETE", "/pelmar/companies/*").size(), 2);
    }

    // Three outcomes in turn: the built-in answer reports no change, a changed list of three gives
    // "3 detail(s)", and a 502 sets the error while the notice of the last successful refresh
    // stays.
    void refreshNotices()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        await(model.load());
        await(model.refreshRegistry("CAC"));
        QCOMPARE(model.notice(), QStringLiteral("Checked CAC \u2014 nothing has changed."));
        QVERIFY(!model.busy());
        env.server.script("POST", "/pelmar/companies/co-1/refresh", Reply::json(QJsonObject{{"changed", QJsonArray{"a", "b", "c"}}}));
        await(model.refreshRegistry("CAC"));
        QCOMPARE(model.notice(), QStringLiteral("Updated from CAC: 3 detail(s) changed."));
        env.server.script("POST", "/pelmar/companies/co-1/refresh", Reply::detail(502, "The registry is not answering."));
        await(model.refreshRegistry("CAC"));
        QCOMPARE(model.error(), QStringLiteral("The registry is not answering."));
        QCOMPARE(model.notice(), QStringLiteral("Updated from CAC: 3 detail(s) changed."));
    }

    void reportAndItsFailure()
    {
        CompanyEnv env;
        CompanyPageModel model(*env.api, *env.jurisdictions, env.events, "co-1");
        const auto report = await(model.standingReport());
        QVERIFY(report && report->contains("Northwind Trading Ltd"));
        // A successful status whose body lacks the report still counts as a failure: no report is
        // returned, and the error speaks of the reply rather than of the server.
        env.server.script("GET", "/pelmar/companies/co-1/report", Reply::json(QJsonObject{}));
        QCOMPARE(await(model.standingReport()), std::nullopt);
        QCOMPARE(model.error(), QStringLiteral("Something went wrong reading the reply. Try again."));
    }

    // The scripted replies carry only a status, so a save has to be judged by that and not by
    // anything in the body.
    void factSavesAcceptAnyTwoHundred_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200 with a body") << 200;
        QTest::newRow("201 empty") << 201;
        QTest::newRow("204") << 204;
    }
    void factSavesAcceptAnyTwoHundred()
    {
        QFETCH(int, status);
        CompanyEnv env;
        env.server.script("PATCH", "/pelmar/companies/co-1", Reply::empty(status));
        // Counts the reload callback's runs: a successful save must call it once and post one
        // event.
        int reloads = 0;
        CompanyOverviewModel overview(*env.api, env.events, "co-1", [&reloads]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        });
        QSignalSpy posted(&env.events, &AppEvents::posted);
        const PelmarFacts facts{{"no_agm_held", PelmarFact{PelmarFactValue(true), {}, {}, {}}}};
        // saveFacts() returns the error, so nullopt means the save went through.
        QCOMPARE(await(overview.saveFacts(facts)), std::nullopt);
        QCOMPARE(reloads, 1);
        QCOMPARE(posted.size(), 1);
        // Only the value is sent; the fact's other members were left unset and do not appear in
        // the body.
        QCOMPARE(env.server.last().body, QByteArray(R"({"facts":{"no_agm_held":{"value":true}}})"));
        // Nothing to save sends nothing.
        QCOMPARE(await(overview.saveFacts({})), std::nullopt);
        QCOMPARE(env.sent("PATCH", "/pelmar/companies/*").size(), 1);
    }

    void failedAnswerShowsItsError()
    {
        CompanyEnv env;
        env.server.script("PATCH", "/pelmar/companies/co-1", Reply::detail(422, "That date is in the future."));
        CompanyOverviewModel overview(*env.api, env.events, "co-1", {});
        // Unlike saveFacts(), which hands its error back, answerFacts() leaves it in the model's
        // error().
        await(overview.answerFacts({{"last_agm_date", PelmarFact{PelmarFactValue("2030-01-01"), {}, {}, {}}}}));
        QCOMPARE(overview.error(), QStringLiteral("That date is in the future."));
    }

    void annualReturnPreparation()
    {
        CompanyEnv env;
        env.server.script("POST", "/pelmar/companies/co-1/filings", Reply::empty(201));
        QStringList tabs;
        CompanyOverviewModel overview(*env.api, env.events, "co-1", {});
        // The callback receives the tab to open and runs only on success: "filings" after the 201,
        // nothing after the 409, so the list still has one entry. Busy must be cleared on both
        // paths.
        await(overview.prepareAnnualReturn([&tabs](const QString& tab) { tabs << tab; }));
        QCOMPARE(env.server.last().body, QByteArray(R"({"kind":"annual_return"})"));
        QCOMPARE(tabs, QStringList{"filings"});
        QVERIFY(!overview.busy());
        env.server.script("POST", "/pelmar/companies/co-1/filings", Reply::detail(409, "A pack is already open."));
        await(overview.prepareAnnualReturn([&tabs](const QString& tab) { tabs << tab; }));
        QCOMPARE(overview.error(), QStringLiteral("A pack is already open."));
        QCOMPARE(tabs.size(), 1);
        QVERIFY(!overview.busy());
    }

    void assignBodies()
    {
        CompanyEnv env;
        // One active member with a user id and one who is only invited and has none. The picker
        // therefore has three options: one at the front, the signed-in user at 1 and ada at 2,
        // with bo left out.
        env.server.script("GET", "/books",
                          Reply::json(QJsonObject{{"me", "u-me"},
                                                  {"shared_with_me", QJsonArray()},
                                                  {"members", QJsonArray{QJsonObject{{"id", "m1"}, {"email", "ada@x.test"}, {"role", "editor"},
                                                                                     {"status", "active"}, {"user_id", "u-ada"}},
                                                                         QJsonObject{{"id", "m2"}, {"email", "bo@x.test"}, {"role", "editor"},
                                                                                     {"status", "invited"}}}}}));
        int reloads = 0;
        AssigneeModel model(*env.api, env.book, "co-1", [&reloads]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        });
        await(model.loadTeam());
        QVERIFY(model.showsPicker());
        QCOMPARE(model.options().size(), 3);
        QCOMPARE(model.options().at(1).tag, QStringLiteral("u-me"));
        QCOMPARE(model.options().at(2).label, QStringLiteral("ada@x.test"));
        // An empty choice sends the company id with no user_id key at all, and the request carries
        // no X-Book header.
        await(model.assign(QString()));
        QCOMPARE(env.server.last().body, QByteArray(R"({"company_id":"co-1"})"));
        QVERIFY(!env.server.last().hasHeader("X-Book"));
        env.server.script("POST", "/books/assign", Reply::empty(204));
        await(model.assign("u-me"));
        QCOMPARE(env.server.last().body, QByteArray(R"({"company_id":"co-1","user_id":"u-me"})"));
        QCOMPARE(reloads, 2);
        QVERIFY(model.error().isEmpty());
        env.server.script("POST", "/books/assign", Reply::detail(403, "Only the book's owner can assign."));
        await(model.assign("u-ada"));
        QCOMPARE(model.error(), QStringLiteral("Only the book's owner can assign."));
        // A refused assignment does not reload, so the count stays at the two that succeeded; the
        // accepted one further down makes it 3.
        QCOMPARE(reloads, 2);
        // The next choice that goes through takes the old failure away.
        env.server.script("POST", "/books/assign", Reply::empty(204));
        await(model.assign(QString()));
        QVERIFY(model.error().isEmpty());
        QVERIFY(!model.busy());
        QCOMPARE(reloads, 3);
    }

    void anotherBooksTeamIsNotLoaded()
    {
        CompanyEnv env;
        // Another owner's book is opened before loadTeam(), which must then hide the picker
        // without even asking for /books.
        env.book.save(PelmarOpenBook{"owner-9", "Owner", std::nullopt, "editor"});
        AssigneeModel model(*env.api, env.book, "co-1", {});
        await(model.loadTeam());
        QVERIFY(!model.showsPicker());
        QCOMPARE(env.sent("GET", "/books").size(), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class's meta-object code would be missing at link time.
BOARDLYN_TEST(CompanyPageModelTest)
#include "CompanyPageModelTest.moc"
