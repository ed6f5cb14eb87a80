/*
 * Checks, on services wired together by ServicesRig, that layout data follows the signed-in user
 * and that typed practice details stay with that user's own practice. Session changes are made
 * through the rig or the auth service, and the shared MinutesLayoutStore is expected to react
 * without being called.
 */
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/TypedDetails.h"
#include "platform/Preferences.h"
#include "book/OpenBook.h"

#include <QJsonObject>

class LayoutSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The composition root drops one user's layout when the session ends or another user signs in.
    void storeFollowsTheSession()
    {
        ServicesRig rig;
        standin::installTemplatesRoutes(rig.server);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        MinutesLayoutStore& store = services.minutesLayout();
        await(store.load());
        QVERIFY(store.layout());
        // A repeated sign-in of the same user keeps the layout; what drops it is a change of user
        // or the end of the session.
        rig.signIn(QStringLiteral("u1"));
        QVERIFY(store.layout());
        rig.signIn(QStringLiteral("u2"));
        QVERIFY(!store.layout());
        await(store.load());
        QVERIFY(store.layout());
        services.auth().setState(AuthState::unauthenticated());
        QVERIFY(!store.layout());
    }

    // With another firm's book open, the typed details still read and write the user's own practice.
    void ownPracticeWhateverBookIsOpen()
    {
        ServicesRig rig;
        standin::installTemplatesRoutes(rig.server);
        standin::setPractice(rig.server, QString(), QJsonObject{{"firm_name", "Own firm"}});
        standin::setPractice(rig.server, QStringLiteral("owner-9"), QJsonObject{{"firm_name", "Other firm"}});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        // Opens the other firm's book through the stored preference, which OpenBook reads as JSON.
        rig.prefs->setValue(OpenBook::preferenceKey,
                            QStringLiteral(R"({"ownerId":"owner-9","ownerName":"Other","role":"editor"})"));
        // Makes sure the other book really is open; without that the checks below would pass
        // without testing anything.
        QCOMPARE(services.openBook().ownerId(), std::optional<QString>(QStringLiteral("owner-9")));
        TypedDetails details(services.ownPractice(), services.minutesLayout());
        await(details.load());
        QCOMPARE(details.form().firmName, std::optional<QString>(QStringLiteral("Own firm")));
        await(details.save());
        // Covers the load and the save, and names the path of a request that carries the header.
        for (const standin::Request& request : rig.server.requests())
            QVERIFY2(!request.hasHeader("X-Book"), request.path().constData());
        QCOMPARE(rig.server.data().value("practice.owner-9").toObject().value("firm_name").toString(), QStringLiteral("Other firm"));
    }
};
BOARDLYN_TEST(LayoutSessionTest)
#include "LayoutSessionTest.moc"
