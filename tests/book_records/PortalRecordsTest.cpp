/*
 * Checks how the portal record is decoded, written back, compared and hashed, using one fixture,
 * portal.json. Tests that need a changed portal either alter one path of the fixture through a
 * table row or edit a decoded copy in memory.
 */
#include "board/portal/DeskPortal.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

namespace {
DeskPortalResponse read(const QJsonValue& value)
{
    // Decodes with the options for snake_case replies, so the tests here go through the same
    // settings.
    return json::decode<DeskPortalResponse>(value, json::snakeCaseReplies);
}
} // namespace

class PortalRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{{QStringLiteral("portal"), kit::recode<DeskPortalResponse>()}};

private slots:
    void readsAndWritesBack()
    {
        const QJsonValue source = kit::load(QStringLiteral("portal.json"));
        // The wrapper is stripped here to test the bare portal; the next line covers the wrapped
        // reply.
        kit::roundTrip<DeskPortal>(kit::at(source, QStringLiteral("portal")));
        kit::writesBackEveryKnownKey<DeskPortalResponse>(source, {});
        // Dereferencing is valid because the fixture holds a portal; with a null one this would be
        // undefined behaviour.
        const DeskPortal portal = *read(source).portal;
        QVERIFY(portal.enabled);
        QCOMPARE(portal.code, QStringLiteral("GUEST-4417"));
        QCOMPARE(portal.memberList().size(), 2);
        QCOMPARE(portal.memberList()[0].role, QStringLiteral("secretary"));
    }

    void noPortal_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Null, a missing key and an object with unrelated keys must all give an empty optional
        // instead of a decoding error.
        QTest::newRow("null") << QByteArray(R"({"portal": null})");
        QTest::newRow("missing") << QByteArray("{}");
        QTest::newRow("other keys only") << QByteArray(R"({"company_id": "c1"})");
    }
    void noPortal()
    {
        QFETCH(QByteArray, reply);
        QVERIFY(!read(kit::parse(reply)).portal);
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString f = QStringLiteral("portal.json");
        const QString t = QStringLiteral("portal");
        // These four keys are required, so each gets two rows: one with the key removed
        // (`std::nullopt`) and one with it set to null.
        for (const char* key : {"link", "code", "enabled", "invite"}) {
            const QString path = QStringLiteral("portal.") + QLatin1String(key);
            QTest::addRow("%s missing", key) << kit::Row{f, t, path, std::nullopt, Expect::Fails};
            QTest::addRow("%s null", key) << kit::Row{f, t, path, QJsonValue::Null, Expect::Fails};
        }
        strictRow("enabled as text", {f, t, "portal.enabled", "true", Expect::Fails});
        // Unlike the four keys above, `members` is optional: missing and null both read as absent,
        // while an empty list is kept as a list.
        strictRow("members missing", {f, t, "portal.members", std::nullopt, Expect::Absent});
        strictRow("members null", {f, t, "portal.members", QJsonValue::Null, Expect::Absent});
        strictRow("members empty", {f, t, "portal.members", QJsonArray{}, Expect::Kept});
        // One incomplete member makes the whole reply fail; it is not dropped from the list.
        strictRow("member without invite", {f, t, "portal.members[1].invite", std::nullopt, Expect::Fails});
        strictRow("unknown key", {f, t, "portal.theme", "dark", Expect::Ignored});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    // Absent members and an empty list are different records: a view that compares must not merge them.
    void absentMembersDifferFromNone()
    {
        DeskPortal absent = *read(kit::load(QStringLiteral("portal.json"))).portal;
        absent.members.reset();
        DeskPortal empty = absent;
        empty.members = QList<BoardPortalMember>{};
        QVERIFY(absent != empty);
        // Both hashes use the same seed, so a difference can come only from the records
        // themselves.
        QVERIFY(qHash(absent, 3) != qHash(empty, 3));
        // `memberList()` hides the difference: it gives an empty list in both cases, so code that
        // must tell them apart has to look at `members`.
        QVERIFY(absent.memberList().isEmpty() && empty.memberList().isEmpty());
        DeskPortal swapped = *read(kit::load(QStringLiteral("portal.json"))).portal;
        // Member order counts in equality. The swap needs at least two members that differ, which
        // the fixture provides.
        std::swap((*swapped.members)[0], (*swapped.members)[1]);
        QVERIFY(swapped != *read(kit::load(QStringLiteral("portal.json"))).portal);
    }
};

BOARDLYN_TEST(PortalRecordsTest)
#include "PortalRecordsTest.moc"
