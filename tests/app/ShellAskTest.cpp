// The Ask dock in the program's main window: the Ask command and the dock's own close control open and shut it,
// in a narrow window (an overlay opened from the launcher) and in a wide one (docked beside the page).
#include "ServicesRig.h"
#include "TestRegistry.h"

#include "app/views/AppCommands.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "assistant/views/AskDock.h"
#include "routes/Routes.h"
#include "ui/LineButton.h"

#include <QAction>
#include <QTest>

class ShellAskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void askCommandOpensAndShutsTheDock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("980 wide: launcher first") << 980 << false;
        QTest::newRow("1380 wide: docked first") << 1380 << true;
    }
    void askCommandOpensAndShutsTheDock()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);
        window->resize(width, 760);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* main = window->findChild<MainView*>();
        QVERIFY(main);
        QTRY_COMPARE(main->isWide(), wide);
        QAction* ask = window->commands()->askAI();

        // What the user sees: the dock or the launcher, and the command's title saying which the next press does.
        const auto expectOpen = [&](bool open) {
            QTRY_COMPARE(main->dock()->isVisible(), open);
            QCOMPARE(main->launcher()->isVisible(), !open);
            QCOMPARE(ask->text(), open ? QStringLiteral("Hide Ask AI") : QStringLiteral("Ask AI"));
        };
        expectOpen(wide);
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(!wide);
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(wide);

        // Open, docked or not, the dock has its own way to shut; the launcher opens it again.
        if (!wide)
            QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        expectOpen(true);
        auto* dock = main->dock()->findChild<AskDock*>();
        QVERIFY(dock);
        RoundIconButton* close = dock->closeButton();
        QVERIFY(close);
        QTRY_VERIFY(close->isVisible());
        QCOMPARE(close->accessibleName(), QStringLiteral("Close Ask"));
        QTest::mouseClick(close, Qt::LeftButton);
        expectOpen(false);
        QTest::mouseClick(main->launcher(), Qt::LeftButton);
        expectOpen(true);
    }
};

BOARDLYN_TEST(ShellAskTest)
#include "ShellAskTest.moc"
