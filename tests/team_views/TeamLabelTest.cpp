/*
 * Checks that the sidebar's team label follows the team store: what it shows before and after a
 * refresh, how it treats a name too long for its row, and what a failed refresh leaves in place.
 * Each test sets the server's answer, builds a DeskTeam store and a label on top of it, then
 * awaits the store's refresh. The label is never told to update; it has to pick up the change from
 * the store.
 */
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"

#include "routes/Routes.h"
#include "team/DeskTeam.h"
#include "team/views/TeamLabel.h"
#include "ui/Palette.h"

#include <QImage>
#include <QJsonObject>

using standin::Reply;

class TeamLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing until the first refresh ends; then the team's tile and name (a member also sees "Team member"), or the
    // product's face when the user has no team.
    void faces_data()
    {
        QTest::addColumn<QJsonValue>("team");
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("spoken");
        // The owner and member rows differ only in the role, so a different subtitle can come from
        // nothing else.
        const auto status = [](const char* role) {
            return QJsonValue(QJsonObject{{"role", role}, {"org_id", "o"}, {"name", "Bello & Co Secretaries"},
                                          {"active", true}});
        };
        QTest::newRow("owner") << status("owner") << int(TeamLabel::Face::Team) << "Bello & Co Secretaries" << ""
                               << "Your team: Bello & Co Secretaries";
        QTest::newRow("member") << status("member") << int(TeamLabel::Face::Team) << "Bello & Co Secretaries"
                                << "Team member" << "Your team: Bello & Co Secretaries";
        // A JSON null in place of the team object is how the server says that the user has no
        // team.
        QTest::newRow("no team") << QJsonValue(QJsonValue::Null) << int(TeamLabel::Face::Brand) << "Boardlyn" << ""
                                 << "Boardlyn";
    }
    void faces()
    {
        QFETCH(QJsonValue, team);
        QFETCH(int, face);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, spoken);
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, team);
        DeskTeam store(*f.minutes);
        TeamLabel label(store);
        label.resize(226, 52);
        label.show();
        // Checked before any refresh: the face is empty and has no spoken name, yet the label
        // keeps its full row height.
        QCOMPARE(label.face(), TeamLabel::Face::Empty);
        QVERIFY(label.accessibleName().isEmpty());
        QCOMPARE(label.height(), 52);

        await(store.refresh());
        QCOMPARE(int(label.face()), face);
        QCOMPARE(label.title(), title);
        QCOMPARE(label.subtitle(), subtitle);
        QCOMPARE(label.accessibleName(), spoken);
        const QImage shot = label.grab().toImage();
        // The team's tile is cobalt; the product's mark is tinted ink.
        const QColor tile = shot.pixelColor(QPoint(14, 26) * shot.devicePixelRatio());
        QCOMPARE(tile, face == int(TeamLabel::Face::Team) ? Palette::cobalt : Palette::ink);
        // The letters come from "Bello" and "Co": the ampersand gives none, and "Secretaries" is
        // left out because two are enough.
        if (face == int(TeamLabel::Face::Team))
            QCOMPARE(label.monogram(), QStringLiteral("BC"));
    }

    // At the sidebar's width a team's name too long for the row ends in an ellipsis with the whole of it in the
    // tooltip; a name that fits has none.
    void longNameIsInTheTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tipped");
        QTest::newRow("fits") << "Bello & Co Secretaries" << false;
        QTest::newRow("too long") << "Ashworth Whitcombe Company Secretarial Services" << true;
    }
    void longNameIsInTheTooltip()
    {
        QFETCH(QString, name);
        QFETCH(bool, tipped);
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", name}, {"active", true}});
        DeskTeam store(*f.minutes);
        TeamLabel label(store);
        label.resize(215, 52);
        label.show();
        await(store.refresh());
        QCOMPARE(label.title(), name);
        // An empty answer is expected in both rows, so a name that ends in an ellipsis does not
        // count as cut.
        QCOMPARE(paintedTextCut(&label), QString());
        // The tooltip appears only when the name did not fit, so the short name must leave it
        // empty.
        QCOMPARE(label.toolTip(), tipped ? name : QString());
    }

    // A failed refresh leaves the team on show.
    void failedRefreshKeepsTheTeam()
    {
        NetFixture f;
        standin::installTeamRoutes(f.server);
        standin::setTeam(f.server, QJsonObject{{"role", "owner"}, {"org_id", "o"}, {"name", "Firm"}, {"active", true}});
        DeskTeam store(*f.minutes);
        TeamLabel label(store);
        // This refresh has to succeed first, or there would be no team to keep. The 502 is
        // scripted only after it, so it meets the second request.
        await(store.refresh());
        f.server.script("GET", "/billing/team", Reply::detail(502, "gateway"));
        await(store.refresh());
        QCOMPARE(label.face(), TeamLabel::Face::Team);
        QCOMPARE(label.title(), QStringLiteral("Firm"));
    }
};
BOARDLYN_TEST(TeamLabelTest)
#include "TeamLabelTest.moc"
