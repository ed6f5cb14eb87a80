/*
 * Runs the portal calls against a scripted server and checks both directions: the request each
 * call sends and the portal read from its reply. The replies are all scripted first. Each call is
 * then awaited before `last()` is inspected, so a check must stay directly after the call it
 * belongs to.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "board/portal/PortalCalls.h"

#include <QJsonObject>

using standin::Reply;

class PortalCallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every portal request answers with the portal wrapper; the guest code travels exactly as typed, or not at all.
    void portalCalls()
    {
        NetFixture f;
        f.openBook(QStringLiteral("owner-1"));
        const QJsonObject portal{{"link", "https://portal.example.com/b/1"}, {"code", "G-1"}, {"enabled", true},
                                 {"invite", "Join us"}};
        // A null portal inside the wrapper is a valid answer and must read as an empty optional,
        // which the first check below relies on.
        f.server.script("GET", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", QJsonValue::Null}}));
        f.server.script("POST", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", portal}}));
        f.server.script("PATCH", "/pelmar/companies/*/board-portal", Reply::json(QJsonObject{{"portal", portal}}));
        f.server.script("POST", "/pelmar/companies/*/board-portal/members/*/code", Reply::json(QJsonObject{}));
        // The count of 2 matches the two `changeGuestCode` calls at the end.
        f.server.script("POST", "/pelmar/companies/*/board-portal/code", Reply::json(QJsonObject{{"portal", portal}}), 2);

        QVERIFY(!await(pelmar::boardPortal(*f.pelmar, QStringLiteral("c1"))).portal);
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/companies/c1/board-portal"));
        const auto created = await(pelmar::createPortal(*f.pelmar, QStringLiteral("c1")));
        QCOMPARE(created.portal->link, QStringLiteral("https://portal.example.com/b/1"));
        // Creating a portal sends no body at all, so no Content-Type may be announced either.
        QVERIFY(f.server.last().body.isEmpty() && !f.server.last().hasHeader("Content-Type"));
        QCOMPARE(f.server.last().header("X-Book"), QByteArray("owner-1"));
        await(pelmar::setPortalEnabled(*f.pelmar, QStringLiteral("c1"), false));
        QCOMPARE(f.server.last().body, QByteArray(R"({"enabled":false})"));
        // The slash in "p/4" must become `%2F`; left raw, the id would split into two path
        // segments. The scripted reply is `{}`, so no portal comes back.
        QVERIFY(!await(pelmar::newMemberCode(*f.pelmar, QStringLiteral("c1"), QStringLiteral("p/4"))).portal);
        QCOMPARE(f.server.last().target, QByteArray("/pelmar/companies/c1/board-portal/members/p%2F4/code"));

        // Without a code the body is `{}`, not a null `code` key, and unlike `createPortal` it is
        // still declared as JSON.
        await(pelmar::changeGuestCode(*f.pelmar, QStringLiteral("c1"), {}));
        QCOMPARE(f.server.last().body, QByteArray("{}"));
        QCOMPARE(f.server.last().header("Content-Type"), QByteArray("application/json"));
        await(pelmar::changeGuestCode(*f.pelmar, QStringLiteral("c1"), {QStringLiteral(" Board 2026! ")}));
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"code", " Board 2026! "}}));
    }
};
BOARDLYN_TEST(PortalCallsTest)
#include "PortalCallsTest.moc"
