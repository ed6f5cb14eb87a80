#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "routes/Routes.h"

#include <QTest>

class ShellLaunchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A launch tells the service once, after the window's first frame, however often the window draws again.
    void theLaunchIsToldOnceTheWindowIsDrawn()
    {
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(rig.server.count("POST", "/track"), 1);
        for (int i = 0; i < 3; ++i) {
            window->resize(window->width() - 40, window->height());
            window->repaint();
        }
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.server.count("POST", "/track"), 1);
    }

    // With a session left from an earlier run, the program's first requests (the session's renewal, the home
    // page's lists) wait for the window's first frame, then go.
    void theFirstRequestsWaitForTheFirstFrame()
    {
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        rig.options.holdRequestsUntilDrawn = std::chrono::minutes(1);
        {
            TokenStorage stored(*rig.secrets, *rig.prefs);
            stored.setTokens(QStringLiteral("token-ann"), QStringLiteral("refresh-ann"));
            stored.setUser({QStringLiteral("ann"), QStringLiteral("ann@boardlyn.test"), QStringLiteral("Ann"), true});
        }
        AppServices& services = rig.make();
        QVERIFY(services.auth().state().isSignedIn());
        // The renewal is made, and waits (a ping through the same access is not held, and is answered after
        // anything sent before it).
        QVERIFY(repliesHandled(services.network(), rig.server.baseUrl()));
        QVERIFY(rig.server.requests().isEmpty());
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
        QTRY_COMPARE(rig.server.count("POST", "/refresh"), 1);
        QTRY_COMPARE(rig.server.count("POST", "/track"), 1);
        QTRY_VERIFY(rig.server.count("GET", "/history") >= 1);
    }
};

BOARDLYN_TEST(ShellLaunchTest)
#include "ShellLaunchTest.moc"
