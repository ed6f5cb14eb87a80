#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/AppModel.h"
#include "library/HistoryStore.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "profile/DeskProfileModel.h"
#include "routes/Routes.h"
#include "team/DeskTeam.h"

#include <QJsonObject>

using standin::Reply;

namespace {
struct ProfileRig : ServicesRig {
    ProfileRig()
    {
        standin::installAppRoutes(server);
        standin::installProfileRoutes(server);
        standin::installTeamRoutes(server);
        standin::installTemplatesRoutes(server);
        standin::installCaptureRoutes(server);
        make();
        signIn(QStringLiteral("u1"));
        // What the sign-in itself reads (the addendum's status, the history) is done before a test looks.
        QTRY_VERIFY(services->historyStore().loaded());
        QVERIFY(repliesHandled(services->network(), server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QVERIFY(repliesHandled(services->network(), server.baseUrl()));
    }
    DeskProfileModel::Parts parts()
    {
        return {services->minutes(), services->auth(), services->team(), services->minutesLayout(), services->calendar()};
    }
    QList<QByteArray> paths() const
    {
        // The four reads of a load, in the order they reached the service.
        static const QList<QByteArray> watched{"/me", "/billing/team", "/minutes/layout", "/meetings/calendar/status"};
        QList<QByteArray> out;
        for (const standin::Request& request : server.requests())
            if (watched.contains(request.path()))
                out.append(request.method + ' ' + request.path());
        return out;
    }
};
} // namespace

class DeskProfileModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The profile, then the team, then the layout (only when none is held), then the calendar, one after another.
    void loadOrder_data()
    {
        QTest::addColumn<bool>("layoutHeld");
        QTest::newRow("no layout yet") << false;
        QTest::newRow("layout held") << true;
    }
    void loadOrder()
    {
        QFETCH(bool, layoutHeld);
        ProfileRig rig;
        standin::setProfile(rig.server, QJsonObject{{"display_name", "Dana Demo"}, {"auto_delete_transcripts", true}});
        if (layoutHeld)
            await(rig.services->minutesLayout().load());
        rig.server.clearRequests();
        DeskProfileModel model(rig.parts());
        await(model.load());
        QList<QByteArray> expected{"GET /me", "GET /billing/team"};
        if (!layoutHeld)
            expected.append("GET /minutes/layout");
        expected.append("GET /meetings/calendar/status");
        QCOMPARE(rig.paths(), expected);
        QCOMPARE(model.displayName(), QStringLiteral("Dana Demo"));
        QVERIFY(model.autoDelete());
        QVERIFY(model.calendar());
    }

    // A failed profile read keeps the session's name and address; every later step still runs.
    void failedProfileKeepsTheSession()
    {
        ProfileRig rig;
        rig.server.script("GET", "/me", Reply::detail(500, "down"));
        rig.server.script("GET", "/meetings/calendar/status", Reply::detail(500, "down"));
        rig.server.clearRequests();
        DeskProfileModel model(rig.parts());
        await(model.load());
        QCOMPARE(model.email(), QStringLiteral("u1@boardlyn.test"));
        QCOMPARE(model.displayName(), QStringLiteral("U1"));
        QVERIFY(!model.autoDelete());
        QVERIFY(!model.calendar());
        QCOMPARE(rig.paths().size(), 4);
    }

    // A saved name shows at once and keeps the address and the auto-delete setting.
    void nameSaved()
    {
        ProfileRig rig;
        standin::setProfile(rig.server, QJsonObject{{"auto_delete_transcripts", true}});
        DeskProfileModel model(rig.parts());
        await(model.load());
        model.nameSaved(QStringLiteral("Ada Obi"));
        QCOMPARE(model.displayName(), QStringLiteral("Ada Obi"));
        QCOMPARE(model.initials(), QStringLiteral("AO"));
        QCOMPARE(model.email(), QStringLiteral("u1@boardlyn.test"));
        QVERIFY(model.autoDelete());
    }
};
BOARDLYN_TEST(DeskProfileModelTest)
#include "DeskProfileModelTest.moc"
