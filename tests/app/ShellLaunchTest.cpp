#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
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
};

BOARDLYN_TEST(ShellLaunchTest)
#include "ShellLaunchTest.moc"
