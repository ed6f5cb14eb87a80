/*
 * Runs the layout store and the layout calls against a scripted server, with a fresh fixture in
 * each test. The installed routes give the normal answers, and a scripted reply takes the place of
 * one answer, so the next request to that path is back to normal. Store tests start a load, let
 * something else happen, then look at the held layout and the change signal. The call tests
 * compare the exact request target and body that reached the server.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/MinutesLayoutStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

class LayoutStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failed or null load keeps the layout; a successful one replaces it.
    void loadKeepsOnFailure()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        MinutesLayoutStore store(*f.minutes);
        QSignalSpy changes(&store, &MinutesLayoutStore::layoutChanged);

        // Used up by the first load, so the second one gets the route's own layout, "classic".
        f.server.script("GET", "/minutes/layout", Reply::detail(500, "down"));
        await(store.load());
        QVERIFY(!store.layout());
        QCOMPARE(changes.size(), 0);

        await(store.load());
        QCOMPARE(store.layout()->builtin, QStringLiteral("classic"));
        QCOMPARE(changes.size(), 1);

        // The last reply is valid JSON with a 200, but has just one of the fields a layout
        // carries. It is refused whole: "x" must not replace "classic".
        for (Reply reply : {Reply::text("null", 200, "application/json"), Reply::detail(401, "no"),
                            Reply::json(QJsonObject{{"builtin", "x"}})}) {
            f.server.script("GET", "/minutes/layout", reply);
            await(store.load());
            QCOMPARE(store.layout()->builtin, QStringLiteral("classic"));
        }
        QCOMPARE(changes.size(), 1);
    }

    // A load overtaken by a layout change does not put the older layout back.
    void supersededLoadIsDropped()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        MinutesLayoutStore store(*f.minutes);
        // Complete on purpose: a partial object would be refused anyway, and the test would then
        // prove nothing about order.
        Reply stale = Reply::json(QJsonObject{{"builtin", "stale"}, {"builtins", QJsonArray{}},
                                              {"letterhead_mode", "own"}, {"templates", QJsonArray{}},
                                              {"letterhead", QJsonObject{{"source", "none"}, {"footer", false}}}});
        f.server.script("GET", "/minutes/layout", stale.after(50));
        // A QCoro task runs as soon as it is called, so the request is already out when setLayout
        // puts in the newer layout.
        QCoro::Task<void> loading = store.load();
        MinutesLayoutData fresh;
        fresh.builtin = QStringLiteral("fresh");
        store.setLayout(fresh);
        // Waits for the delayed reply to land; without this the check would run before the old
        // layout had a chance to do harm.
        await(std::move(loading));
        QCOMPARE(store.layout()->builtin, QStringLiteral("fresh"));
    }

    // Signing out or another user signing in drops the previous user's layout and any reply still out.
    void followsTheUser()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        MinutesLayoutStore store(*f.minutes);
        store.followUser(QStringLiteral("u1"));
        await(store.load());
        QVERIFY(store.layout());
        // The same id again is no change of user, so the layout stays.
        store.followUser(QStringLiteral("u1"));
        QVERIFY(store.layout());
        store.followUser(QStringLiteral("u2"));
        QVERIFY(!store.layout());
        await(store.load());
        QVERIFY(store.layout());

        f.server.script("GET", "/minutes/layout", Reply::json(QJsonObject{}).after(50));
        QCoro::Task<void> late = store.load();
        // No user means signed out. The layout goes at once, and is checked again after the late
        // reply has come in.
        store.followUser(std::nullopt);
        QVERIFY(!store.layout());
        await(std::move(late));
        QVERIFY(!store.layout());
    }

    // Ids are one encoded segment in paths; "&", "=", "+" cannot split a query value. The saved choice reads back.
    void choiceRoundTrip()
    {
        NetFixture f;
        standin::installTemplatesRoutes(f.server);
        const QString id = QStringLiteral("a b?c&d=e+f/g");

        // A transcript without a saved choice gives a pick with nothing set, which differs from
        // the missing pick a failure gives below.
        QCOMPARE(await(minutes::resolvePick(*f.minutes, id)), std::optional<LayoutPick>(LayoutPick{}));
        QCOMPARE(f.server.last().target, QByteArray("/minutes/layout/resolve?transcriptId=a%20b%3Fc%26d%3De%2Bf%2Fg"));

        await(minutes::saveChoice(*f.minutes, id, LayoutPick{QStringLiteral("own:1"), std::nullopt}));
        QCOMPARE(f.server.last().target, QByteArray("/minutes/choice/a%20b%3Fc%26d%3De%2Bf%2Fg"));
        // An unset letterhead is sent as an explicit null, not left out of the body.
        QCOMPARE(f.server.last().json().toObject(), (QJsonObject{{"templateRef", "own:1"}, {"letterhead", QJsonValue::Null}}));

        QCOMPARE(await(minutes::resolvePick(*f.minutes, id)),
                 std::optional<LayoutPick>(LayoutPick{QStringLiteral("own:1"), std::nullopt}));

        // Quiet: a failure gives none and a failed save throws nothing; "." is refused before anything is sent.
        f.server.script("GET", "/minutes/layout/resolve", Reply::detail(500, "down"));
        QVERIFY(!await(minutes::resolvePick(*f.minutes, id)));
        f.server.script("GET", "/minutes/layout/resolve", Reply::text("null", 200, "application/json"));
        QVERIFY(!await(minutes::resolvePick(*f.minutes, id)));
        // Percent encoding leaves dots alone, and a ".." segment means the parent path, so this id
        // must not reach a URL. An unchanged request count shows that nothing was sent.
        const int before = f.server.requests().size();
        await(minutes::saveChoice(*f.minutes, QStringLiteral(".."), LayoutPick{}));
        QCOMPARE(f.server.requests().size(), before);
    }
};
BOARDLYN_TEST(LayoutStoreTest)
#include "LayoutStoreTest.moc"
