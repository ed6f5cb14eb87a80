#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/WindowFirstFrame.h"
#include "auth/AuthService.h"
#include "net/TokenStorage.h"
#include "routes/Routes.h"

#include <QSignalSpy>
#include <QTest>

class ShellLaunchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window's first frame is told once, however often the window draws again, and the launch is told to the
    // service once, after it.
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
        WindowFirstFrame* frame = WindowFirstFrame::of(window);
        QVERIFY(!frame->isDrawn());
        QSignalSpy drawn(frame, &WindowFirstFrame::drawn);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(drawn.count(), 1);
        QVERIFY(frame->isDrawn());
        QTRY_COMPARE(rig.server.count("POST", "/track"), 1);
        for (int i = 0; i < 3; ++i) {
            window->resize(window->width() - 40, window->height());
            window->repaint();
        }
        QVERIFY(postedEventsHandled());
        QCOMPARE(drawn.count(), 1);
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
        WindowFirstFrame* frame = WindowFirstFrame::of(app.mainWindow());
        QSignalSpy drawn(frame, &WindowFirstFrame::drawn);
        QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
        QTRY_COMPARE(drawn.count(), 1);
        QTRY_COMPARE(rig.server.count("POST", "/refresh"), 1);
        QTRY_COMPARE(rig.server.count("POST", "/track"), 1);
        QTRY_VERIFY(rig.server.count("GET", "/history") >= 1);
    }
};

BOARDLYN_TEST(ShellLaunchTest)
#include "ShellLaunchTest.moc"
