/*
 * Checks how the sharing records decode from JSON fixtures, how strict they are about missing,
 * null or mistyped keys, and how they compare. Fixtures are read as typed records for field checks
 * and also put through a round trip. The strictness rows work on a single changed value at a time:
 * each names a fixture, a record type and a path, and the shared check compares the outcome with
 * the one expected. Tests that change a record work on their own decoded copy, so they do not
 * affect each other.
 */
#include "sharing/SharingRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

// The types table links the short names in the strictness rows to the code that decodes and writes
// each record. A row's second entry has to be one of its keys: people, shared or assigned.
class SharingRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("people"), kit::recode<MeetingPeopleData>()},
        {QStringLiteral("shared"), kit::recode<SharedMeetingsOut>()},
        {QStringLiteral("assigned"), kit::recode<AssignedOut>()},
    };

private slots:
    // The service may send either key form; both fill the same fields.
    void fixturesReadAsWritten()
    {
        const auto people = kit::read<MeetingPeopleData>(QStringLiteral("meeting_people.json"));
        kit::roundTrip<MeetingPeopleData>(kit::load(QStringLiteral("meeting_people.json")));
        QVERIFY(people.owner.you);
        QCOMPARE(people.people[0].openedAt, std::optional<QString>(QStringLiteral("2026-03-01T11:30:00Z")));
        // The strictness rows reach this same entry through underscore keys such as opened_at and
        // team_access, while the fields read here have one fixed name whichever form was sent.
        const MeetingPerson& snake = people.people[1];
        QCOMPARE(snake.shareId, QStringLiteral("s_2"));
        QCOMPARE(snake.userId, QStringLiteral("u_3"));
        QCOMPARE(snake.invitedAt, std::optional<QString>(QStringLiteral("2026-03-02T08:00:00Z")));
        QVERIFY(!snake.openedAt);
        QCOMPARE(people.teammates->at(1).teamAccess, QStringLiteral("view"));
        QCOMPARE(people.editor->since, QStringLiteral("2026-03-05T09:00:00Z"));
        QVERIFY(people.isShared());

        const auto shared = kit::read<SharedMeetingsOut>(QStringLiteral("shared.json"));
        kit::roundTrip<SharedMeetingsOut>(kit::load(QStringLiteral("shared.json")));
        QCOMPARE(shared.items[1].sharedBy, QStringLiteral("Ngozi Umeh"));
        // Values that were not given stay unset, so a caller can tell an unknown duration from a
        // duration of zero.
        QVERIFY(!shared.items[1].duration && !shared.items[1].meetingDate);

        const auto assigned = kit::read<AssignedOut>(QStringLiteral("assigned.json"));
        kit::roundTrip<AssignedOut>(kit::load(QStringLiteral("assigned.json")));
        QCOMPARE(assigned.items[0].update->at, std::optional<QString>(QStringLiteral("2026-03-10T12:00:00Z")));
        QCOMPARE(assigned.items[1].due, std::optional<QString>(QString())); // empty, not absent
        QCOMPARE(assigned.items[1].meetingDate, QStringLiteral("2026-02-03"));
        QVERIFY(!assigned.items[1].update);
    }

    void sharedMeansPeopleOrBorrowedAccess_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("withPeople");
        QTest::addColumn<bool>("shared");
        // Either condition is enough: people on the list, or an access other than owner. Only an
        // owner with nobody invited is unshared.
        QTest::newRow("own, nobody") << "owner" << false << false;
        QTest::newRow("own, with people") << "owner" << true << true;
        QTest::newRow("given edit") << "edit" << false << true;
    }
    void sharedMeansPeopleOrBorrowedAccess()
    {
        QFETCH(QString, access);
        QFETCH(bool, withPeople);
        QFETCH(bool, shared);
        // The fixture already has people in it, so the rows without people clear the list and the
        // others leave it alone.
        auto data = kit::read<MeetingPeopleData>(QStringLiteral("meeting_people.json"));
        data.access = access;
        if (!withPeople)
            data.people.clear();
        QCOMPARE(data.isShared(), shared);
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString p = QStringLiteral("meeting_people.json");
        // The fourth entry is the replacement value: std::nullopt takes the key out, while
        // QJsonValue::Null leaves the key there with a null. Both read as Absent for an optional
        // field, and a required field fails.
        strictRow("teammates missing", {p, "people", "teammates", std::nullopt, Expect::Absent});
        strictRow("editor missing", {p, "people", "editor", std::nullopt, Expect::Absent});
        strictRow("editor null", {p, "people", "editor", QJsonValue::Null, Expect::Absent});
        // An empty list is a valid value and is kept, but the key itself is required, as the next
        // row shows.
        strictRow("people empty", {p, "people", "people", QJsonArray{}, Expect::Kept});
        strictRow("people missing", {p, "people", "people", std::nullopt, Expect::Fails});
        strictRow("owner missing", {p, "people", "owner", std::nullopt, Expect::Fails});
        strictRow("person without email", {p, "people", "people[1].email", std::nullopt, Expect::Fails});
        strictRow("person opened null", {p, "people", "people[1].opened_at", QJsonValue::Null, Expect::Absent});
        // Text is not converted to a boolean, so "false" fails the decode instead of becoming
        // false or true.
        strictRow("person you as text", {p, "people", "people[1].you", "false", Expect::Fails});
        strictRow("teammate without access", {p, "people", "teammates[1].team_access", std::nullopt, Expect::Fails});
        strictRow("unknown key", {p, "people", "people[1].colour", "red", Expect::Ignored});
        const QString s = QStringLiteral("shared.json");
        strictRow("shared without sharer", {s, "shared", "items[1].shared_by", std::nullopt, Expect::Fails});
        strictRow("shared items missing", {s, "shared", "items", std::nullopt, Expect::Fails});
        const QString a = QStringLiteral("assigned.json");
        // In the same item a null done fails while a null due is merely absent, because only due
        // is optional.
        strictRow("assigned done null", {a, "assigned", "items[1].done", QJsonValue::Null, Expect::Fails});
        strictRow("assigned due null", {a, "assigned", "items[1].due", QJsonValue::Null, Expect::Absent});
        strictRow("update without text", {a, "assigned", "items[0].update.text", std::nullopt, Expect::Fails});
        strictRow("update at missing", {a, "assigned", "items[0].update.at", std::nullopt, Expect::Absent});
        strictRow("assigned without from", {a, "assigned", "items[1].from", std::nullopt, Expect::Fails});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void equalityIsFieldWise()
    {
        const auto data = kit::read<MeetingPeopleData>(QStringLiteral("meeting_people.json"));
        MeetingPeopleData noTeammates = data;
        noTeammates.teammates.reset();
        MeetingPeopleData emptyTeammates = data;
        emptyTeammates.teammates = QList<Teammate>{};
        // No teammates key and an empty teammates list are different states and must not compare
        // equal.
        QVERIFY(noTeammates != emptyTeammates);
        MeetingPerson opened = data.people[1];
        opened.openedAt = QStringLiteral("2026-03-03T00:00:00Z");
        QVERIFY(opened != data.people[1]);
        // Opening the meeting changes the record but not its key, so the key can match a person
        // across two replies even when the records differ.
        QCOMPARE(opened.key(), data.people[1].key());
    }
};

BOARDLYN_TEST(SharingRecordsTest)
#include "SharingRecordsTest.moc"
