/*
 * Checks that board pack records decode from snake_case JSON, encode back, and compare and hash by
 * content. JSON fixtures supply whole replies, and a test either reads fields from them directly
 * or changes one value by path and states whether decoding should then fail, leave the field
 * absent, keep the value or ignore the key. Those altered rows pick their decoder by a string key,
 * so the key in a row has to match an entry in the types table. The slots load the fixtures afresh
 * and share nothing they modify, so they can run in any order.
 */
#include "book/records/BoardPackRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

namespace {
// Wraps the list because the portal fixture holds its entries under a "members" key; with this
// wrapper the reply can go through the same round trip and strictness helpers as the real records.
struct PortalMembers {
    QList<BoardPortalMember> members;
    BOARDLYN_JSON_FIELDS(PortalMembers, members)
};

// Decodes the whole reply envelope and hands back only the inner pack. Callers get a value of
// their own, so a test can alter copies without touching what another test reads.
BoardPackDetail pack()
{
    return json::decode<BoardPackResponse>(kit::load(QStringLiteral("board_pack.json")), json::snakeCaseReplies).pack;
}
} // namespace

// The types table maps a short name to the recode helper for one record type. A new record type
// needs an entry here before a strictness row can refer to it.
class BoardPackRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("pack"), kit::recode<BoardPackResponse>()},
        {QStringLiteral("packs"), kit::recode<BoardPacksResponse>()},
        {QStringLiteral("portal"), kit::recode<PortalMembers>()},
    };

private slots:
    void roundTrip()
    {
        kit::roundTrip<BoardPackResponse>(kit::load(QStringLiteral("board_pack.json")));
        // The pack is also run without its envelope, because equalityAndHashing encodes and
        // decodes a bare BoardPackDetail.
        kit::roundTrip<BoardPackDetail>(kit::at(kit::load(QStringLiteral("board_pack.json")), QStringLiteral("pack")));
        kit::roundTrip<BoardPacksResponse>(kit::load(QStringLiteral("board_packs.json")));
        kit::roundTrip<PortalMembers>(kit::load(QStringLiteral("portal_members.json")));
        kit::writesBackEveryKnownKey<BoardPackResponse>(kit::load(QStringLiteral("board_pack.json")), {});
        kit::writesBackEveryKnownKey<BoardPacksResponse>(kit::load(QStringLiteral("board_packs.json")), {});
        kit::writesBackEveryKnownKey<PortalMembers>(kit::load(QStringLiteral("portal_members.json")), {"members[1].last_seen"});
    }

    void fixturesReadAsWritten()
    {
        const BoardPackDetail p = pack();
        QCOMPARE(p.pelmarMeetingId, std::optional<QString>(QStringLiteral("mt_2")));
        QCOMPARE(p.items.size(), 3);
        QVERIFY(!p.items[2].position);
        QCOMPARE(p.documents[0].version, std::optional<qint64>(2));
        QCOMPARE(p.documents[0].size, 482113);
        // Negating an optional asks only whether it is present, so an empty string stored in
        // either field would fail this check.
        QVERIFY(!p.documents[1].itemId && !p.documents[1].url);
        QCOMPARE(p.comments[1].parentId, std::optional<QString>(QStringLiteral("cm_1")));
        QCOMPARE(p.comments[2].visibility, std::optional<QString>(QStringLiteral("secretary")));
        QVERIFY(p.comments[2].resolved);
        // The resolutions list is itself optional and is dereferenced here, so the fixture must
        // keep it with at least two entries. The reference points into p, which therefore has to
        // stay alive for the rest of the slot.
        const BoardResolution& open = p.resolutions->at(0);
        QCOMPARE(open.tally->forVotes, 2);
        QCOMPARE(open.tally->total, 3);
        // An explicit false must survive as false. The draft below has no reminders at all, and
        // the two cases must not merge.
        QCOMPARE(open.reminders, std::optional<bool>(false));
        QCOMPARE(open.votes->at(2).choice, QStringLiteral("abstain"));
        const BoardResolution& draft = p.resolutions->at(1);
        // For reminders this passes only when the flag is absent; a stored false would make the
        // optional engaged and the check fail.
        QVERIFY(!draft.reminders && !draft.tally && !draft.votes && !draft.outcome);
        QCOMPARE(p.actions->at(1).doneBy, std::optional<QString>(QStringLiteral("Tunde Bello")));

        const auto rows = json::decode<BoardPacksResponse>(kit::load(QStringLiteral("board_packs.json")), json::snakeCaseReplies);
        QCOMPARE(rows.packs[0].openComments, std::optional<qint64>(2));
        QVERIFY(!rows.packs[1].openVotes && !rows.packs[1].readers);
        QCOMPARE(rows.board->size(), 4);

        const auto members = json::decode<PortalMembers>(kit::load(QStringLiteral("portal_members.json")), json::snakeCaseReplies).members;
        QCOMPARE(members[1].id(), QStringLiteral("p_4"));
    }

    void tallyAndVoteUseTheirWireKeys()
    {
        // The C++ field is forVotes because "for" is a keyword, yet the wire key must be plain
        // "for". The first initializer, 3, is the one expected under that key below.
        const QJsonObject tally = json::encode(BoardTally{3, 1, 0, 4}, json::snakeCaseOmitAbsent).toObject();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order of the fields.
        QCOMPARE(tally.keys(), (QStringList{QStringLiteral("abstain"), QStringLiteral("against"), QStringLiteral("for"), QStringLiteral("total")}));
        QCOMPARE(tally.value(QStringLiteral("for")), QJsonValue(3));
        const QJsonObject vote = json::encode(BoardVote{QStringLiteral("Ada"), QStringLiteral("for"), true}, json::snakeCaseOmitAbsent).toObject();
        // "signed" is a C++ keyword too, so the wire key again has to differ from the member's
        // name.
        QCOMPARE(vote.value(QStringLiteral("signed")), QJsonValue(true));
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString f = QStringLiteral("board_pack.json");
        const QString p = QStringLiteral("pack");
        // These six lists are optional: a missing key and a null both read as absent, an empty
        // array stays a present but empty list, and an object in place of the array is an error.
        // The loop gives 24 rows, named like "readers missing".
        for (const char* list : {"readers", "board", "rsvps", "declarations", "resolutions", "actions"}) {
            const QString path = QStringLiteral("pack.") + QLatin1String(list);
            QTest::addRow("%s missing", list) << kit::Row{f, p, path, std::nullopt, Expect::Absent};
            QTest::addRow("%s null", list) << kit::Row{f, p, path, QJsonValue::Null, Expect::Absent};
            QTest::addRow("%s empty", list) << kit::Row{f, p, path, QJsonArray{}, Expect::Kept};
            QTest::addRow("%s an object", list) << kit::Row{f, p, path, QJsonObject{}, Expect::Fails};
        }
        // These three lists are required, so null is refused just as a missing key is.
        for (const char* list : {"items", "documents", "comments"}) {
            const QString path = QStringLiteral("pack.") + QLatin1String(list);
            QTest::addRow("%s missing", list) << kit::Row{f, p, path, std::nullopt, Expect::Fails};
            QTest::addRow("%s null", list) << kit::Row{f, p, path, QJsonValue::Null, Expect::Fails};
        }
        // A row gives the fixture, the key into types, the path to change, the replacement value
        // and the expected outcome. std::nullopt as replacement stands for a missing key, which is
        // distinct from a JSON null.
        strictRow("comment body a number", {f, p, "pack.comments[2].body", 5, Expect::Fails});
        strictRow("comment resolved null", {f, p, "pack.comments[0].resolved", QJsonValue::Null, Expect::Fails});
        strictRow("comment page fractional", {f, p, "pack.comments[0].page", 3.5, Expect::Fails});
        strictRow("comment page absent", {f, p, "pack.comments[0].page", std::nullopt, Expect::Absent});
        strictRow("comment page zero kept", {f, p, "pack.comments[0].page", 0, Expect::Kept});
        strictRow("vote signed missing", {f, p, "pack.resolutions[0].votes[1].signed", std::nullopt, Expect::Fails});
        strictRow("tally for as text", {f, p, "pack.resolutions[0].tally.for", "2", Expect::Fails});
        strictRow("tally missing", {f, p, "pack.resolutions[0].tally", std::nullopt, Expect::Absent});
        strictRow("show_results missing", {f, p, "pack.resolutions[1].show_results", std::nullopt, Expect::Fails});
        strictRow("reminders null", {f, p, "pack.resolutions[0].reminders", QJsonValue::Null, Expect::Absent});
        strictRow("reminders true", {f, p, "pack.resolutions[0].reminders", true, Expect::Kept});
        // 1e20 is beyond the signed 64-bit limit of about 9.22e18, so it must be an error and not
        // wrap. In the next row 20480.0 is written as a float but has a whole value, so it is
        // accepted.
        strictRow("doc size too large for 64 bits", {f, p, "pack.documents[1].size", 1e20, Expect::Fails});
        strictRow("doc size integral float", {f, p, "pack.documents[1].size", 20480.0, Expect::Kept});
        strictRow("reader documents entry null", {f, p, "pack.readers[1].documents[0]", QJsonValue::Null, Expect::Fails});
        strictRow("board name not text", {f, p, "pack.board[3]", false, Expect::Fails});
        strictRow("rsvp status missing", {f, p, "pack.rsvps[0].status", std::nullopt, Expect::Fails});
        strictRow("declaration interest missing", {f, p, "pack.declarations[0].interest", std::nullopt, Expect::Fails});
        strictRow("action status null", {f, p, "pack.actions[0].status", QJsonValue::Null, Expect::Fails});
        strictRow("pelmar meeting id missing", {f, p, "pack.pelmar_meeting_id", std::nullopt, Expect::Absent});
        strictRow("pack without id", {f, p, "pack.id", std::nullopt, Expect::Fails});
        strictRow("reply without pack", {f, p, "pack", std::nullopt, Expect::Fails});
        // Status, author kind and purpose are kept as plain text, so a word this code has never
        // seen is carried through instead of failing the whole reply.
        strictRow("unknown status kept", {f, p, "pack.status", "archived", Expect::Kept});
        strictRow("unknown author kind kept", {f, p, "pack.comments[0].author_kind", "observer", Expect::Kept});
        strictRow("unknown purpose kept", {f, p, "pack.items[0].purpose", "ratification", Expect::Kept});
        strictRow("unknown key in a vote", {f, p, "pack.resolutions[0].votes[0].ip", "10.0.0.1", Expect::Ignored});
        strictRow("unknown key in the pack", {f, p, "pack.theme", "dark", Expect::Ignored});
        // The last rows use other fixtures, so both the file name and the types key change with
        // them.
        strictRow("row open votes absent", {"board_packs.json", "packs", "packs[0].open_votes", std::nullopt, Expect::Absent});
        strictRow("row documents missing", {"board_packs.json", "packs", "packs[1].documents", std::nullopt, Expect::Fails});
        strictRow("rows board null", {"board_packs.json", "packs", "board", QJsonValue::Null, Expect::Absent});
        strictRow("portal member code missing", {"portal_members.json", "portal", "members[0].code", std::nullopt, Expect::Fails});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void equalityAndHashing()
    {
        const BoardPackDetail p = pack();
        BoardPackDetail noRsvps = p;
        noRsvps.rsvps.reset();
        BoardPackDetail emptyRsvps = p;
        emptyRsvps.rsvps = QList<BoardRsvp>{};
        QVERIFY(noRsvps != emptyRsvps);
        // Unequal values may share a hash in general; this pins that absent and empty lists are
        // told apart by the hash as well, using the same seed on both sides.
        QVERIFY(qHash(noRsvps, 8) != qHash(emptyRsvps, 8));

        BoardComment pageless = p.comments[2];
        BoardComment pageZero = pageless;
        pageZero.page = 0;
        QVERIFY(pageless != pageZero);

        BoardResolution off = p.resolutions->at(0);
        BoardResolution absent = off;
        absent.reminders.reset();
        BoardResolution on = off;
        on.reminders = true;
        // An optional flag has three states, and all three pairs are compared so that no two of
        // them can collapse into one.
        QVERIFY(off != absent && off != on && on != absent);

        BoardPackDetail reordered = p;
        // List order is part of a pack's value. The swap proves this only while the fixture's
        // first two items differ.
        std::swap(reordered.items[0], reordered.items[1]);
        QVERIFY(reordered != p);

        // Absent fields are left out on writing and must read back as absent, otherwise the copy
        // would no longer equal the original.
        const BoardPackDetail again = json::decode<BoardPackDetail>(json::encode(p, json::snakeCaseOmitAbsent), json::snakeCaseReplies);
        QVERIFY(again == p);
        QCOMPARE(qHash(again, 8), qHash(p, 8));

        BoardPortalMember a{QStringLiteral("p_1"), QStringLiteral("Ada"), QStringLiteral("secretary"), QStringLiteral("A-1"), QStringLiteral("hi")};
        BoardPortalMember b = a;
        b.code = QStringLiteral("B-2");
        // The id does not depend on the code, so two members can share an id and still be unequal
        // as records.
        QCOMPARE(a.id(), b.id());
        QVERIFY(a != b);
    }
};

BOARDLYN_TEST(BoardPackRecordsTest)
#include "BoardPackRecordsTest.moc"
