/*
 * Checks how the team service's JSON is decoded into DeskTeamOut, TeamPeople and TeamActivityData,
 * and how strict that decoding is. Whole fixtures are read and written back first; then the
 * strictness rows change one value of a fixture at a time and state whether decoding must fail,
 * keep the value or leave the field absent. Rows name their record by a short text, which the
 * types table turns into the code that decodes and encodes it, so a new record needs an entry
 * there before a row can use it.
 */
#include "team/TeamRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

class TeamRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("team"), kit::recode<DeskTeamOut>()},
        {QStringLiteral("people"), kit::recode<TeamPeople>()},
        {QStringLiteral("activity"), kit::recode<TeamActivityData>()},
    };

private slots:
    void fixturesReadAsWritten()
    {
        // The star copies the status out of the optional inside a temporary DeskTeamOut. Holding a
        // reference instead would leave it dangling once this statement ends.
        const TeamStatus team = *kit::read<DeskTeamOut>(QStringLiteral("team.json")).team;
        kit::writesBackEveryKnownKey<DeskTeamOut>(kit::load(QStringLiteral("team.json")), {"team.plan"});
        QCOMPARE(team.orgId, QStringLiteral("org_7"));
        QCOMPARE(team.ownerName, std::optional<QString>(QStringLiteral("Ada Obi")));
        QVERIFY(!team.isOwner());

        const TeamPeople people = kit::read<TeamPeople>(QStringLiteral("team_people.json"));
        kit::roundTrip<TeamPeople>(kit::load(QStringLiteral("team_people.json")));
        // The meeting count is optional: the first member has 41, the second has none. No count is
        // a different value from a count of 0.
        QCOMPARE(people.members[0].meetings, std::optional<qint64>(41));
        QVERIFY(!people.members[1].meetings);
        QCOMPARE(people.members[1].joinedAt, std::optional<QString>(QStringLiteral("2025-09-12T14:30:00Z")));
        QCOMPARE(people.invites[0].createdAt, QStringLiteral("2026-03-01T08:00:00Z"));

        const TeamActivityData activity = kit::read<TeamActivityData>(QStringLiteral("team_activity.json"));
        kit::writesBackEveryKnownKey<TeamActivityData>(kit::load(QStringLiteral("team_activity.json")), {"period"});
        QCOMPARE(activity.stats.total.seconds, 43200.0);
        // Seconds are floating point, and the halves and quarters in the fixture show that the
        // fraction is not lost.
        QCOMPARE(activity.stats.previous.seconds, 30150.5);
        QCOMPARE(activity.stats.people[1].seconds, 18000.25);
        QCOMPARE(activity.events.size(), 3);
        QVERIFY(!activity.events[0].sub);
        QCOMPARE(activity.events[1].sub, std::optional<QString>(QStringLiteral("by Ada Obi")));
    }

    // A null team and a missing key both decode without failing, into a record that holds no team.
    void noTeam_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("null") << QByteArray(R"({"team": null})");
        QTest::newRow("missing") << QByteArray("{}");
    }
    void noTeam()
    {
        QFETCH(QByteArray, reply);
        QVERIFY(!json::decode<DeskTeamOut>(kit::parse(reply), json::snakeCaseReplies).team);
    }

    // A row gives the fixture, the record's short name, the path to change, the new value and the
    // expected outcome. std::nullopt takes the key out altogether, while QJsonValue::Null leaves
    // it there holding null.
    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString t = QStringLiteral("team.json");
        // These four keys are required: with one taken out in turn, as in "team.role", the whole
        // decode fails.
        for (const char* key : {"role", "org_id", "name", "active"})
            QTest::addRow("team %s missing", key)
                << kit::Row{t, "team", QStringLiteral("team.") + QLatin1String(key), std::nullopt, Expect::Fails};
        strictRow("owner name null", {t, "team", "team.owner_name", QJsonValue::Null, Expect::Absent});
        strictRow("active as a number", {t, "team", "team.active", 1, Expect::Fails});

        const QString p = QStringLiteral("team_people.json");
        strictRow("lists empty", {p, "people", "members", QJsonArray{}, Expect::Kept});
        strictRow("invites missing", {p, "people", "invites", std::nullopt, Expect::Fails});
        // The count may be null, but when present it must be a whole JSON number: "3" as text and
        // 5400.5 both fail instead of being converted or rounded.
        strictRow("meetings null", {p, "people", "members[0].meetings", QJsonValue::Null, Expect::Absent});
        strictRow("meetings as text", {p, "people", "members[0].meetings", "3", Expect::Fails});
        strictRow("meetings fractional", {p, "people", "members[0].meetings", 5400.5, Expect::Fails});
        strictRow("owner as a number", {p, "people", "members[0].owner", 1, Expect::Fails});
        strictRow("joined missing", {p, "people", "members[0].joined_at", std::nullopt, Expect::Absent});
        strictRow("invite without created_at", {p, "people", "invites[0].created_at", std::nullopt, Expect::Fails});

        const QString a = QStringLiteral("team_activity.json");
        strictRow("events missing", {a, "activity", "events", std::nullopt, Expect::Fails});
        strictRow("event without at", {a, "activity", "events[2].at", std::nullopt, Expect::Fails});
        // A whole number is also valid where a fraction is allowed: 5400 is read into a
        // floating-point field and kept. The reverse, 2.5 for a person's minutes, fails.
        strictRow("seconds whole", {a, "activity", "stats.total.seconds", 5400, Expect::Kept});
        strictRow("seconds as text", {a, "activity", "stats.total.seconds", "5400", Expect::Fails});
        strictRow("person minutes fractional", {a, "activity", "stats.people[0].minutes", 2.5, Expect::Fails});
        strictRow("previous missing", {a, "activity", "stats.previous", std::nullopt, Expect::Fails});
        strictRow("from missing", {a, "activity", "stats.from", std::nullopt, Expect::Fails});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    // The key names the same member whatever the count is, while equality sees the change from no
    // count to 0. Code that compares members can so tell "same person, new content" from "someone
    // else".
    void equalityIsFieldWise()
    {
        const TeamPeople people = kit::read<TeamPeople>(QStringLiteral("team_people.json"));
        TeamMember counted = people.members[1];
        counted.meetings = 0;
        QVERIFY(counted != people.members[1]);
        QCOMPARE(counted.key(), people.members[1].key());
        TeamStatus a = *kit::read<DeskTeamOut>(QStringLiteral("team.json")).team;
        TeamStatus b = a;
        b.ownerName.reset();
        QVERIFY(a != b);
    }
};

BOARDLYN_TEST(TeamRecordsTest)
#include "TeamRecordsTest.moc"
