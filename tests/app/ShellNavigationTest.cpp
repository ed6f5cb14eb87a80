// Where the main window's own presses land from the pages a section opens inside itself (the profile's Team and
// Minutes templates) and from the companies page: the same place as from any other page.
#include "ServicesRig.h"
#include "TestRegistry.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/DeskSidebar.h"
#include "app/views/MainView.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "ui/BackLink.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace {
QString pageName(DeskProfileModel::Page page)
{
    switch (page) {
    case DeskProfileModel::Page::Main:
        return QString();
    case DeskProfileModel::Page::Templates:
        return QStringLiteral(" \u203a Minutes templates");
    case DeskProfileModel::Page::Letterhead:
        return QStringLiteral(" \u203a Letterhead");
    case DeskProfileModel::Page::Team:
        return QStringLiteral(" \u203a Team");
    case DeskProfileModel::Page::Notifications:
        return QStringLiteral(" \u203a Notifications");
    case DeskProfileModel::Page::Security:
        return QStringLiteral(" \u203a Security");
    case DeskProfileModel::Page::App:
        return QStringLiteral(" \u203a App settings");
    }
    return QString();
}

// The signed-in window of the program with the company book, a team and every route of the stand-in.
struct NavShell {
    ServicesRig rig;
    std::unique_ptr<BoardlynApp> app;
    AppWindow* window = nullptr;
    MainView* main = nullptr;

    bool open()
    {
        standin::installServiceRoutes(rig.server);
        standin::setTeam(rig.server,
                         QJsonObject{{"role", "owner"}, {"org_id", "o-ann"}, {"name", "Ann's Firm"}, {"active", true}});
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.ann"), true);
        rig.signIn(QStringLiteral("ann"));
        services.model().setSettleInterval(0);
        app = std::make_unique<BoardlynApp>(services, true);
        app->setQuitAction([] {});
        window = app->mainWindow();
        if (!window)
            return false;
        window->resize(1380, 860);
        main = window->findChild<MainView*>();
        return main && QTest::qWaitForWindowActive(window) && QTest::qWaitFor([&] { return services.team().loaded(); });
    }
    AppModel& model() const { return rig.services->model(); }
    bool settled() const
    {
        return QTest::qWaitFor([&] { return !model().placeSettling(); });
    }

    // What the user sees: the page, the profile's own page on show and the back links it offers.
    QString landing() const
    {
        QString where = main->pageKind();
        if (auto* profile = qobject_cast<DeskProfile*>(main->page()))
            where += pageName(profile->model().page());
        for (BackLink* link : main->page()->findChildren<BackLink*>())
            if (link->isVisible())
                where += QStringLiteral(" \u2039 ") + link->title();
        return where;
    }

    void pressSidebar(const QString& row) const { QTest::mouseClick(main->sidebar()->row(row), Qt::LeftButton); }

    // Goes from home to `page` as a user does, each step a place of its own.
    bool reach(const QString& page) const
    {
        if (page == QLatin1String("companies")) {
            pressSidebar(QStringLiteral("Companies"));
            return settled();
        }
        pressSidebar(QStringLiteral("Profile"));
        auto* profile = qobject_cast<DeskProfile*>(main->page());
        if (!profile || !settled())
            return false;
        ProfileRow* row = nullptr;
        if (!QTest::qWaitFor([&] { return (row = profile->row(page)) && row->isVisible(); }))
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return settled();
    }
};
} // namespace

class ShellNavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressesLandAsFromAnyOtherPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("lands");
        const QString team = QStringLiteral("profile \u203a Team \u2039 Profile");
        const QString templates = QStringLiteral("profile \u203a Minutes templates \u2039 Profile");
        const QString profile = QStringLiteral("profile");
        const QString companies = QStringLiteral("companies");
        for (const QString& press : {QStringLiteral("sidebar Profile"), QStringLiteral("Ctrl+5")}) {
            QTest::addRow("Team, %s", qPrintable(press)) << "Team" << team << press << profile;
            QTest::addRow("Minutes templates, %s", qPrintable(press))
                << "Minutes templates" << templates << press << profile;
            QTest::addRow("Companies, %s", qPrintable(press)) << "companies" << companies << press << profile;
        }
        // Back steps to the page shown before: the profile the page was opened from, home before the companies.
        QTest::newRow("Team, Ctrl+[") << "Team" << team << "Ctrl+[" << profile;
        QTest::newRow("Minutes templates, Ctrl+[") << "Minutes templates" << templates << "Ctrl+[" << profile;
        QTest::newRow("Companies, Ctrl+[") << "companies" << companies << "Ctrl+["
                                           << "home";
        QTest::newRow("Team, sidebar Companies") << "Team" << team << "sidebar Companies" << companies;
    }
    void pressesLandAsFromAnyOtherPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, shown);
        QFETCH(QString, press);
        QFETCH(QString, lands);
        NavShell s;
        QVERIFY(s.open());
        QCOMPARE(s.landing(), QStringLiteral("home"));
        QVERIFY(s.reach(page));
        QCOMPARE(s.landing(), shown);

        if (press.startsWith(QLatin1String("sidebar ")))
            s.pressSidebar(press.mid(8));
        else if (press == QLatin1String("Ctrl+5"))
            QTest::keyClick(s.window, Qt::Key_5, Qt::ControlModifier);
        else
            QTest::keyClick(s.window, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTRY_COMPARE(s.landing(), lands);
        QVERIFY(s.settled());

        // And forward again from there, where Back leads, to the page left.
        if (press == QLatin1String("Ctrl+[")) {
            QTest::keyClick(s.window, Qt::Key_BracketRight, Qt::ControlModifier);
            QTRY_COMPARE(s.landing(), shown);
        }
    }
};

BOARDLYN_TEST(ShellNavigationTest)
#include "ShellNavigationTest.moc"
