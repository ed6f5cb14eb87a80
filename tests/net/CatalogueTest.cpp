/*
 * Checks the pelmar catalogue calls by what goes over the wire: a reply is scripted for a method
 * and path, a call is awaited, and the request the server recorded is compared by target, body and
 * headers. Decoded replies and error texts are checked along the way. Scripts must be set before
 * the call that uses them, and last() moves on with each request, so an assertion belongs right
 * after its own call. Every test builds its own NetFixture, so no state passes between tests.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/ApiPath.h"
#include "net/PelmarCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A person id that tries to climb into the companies route is deleted as one odd person id, never a company.
    void hostileIdDeletesNoCompany()
    {
        NetFixture f;
        f.server.script("DELETE", "/pelmar/people/*", Reply::text("null", 200, "application/json"));
        await(pelmar::deletePerson(*f.pelmar, QStringLiteral("../companies/X")));
        // Slashes become %2F while the dots stay, which keeps the id one path segment. Unescaped,
        // /pelmar/people/../companies/X would normalise to /pelmar/companies/X.
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/people/..%2Fcompanies%2FX"));
        QCOMPARE(f.server.count("DELETE", "/pelmar/companies/**"), 0);
        // Percent-encoding leaves dots alone, so an id of just ".." would still mean the parent
        // folder and has to be refused instead. The request count stays at 1 afterwards, so
        // nothing was sent for it.
        QVERIFY_THROWS_EXCEPTION(BadPathSegment, pelmar::deletePerson(*f.pelmar, QStringLiteral("..")));
        QVERIFY(f.server.requests().size() == 1);
    }

    void bodiesTravelAsTheServiceReadsThem()
    {
        NetFixture f;
        // With a book open, a missing X-Book below means that the call leaves it out, not that
        // there was none to send.
        f.openBook(QStringLiteral("owner-1"));
        f.server.script("POST", "/pelmar/incorporation-checklist", Reply::json(QJsonObject{{"checklist", "c"}}));
        f.server.script("POST", "/pelmar/people/*/transfer", Reply::json(QJsonObject{}));
        f.server.script("PATCH", "/pelmar/alerts/settings",
                        Reply::json(QJsonObject{{"settings", QJsonObject{{"email", true}, {"push", true}, {"weekly", false}}}}));
        f.server.script("POST", "/books/assign", Reply::json(QJsonObject{}));
        f.server.script("POST", "/pelmar/policies/*/adopt", Reply::json(QJsonValue::Null));

        // The nullopt field must have no key in the body at all: comparing the whole object would
        // also catch a null member.
        QCOMPARE(await(pelmar::incorporationChecklist(*f.pelmar, {"Acme", "private", std::nullopt, "NG"})).checklist,
                 QStringLiteral("c"));
        QCOMPARE(f.server.last().json().toObject(),
                 (QJsonObject{{"proposed_name", "Acme"}, {"company_type", "private"}, {"country", "NG"}}));
        await(pelmar::transferShares(*f.pelmar, "p1", {"Bo", 250, "2026-01-02"}));
        // The raw text is searched, so shares must travel as a bare number; a quoted "250" would
        // not match.
        QVERIFY(f.server.last().body.contains("\"shares\":250"));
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
        // The request was recorded before its reply failed to decode, so its body and header can
        // still be read.
        QCOMPARE(f.server.last().body, QByteArray(R"({"adopted_on":"2026-02-01"})"));
        QCOMPARE(f.server.last().header("X-Book"), QByteArray("owner-1"));
    }

    void queriesAreEncoded()
    {
        NetFixture f;
        f.server.script("GET", "/pelmar/policy-catalog", Reply::text("null", 200, "application/json"));
        f.server.script("POST", "/pelmar/board-surveys/*/status", Reply::detail(409, "Closed already"));
        // Here null is a proper answer, read as no catalogue, unlike the required reply of
        // adoptPolicy.
        QVERIFY(!await(pelmar::policyCatalog(*f.pelmar, QStringLiteral("N&G+"))));
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/policy-catalog?country=N%26G%2B"));
        const auto e = awaitError<PelmarAPIError>(pelmar::setSurveyStatus(*f.pelmar, "s 1", "closed&x=1"));
        QCOMPARE(e.text(), QStringLiteral("Closed already"));
        // A bare & would start a second parameter x; escaped, the whole text stays the value of
        // status. In the path the blank becomes %20.
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/board-surveys/s%201/status?status=closed%26x%3D1"));
    }

    // Every portal request answers with the portal wrapper; the guest code travels exactly as typed, or not at all.
    void portalCalls()
    {
        NetFixture f;
        f.openBook(QStringLiteral("owner-1"));
        const QJsonObject portal{{"link", "https://portal.example.com/b/1"}, {"code", "G-1"}, {"enabled", true},
                                 {"invite", "Join us"}};
        f.server.script("GET", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", QJsonValue::Null}}));
        f.server.script("POST", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", portal}}));
        f.server.script("PATCH", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", portal}}));
        f.server.script("POST", "/pelmar/companies/*/board-portal/members/*/code", Reply::json(QJsonObject{}));
        f.server.script("POST", "/pelmar/companies/*/board-portal/code", Reply::json(QJsonObject{{"portal", portal}}), 2);

        QVERIFY(!await(pelmar::boardPortal(*f.pelmar, QStringLiteral("c1"))).portal);
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/companies/c1/board-portal"));
        const auto created = await(pelmar::createPortal(*f.pelmar, QStringLiteral("c1")));
        QCOMPARE(created.portal->link, QStringLiteral("https://portal.example.com/b/1"));
        QVERIFY(f.server.last().body.isEmpty() && !f.server.last().hasHeader("Content-Type"));
        QCOMPARE(f.server.last().header("X-Book"), QByteArray("owner-1"));
        await(pelmar::setPortalEnabled(*f.pelmar, QStringLiteral("c1"), false));
        QCOMPARE(f.server.last().body, QByteArray(R"({"enabled":false})"));
        // The scripted reply is {}: a missing portal key reads the same as a null one.
        QVERIFY(!await(pelmar::newMemberCode(*f.pelmar, QStringLiteral("c1"), QStringLiteral("p/4"))).portal);
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/companies/c1/board-portal/members/p%2F4/code"));

        // Without a code the call still sends an object, {} with its content type, whereas
        // createPortal sends neither body nor type.
        await(pelmar::changeGuestCode(*f.pelmar, QStringLiteral("c1"), {}));
        QCOMPARE(f.server.last().body, QByteArray("{}"));
        QCOMPARE(f.server.last().header("Content-Type"), QByteArray("application/json"));
        await(pelmar::changeGuestCode(*f.pelmar, QStringLiteral("c1"), {QStringLiteral(" Board 2026! ")}));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"code", " Board 2026! "}}));
    }
};
BOARDLYN_TEST(CatalogueTest)
#include "CatalogueTest.moc"
