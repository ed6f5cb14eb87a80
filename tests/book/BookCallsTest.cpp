#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "book/BookCalls.h"
#include "book/PeopleCalls.h"
#include "book/PolicyCalls.h"
#include "book/RegistryCalls.h"
#include "book/SurveyCalls.h"
#include "net/ApiPath.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

class BookCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A person id that tries to climb into the companies route is deleted as one odd person id, never a company.
    void hostileIdDeletesNoCompany()
    {
        NetFixture f;
        f.server.script("DELETE", "/pelmar/people/*", Reply::text("null", 200, "application/json"));
        // The slashes must travel as %2F to keep the id one path segment. Sent plainly, the path
        // could resolve to /pelmar/companies/X.
        await(pelmar::deletePerson(*f.pelmar, QStringLiteral("../companies/X")));
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/people/..%2Fcompanies%2FX"));
        QCOMPARE(f.server.count("DELETE", "/pelmar/companies/**"), 0);
        // Two dots contain nothing that encoding would disarm, so the call itself throws before
        // there is anything to await.
        QVERIFY_THROWS_EXCEPTION(BadPathSegment, pelmar::deletePerson(*f.pelmar, QStringLiteral("..")));
        // Still just the first request: the refused id sent nothing.
        QVERIFY(f.server.requests().size() == 1);
    }

    void bodiesTravelAsTheServiceReadsThem()
    {
        NetFixture f;
        // Opens a book, whose id adoptPolicy sends as X-Book below; setAlert and assignCompany
        // must leave the header out even so.
        f.openBook(QStringLiteral("owner-1"));
        f.server.script("POST", "/pelmar/incorporation-checklist", Reply::json(QJsonObject{{"checklist", "c"}}));
        f.server.script("POST", "/pelmar/people/*/transfer", Reply::json(QJsonObject{}));
        f.server.script("PATCH", "/pelmar/alerts/settings",
                        Reply::json(QJsonObject{{"settings", QJsonObject{{"email", true}, {"push", true}, {"weekly", false}}}}));
        f.server.script("POST", "/books/assign", Reply::json(QJsonObject{}));
        f.server.script("POST", "/pelmar/policies/*/adopt", Reply::json(QJsonValue::Null));

        QCOMPARE(await(pelmar::incorporationChecklist(*f.pelmar, {"Acme", "private", std::nullopt, "NG"})).checklist,
                 QStringLiteral("c"));
        // The nullopt field leaves no key at all, not a null.
        QCOMPARE(f.server.last().json().toObject(),
                 (QJsonObject{{"proposed_name", "Acme"}, {"company_type", "private"}, {"country", "NG"}}));
        await(pelmar::transferShares(*f.pelmar, "p1", {"Bo", 250, "2026-01-02"}));
        QVERIFY(f.server.last().body.contains("\"shares\":250"));
        // The body carries the one switch being changed, though the reply lists all three.
        const auto alerts = await(pelmar::setAlert(*f.pelmar, "weekly", false));
        QVERIFY(!alerts.settings.weekly);
        QCOMPARE(f.server.last().body, QByteArray(R"({"weekly":false})"));
        QVERIFY(!f.server.last().hasHeader("X-Book"));
        await(pelmar::assignCompany(*f.pelmar, {"c1", std::nullopt}));
        QCOMPARE(f.server.last().body, QByteArray(R"({"company_id":"c1"})"));
        QVERIFY(!f.server.last().hasHeader("X-Book"));
        // A required reply read as null fails with the reading text.
        const auto e = awaitError<PelmarAPIError>(pelmar::adoptPolicy(*f.pelmar, "pol1", "2026-02-01"));
        QCOMPARE(e.text(), QStringLiteral("Something went wrong reading the reply. Try again."));
        // The request went out whole; the error came from reading the reply.
        QCOMPARE(f.server.last().body, QByteArray(R"({"adopted_on":"2026-02-01"})"));
        QCOMPARE(f.server.last().header("X-Book"), QByteArray("owner-1"));
    }

    void queriesAreEncoded()
    {
        NetFixture f;
        f.server.script("GET", "/pelmar/policy-catalog", Reply::text("null", 200, "application/json"));
        f.server.script("POST", "/pelmar/board-surveys/*/status", Reply::detail(409, "Closed already"));
        // Here a null reply is a valid answer meaning no catalog, unlike the null for adoptPolicy.
        QVERIFY(!await(pelmar::policyCatalog(*f.pelmar, QStringLiteral("N&G+"))));
        // A plain & would start another parameter and a plain + can be read as a space.
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/policy-catalog?country=N%26G%2B"));
        const auto e = awaitError<PelmarAPIError>(pelmar::setSurveyStatus(*f.pelmar, "s 1", "closed&x=1"));
        QCOMPARE(e.text(), QStringLiteral("Closed already"));
        // The id is encoded as a path segment and the status as one query value, so "&x=1" cannot
        // become a parameter of its own.
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/board-surveys/s%201/status?status=closed%26x%3D1"));
    }
};
BOARDLYN_TEST(BookCallsTest)
#include "BookCallsTest.moc"
