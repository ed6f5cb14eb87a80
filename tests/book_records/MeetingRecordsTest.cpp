/*
 * Checks the company detail and company created replies, with their meetings, filings, deadlines
 * and optional za block, for faithful decoding, strictness and equality. One large fixture feeds
 * most of the tests: parts are cut out of it by path, or a single value in it is replaced and the
 * outcome compared with the one the row expects. The rows find their decoder through the types
 * table by the names "detail" and "created". Equality is tested down to doubles, where negative
 * zero and NaN need care.
 */
#include "book/records/MeetingRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

// Only the two whole replies are in the types table, so a strictness row about a meeting, filing
// or fee reaches it by a path from the top of the reply. That also shows an error deep inside
// fails the reply as a whole.
class MeetingRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("detail"), kit::recode<PelmarCompanyDetail>()},
        {QStringLiteral("created"), kit::recode<PelmarCompanyResponse>()},
    };

private slots:
    void roundTrip()
    {
        const QJsonValue detailJson = kit::load(QStringLiteral("company_detail.json"));
        kit::roundTrip<PelmarCompanyDetail>(detailJson);
        kit::roundTrip<PelmarCompanyResponse>(kit::load(QStringLiteral("company_created.json")));
        // The parts are taken from the JSON already loaded, so each is tested as a record in its
        // own right and not only as a member of the detail.
        kit::roundTrip<PelmarMeeting>(kit::at(detailJson, QStringLiteral("meetings[0]")));
        kit::roundTrip<PelmarZA>(kit::at(detailJson, QStringLiteral("za")));
        kit::writesBackEveryKnownKey<PelmarCompanyDetail>(detailJson, {"company.internal_score"});
        kit::writesBackEveryKnownKey<PelmarCompanyResponse>(kit::load(QStringLiteral("company_created.json")), {});
    }

    void fixtureReadsAsWritten()
    {
        const auto d = json::decode<PelmarCompanyDetail>(kit::load(QStringLiteral("company_detail.json")), json::snakeCaseReplies);
        QCOMPARE(d.company.rcNumber, std::optional<QString>(QStringLiteral("RC1234567")));
        QCOMPARE(d.meetings[0].noticeSendBy, std::optional<QString>(QStringLiteral("2025-05-22")));
        QCOMPARE(d.meetings[0].resolutions.size(), 2);
        // A meeting with nothing resolved still carries an empty list; strictness_data shows that
        // leaving the key out is an error.
        QVERIFY(d.meetings[1].resolutions.isEmpty());
        QVERIFY(!d.meetings[1].venue);
        QCOMPARE(d.filings[1].cacReference, std::optional<QString>(QStringLiteral("CAC/2024/8812")));
        // An event kind is open text, so a word with no special handling must come through
        // unchanged.
        QCOMPARE(d.events[1].kind, QStringLiteral("something_new"));
        // QVERIFY leaves the slot when it fails, so this line guards the dereferences of za and
        // its fee below it.
        QVERIFY(d.za && d.za->fee);
        QCOMPARE(d.za->fee->onTime, 175.0);
        QCOMPARE(d.za->fee->late, 350.5);
        QCOMPARE(d.za->publicInterestScore, std::optional<double>(42));
        QCOMPARE(d.deadlines[0].filingId, std::optional<QString>(QStringLiteral("fl_1")));
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString f = QStringLiteral("company_detail.json");
        const QString d = QStringLiteral("detail");
        strictRow("meeting without resolutions", {f, d, "meetings[1].resolutions", std::nullopt, Expect::Fails});
        strictRow("resolution not text", {f, d, "meetings[0].resolutions[1]", 2, Expect::Fails});
        strictRow("meeting date null", {f, d, "meetings[0].meeting_date", QJsonValue::Null, Expect::Fails});
        strictRow("notice channel a flag", {f, d, "meetings[0].notice_channel", true, Expect::Fails});
        strictRow("filing without status", {f, d, "filings[0].status", std::nullopt, Expect::Fails});
        strictRow("event kind a number", {f, d, "events[1].kind", 3, Expect::Fails});
        // The za block is optional, but once present it has to be complete: why, and both amounts
        // of a fee, are required. Contrast the rows further down where za or fee as a whole is
        // missing or null and simply reads as absent.
        strictRow("za without why", {f, d, "za.why", std::nullopt, Expect::Fails});
        strictRow("fee without late", {f, d, "za.fee.late", std::nullopt, Expect::Fails});
        strictRow("fee on time as text", {f, d, "za.fee.on_time", "175", Expect::Fails});
        strictRow("score as text", {f, d, "za.public_interest_score", "42", Expect::Fails});
        strictRow("company without standing", {f, d, "company.standing", std::nullopt, Expect::Fails});
        strictRow("reason level deep in the company", {f, d, "company.standing.reasons[0].level", 1, Expect::Fails});
        // A fact is found by its map key, so the path quotes it in brackets instead of using a
        // dot.
        strictRow("fact that is not an object", {f, d, "company.facts[\"is_public\"]", false, Expect::Fails});
        strictRow("person deep in a register", {f, d, "registers.members.current[0].name", std::nullopt, Expect::Fails});
        strictRow("deadlines missing", {f, d, "deadlines", std::nullopt, Expect::Fails});
        strictRow("policies null", {f, d, "policies", QJsonValue::Null, Expect::Fails});
        strictRow("za missing", {f, d, "za", std::nullopt, Expect::Absent});
        strictRow("za null", {f, d, "za", QJsonValue::Null, Expect::Absent});
        strictRow("fee null", {f, d, "za.fee", QJsonValue::Null, Expect::Absent});
        // A filing's status and its filing day are not checked against each other, so a missing
        // day is accepted whatever the status says.
        strictRow("filed_on missing on a filed filing", {f, d, "filings[1].filed_on", std::nullopt, Expect::Absent});
        strictRow("meeting time null", {f, d, "meetings[0].meeting_time", QJsonValue::Null, Expect::Absent});
        strictRow("empty resolutions kept", {f, d, "meetings[0].resolutions", QJsonArray{}, Expect::Kept});
        // The fixture has 350.5 here. A whole 350 has no fraction in its JSON text, yet it must be
        // accepted for a double field.
        strictRow("whole fee read as a number", {f, d, "za.fee.late", 350, Expect::Kept});
        strictRow("unknown key at the top", {f, d, "generated_at", "2025-06-01", Expect::Ignored});
        strictRow("unknown key in a meeting", {f, d, "meetings[0].quorum", 3, Expect::Ignored});
        strictRow("unknown key in the fee", {f, d, "za.fee.currency", "ZAR", Expect::Ignored});
        // From here the rows use the created reply, so both the file and the types key change.
        const QString c = QStringLiteral("company_created.json");
        strictRow("created company without id", {c, "created", "company.id", std::nullopt, Expect::Fails});
        strictRow("created company directors as text", {c, "created", "company.directors", "3", Expect::Fails});
        strictRow("created company with empty facts", {c, "created", "company.facts", QJsonObject{}, Expect::Kept});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void detailReplyMayBeNull()
    {
        // The detail reply can be a bare null. Decoding into an optional turns that into an empty
        // result instead of an error, and the second half shows the same wrapper still reads a
        // full object.
        const auto none = json::decode<std::optional<PelmarCompanyDetail>>(kit::parse("null"), json::snakeCaseReplies);
        QVERIFY(!none);
        const auto some = json::decode<std::optional<PelmarCompanyDetail>>(kit::load(QStringLiteral("company_detail.json")),
                                                                            json::snakeCaseReplies);
        QVERIFY(some);
    }

    void equalityAndHashing()
    {
        const QJsonValue detailJson = kit::load(QStringLiteral("company_detail.json"));
        const auto meeting = json::decode<PelmarMeeting>(kit::at(detailJson, QStringLiteral("meetings[0]")), json::snakeCaseReplies);
        PelmarMeeting otherApprover = meeting;
        otherApprover.approvedBy = QStringLiteral("Tunde Bello");
        QVERIFY(meeting != otherApprover);
        PelmarMeeting noApprover = meeting;
        // The fixture's first meeting must name an approver, and one other than the name set
        // above, or neither comparison would prove anything.
        noApprover.approvedBy.reset();
        QVERIFY(meeting != noApprover);

        const auto filing = json::decode<PelmarFiling>(kit::at(detailJson, QStringLiteral("filings[1]")), json::snakeCaseReplies);
        // The same filing typed by hand with its keys in another order. All six values have to
        // match the fixture's second filing, so an edit to that fixture entry must be repeated
        // here.
        const auto sameFiling = json::decode<PelmarFiling>(kit::parse(
            R"({"filed_by":"Ada Obi","filed_on":"2024-11-02","cac_reference":"CAC/2024/8812","status":"filed","kind":"change_of_directors","id":"fl_2"})"),
            json::snakeCaseReplies);
        QVERIFY(filing == sameFiling);
        QCOMPARE(qHash(filing, 9), qHash(sameFiling, 9));

        // 175 equals 175.0 and zero equals negative zero, so the hashes must agree as well. A hash
        // over the raw bits of a double would break this, because 0.0 and -0.0 differ in the sign
        // bit.
        const auto whole = json::decode<PelmarZA::Fee>(kit::parse(R"({"on_time":175,"late":-0})"), json::snakeCaseReplies);
        const auto fraction = json::decode<PelmarZA::Fee>(kit::parse(R"({"on_time":175.0,"late":0.0})"), json::snakeCaseReplies);
        QVERIFY(whole == fraction);
        QCOMPARE(qHash(whole, 9), qHash(fraction, 9));
        PelmarZA::Fee nan{std::nan(""), 0};
        // Written with == and a negation so that it is operator== itself that has to reject NaN,
        // even when an object is compared with itself.
        QVERIFY(!(nan == nan));

        PelmarZA za;
        za.why = QStringLiteral("w");
        za.source = QStringLiteral("s");
        PelmarZA withFee = za;
        // A default-made fee is still a fee, so its presence alone must make the two blocks
        // unequal.
        withFee.fee = PelmarZA::Fee{};
        QVERIFY(za != withFee);
    }
};

BOARDLYN_TEST(MeetingRecordsTest)
#include "MeetingRecordsTest.moc"
