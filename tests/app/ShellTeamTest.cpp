#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/DeskSidebar.h"
#include "routes/Routes.h"
#include "sharing/AssignedStore.h"
#include "team/DeskTeam.h"
#include "team/views/TeamLabel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using standin::Reply;

class ShellTeamTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sidebar's head shows the signed-in user's team once the main window's content has appeared and read it.
    // Another user whose first read fails sees the product's face, never the previous user's team.
    void sidebarShowsTheSignedInUsersTeam()
    {
        ServicesRig rig;
        standin::installTeamRoutes(rig.server);
        standin::setTeam(rig.server, QJsonObject{{"role", "member"}, {"org_id", "o-ann"}, {"name", "Ann's Firm"},
                                                 {"active", true}});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        AppWindow* window = app.mainWindow();
        QVERIFY(window);

        QPointer<TeamLabel> label = window->findChild<TeamLabel*>();
        QVERIFY(label);
        QVERIFY(label->parentWidget() && qobject_cast<DeskSidebar*>(label->parentWidget()));
        QTRY_COMPARE(label->face(), TeamLabel::Face::Team);
        QCOMPARE(label->title(), QStringLiteral("Ann's Firm"));
        QCOMPARE(label->subtitle(), QStringLiteral("Team member"));
        QCOMPARE(rig.server.count("GET", "/billing/team"), 1);

        rig.server.script("GET", "/billing/team", Reply::detail(503, "busy"));
        rig.signIn(QStringLiteral("ben"));
        QTRY_VERIFY(label.isNull()); // ben's main view is a new one
        label = window->findChild<TeamLabel*>();
        QVERIFY(label);
        QTRY_COMPARE(label->face(), TeamLabel::Face::Brand);
        QCOMPARE(rig.server.count("GET", "/billing/team"), 2);
        QVERIFY(!services.team().hasTeam());
    }

    // Once the team is known the main window reads the actions assigned to the user, whatever page it opens on:
    // History shows no assigned block of its own, so the read is the window's.
    void startupLoadsAssignedActionsAfterTheTeam()
    {
        ServicesRig rig;
        standin::installTeamRoutes(rig.server);
        standin::installSharingRoutes(rig.server);
        standin::setTeam(rig.server, QJsonObject{{"role", "member"}, {"org_id", "o-ann"}, {"name", "Ann's Firm"},
                                                 {"active", true}});
        standin::setAssignedActions(rig.server, QJsonArray{QJsonObject{{"id", "a1"}, {"text", "Send the minutes"},
                                                                       {"done", false}, {"meeting", "Board"},
                                                                       {"meeting_date", "2026-01-05"},
                                                                       {"from", "Grace Mensah"}}});
        AppServices& services = rig.make();
        services.model().setSection(Section::history);
        rig.signIn(QStringLiteral("ann"));
        BoardlynApp app(services, false);
        app.setQuitAction([] {});
        QVERIFY(app.mainWindow());

        QTRY_COMPARE(services.assigned().items().size(), 1);
        const QList<standin::Request> requests = rig.server.requests();
        const auto at = [&](const QString& path) {
            return std::find_if(requests.begin(), requests.end(),
                                [&](const standin::Request& request) { return request.path() == path.toUtf8(); });
        };
        QVERIFY(at(QStringLiteral("/billing/team")) < at(QStringLiteral("/actions/assigned")));
        QCOMPARE(rig.server.count("GET", "/actions/assigned"), 1);
    }
};
BOARDLYN_TEST(ShellTeamTest)
#include "ShellTeamTest.moc"
