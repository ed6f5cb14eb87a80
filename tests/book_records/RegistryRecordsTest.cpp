/*
 * Checks how the registry, approval, import and settings records pass between JSON and C++ types.
 * Fixtures are decoded, written back and compared; table rows then change one path at a time to
 * pin down which inputs fail, read as absent or are kept. The last tests build records by hand to
 * fix the exact bytes that are written and the rules for equality and hashing.
 */
#include "book/records/RegistryRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

namespace {
// The replies that wrap these records; the calls that receive them declare their own.
struct SearchReply {
    QList<PelmarRegistryHit> results;
    BOARDLYN_JSON_FIELDS(SearchReply, results)
};
// Field names double as JSON keys, so `requests` has to match the key in the fixture.
struct RequestsReply {
    QList<PelmarInfoRequest> requests;
    BOARDLYN_JSON_FIELDS(RequestsReply, requests)
};
struct ImportReply {
    QList<PelmarImportRow> rows;
    BOARDLYN_JSON_FIELDS(ImportReply, rows)
};
// The practice sits under its own key and is not optional here, unlike the records inside the list
// wrappers, which may simply number zero.
struct PracticeReply {
    PelmarPractice practice;
    BOARDLYN_JSON_FIELDS(PracticeReply, practice)
};
struct SettingsReply {
    PelmarAlertSettings settings;
    BOARDLYN_JSON_FIELDS(SettingsReply, settings)
};

} // namespace

// The short names in `types` are what the second value of each `strictness` row refers to. A new
// record type needs an entry here before rows can name it.
class RegistryRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("search"), kit::recode<SearchReply>()},
        {QStringLiteral("lookup"), kit::recode<PelmarRegistryRecord>()},
        {QStringLiteral("check"), kit::recode<PelmarStandingCheck>()},
        {QStringLiteral("preview"), kit::recode<PelmarApprovalPreview>()},
        {QStringLiteral("requests"), kit::recode<RequestsReply>()},
        {QStringLiteral("books"), kit::recode<PelmarBooksResponse>()},
        {QStringLiteral("import"), kit::recode<ImportReply>()},
        {QStringLiteral("practice"), kit::recode<PracticeReply>()},
        {QStringLiteral("settings"), kit::recode<SettingsReply>()},
    };

private slots:
    void roundTrip()
    {
        kit::roundTrip<SearchReply>(kit::load(QStringLiteral("registry_search.json")));
        kit::roundTrip<PelmarRegistryRecord>(kit::load(QStringLiteral("registry_lookup.json")));
        kit::roundTrip<PelmarStandingCheck>(kit::load(QStringLiteral("standing_check.json")));
        kit::roundTrip<PelmarApprovalPreview>(kit::load(QStringLiteral("approval_preview.json")));
        kit::roundTrip<RequestsReply>(kit::load(QStringLiteral("info_requests.json")));
        kit::roundTrip<PelmarBooksResponse>(kit::load(QStringLiteral("books.json")));
        kit::roundTrip<ImportReply>(kit::load(QStringLiteral("import_preview.json")));
        kit::roundTrip<PracticeReply>(kit::load(QStringLiteral("practice.json")));
        kit::roundTrip<SettingsReply>(kit::load(QStringLiteral("alert_settings.json")));
        // Effects differ in which optional fields they carry, so each one is also encoded on its
        // own, leaving absent fields out, and sent through the round trip again.
        for (const PelmarEffect& effect : kit::read<PelmarApprovalPreview>(QStringLiteral("approval_preview.json")).effects)
            kit::roundTrip<PelmarEffect>(json::encode(effect, json::snakeCaseOmitAbsent));

        // "rcNumber" is written back as "rc_number".
        kit::writesBackEveryKnownKey<SearchReply>(kit::load(QStringLiteral("registry_search.json")),
                                                  {"results[1].rcNumber", "results[2].score"});
        kit::writesBackEveryKnownKey<PelmarRegistryRecord>(kit::load(QStringLiteral("registry_lookup.json")), {});
        // The second argument lists paths that are exempt from being written back. Here
        // `document_kind` is in the fixture but not expected in the output; an empty list, as in
        // the line above, allows no exceptions.
        kit::writesBackEveryKnownKey<PelmarStandingCheck>(kit::load(QStringLiteral("standing_check.json")), {"document_kind"});
        kit::writesBackEveryKnownKey<PelmarApprovalPreview>(kit::load(QStringLiteral("approval_preview.json")), {});
        kit::writesBackEveryKnownKey<RequestsReply>(kit::load(QStringLiteral("info_requests.json")), {});
        kit::writesBackEveryKnownKey<PelmarBooksResponse>(kit::load(QStringLiteral("books.json")), {});
        kit::writesBackEveryKnownKey<ImportReply>(kit::load(QStringLiteral("import_preview.json")), {});
        kit::writesBackEveryKnownKey<PracticeReply>(kit::load(QStringLiteral("practice.json")), {});
        // `settings.sms` is exempt in the same way as `document_kind`.
        kit::writesBackEveryKnownKey<SettingsReply>(kit::load(QStringLiteral("alert_settings.json")), {"settings.sms"});
    }

    void fixturesReadAsWritten()
    {
        // The wrapper is a temporary, but `hits` is declared with plain `auto` and so owns its own
        // copy of the list.
        const auto hits = kit::read<SearchReply>(QStringLiteral("registry_search.json")).results;
        // A failed QCOMPARE returns from the test, so this also guards the indexing below.
        QCOMPARE(hits.size(), 3);
        QCOMPARE(hits[0].registrationDate, std::optional<QString>(QStringLiteral("2019-02-14")));
        // A key without an underscore is read as the field name itself.
        QCOMPARE(hits[1].rcNumber, QStringLiteral("RC7654321"));
        // For this hit, `id()` gives the same text as the registration number.
        QCOMPARE(hits[1].id(), QStringLiteral("RC7654321"));
        // These optionals must be empty. Testing `!optional` asks whether a value is missing, not
        // whether the value itself is blank.
        QVERIFY(!hits[1].status && !hits[1].registrationDate);

        const auto lookup = kit::read<PelmarRegistryRecord>(QStringLiteral("registry_lookup.json"));
        // Keys of the `facts` map are data, not field names, so "nature_of_business" keeps its
        // underscores and is not turned into camel case.
        QVERIFY(lookup.facts.contains(QStringLiteral("nature_of_business")));
        // The fact exists although its value is none. `value()` would return a default for a
        // missing key too, so the `contains` check above is what proves the entry was read.
        QVERIFY(lookup.facts.value(QStringLiteral("nature_of_business")).value.isNone());
        // The amount is compared as text, digit for digit, without separators.
        QCOMPARE(lookup.facts.value(QStringLiteral("share_capital")).value.text(), QStringLiteral("1000000"));
        QCOMPARE(lookup.existingCompanyId, std::optional<QString>(QStringLiteral("co_7f3a")));

        const auto check = kit::read<PelmarStandingCheck>(QStringLiteral("standing_check.json"));
        QCOMPARE(check.people[0].onRecord, std::optional<bool>(true));
        // `onRecord` has three states: true, false and not stated. This checks for not stated; a
        // stored false would make the optional non-empty and fail the check.
        QVERIFY(!check.people[2].onRecord);
        QVERIFY(!check.people[1].shares()); // "400,000" is not a number

        const auto requests = kit::read<RequestsReply>(QStringLiteral("info_requests.json")).requests;
        const PelmarJSON addresses = requests[0].answers->value(QStringLiteral("addresses"));
        // Answers are free-form JSON, so nested keys such as "line_1" also stay as they were sent.
        QVERIFY(addresses.array()->at(0).object()->contains(QStringLiteral("line_1")));
        // The second request has no answers at all, which differs from an empty map;
        // `equalityAndHashing` checks that distinction.
        QVERIFY(!requests[1].answers);

        const auto books = kit::read<PelmarBooksResponse>(QStringLiteral("books.json"));
        QCOMPARE(books.sharedWithMe[0].firmName, std::optional<QString>(QStringLiteral("Yusuf & Co")));
        // A shared book may come without a firm name, so callers have to handle the empty
        // optional.
        QVERIFY(!books.sharedWithMe[1].firmName);
        QCOMPARE(books.members[0].userId, std::optional<QString>(QStringLiteral("u_tunde")));
        QCOMPARE(books.me, QStringLiteral("u_ada"));

        const auto rows = kit::read<ImportReply>(QStringLiteral("import_preview.json")).rows;
        QCOMPARE(rows[0].lastReturnYear, std::optional<qint64>(2023));
        QCOMPARE(rows[1].duplicate, std::optional<bool>(true));
        // Empty means the reply did not say, which is different from a stored false.
        QVERIFY(!rows[2].duplicate);
    }

    void strictness_data()
    {
        // Each row gives the fixture, the name in `types`, the path to change, the new value and
        // the expected outcome. `std::nullopt` as the new value removes the key, while
        // `QJsonValue::Null` keeps the key and sets it to null.
        QTest::addColumn<kit::Row>("row");
        strictRow("hit without rc_number", {"registry_search.json", "search", "results[0].rc_number", std::nullopt, Expect::Fails});
        strictRow("hit name null", {"registry_search.json", "search", "results[2].name", QJsonValue::Null, Expect::Fails});
        // An optional field accepts a missing key or null, as the two rows after this show, but a
        // value of the wrong type is still an error.
        strictRow("hit status a number", {"registry_search.json", "search", "results[0].status", 1, Expect::Fails});
        strictRow("hit registration date missing", {"registry_search.json", "search", "results[0].registration_date", std::nullopt, Expect::Absent});
        strictRow("hit status null", {"registry_search.json", "search", "results[0].status", QJsonValue::Null, Expect::Absent});
        // `facts` is required, yet it may be empty: missing and null fail here, while `{}` is kept
        // two rows further down.
        strictRow("lookup without facts", {"registry_lookup.json", "lookup", "facts", std::nullopt, Expect::Fails});
        strictRow("lookup facts null", {"registry_lookup.json", "lookup", "facts", QJsonValue::Null, Expect::Fails});
        strictRow("lookup fact a bare text", {"registry_lookup.json", "lookup", "facts[\"rc_number\"]", "RC1234567", Expect::Fails});
        strictRow("lookup empty facts", {"registry_lookup.json", "lookup", "facts", QJsonObject{}, Expect::Kept});
        // A fact's quote is more lenient than the hit status above: a number in its place reads as
        // absent and the record still decodes.
        strictRow("lookup fact quote not text", {"registry_lookup.json", "lookup", "facts[\"registry_status\"].quote", 5, Expect::Absent});
        strictRow("lookup fetched_at null", {"registry_lookup.json", "lookup", "fetched_at", QJsonValue::Null, Expect::Absent});
        strictRow("check person without role", {"standing_check.json", "check", "people[2].role", std::nullopt, Expect::Fails});
        strictRow("check person on_record as text", {"standing_check.json", "check", "people[0].on_record", "yes", Expect::Fails});
        strictRow("check without people", {"standing_check.json", "check", "people", std::nullopt, Expect::Fails});
        strictRow("effect without label", {"approval_preview.json", "preview", "effects[2].label", std::nullopt, Expect::Fails});
        // Resolution must be a whole number: 1.5 fails and the text "1" is not converted, while
        // 2.0 passes because it has no fractional part.
        strictRow("effect resolution fractional", {"approval_preview.json", "preview", "effects[0].resolution", 1.5, Expect::Fails});
        strictRow("effect resolution as text", {"approval_preview.json", "preview", "effects[0].resolution", "1", Expect::Fails});
        strictRow("effect resolution integral float", {"approval_preview.json", "preview", "effects[0].resolution", 2.0, Expect::Kept});
        strictRow("effect role null", {"approval_preview.json", "preview", "effects[0].role", QJsonValue::Null, Expect::Absent});
        // A single entry of the wrong type fails the whole list; it is not skipped.
        strictRow("preview resolution not text", {"approval_preview.json", "preview", "resolutions[1]", QJsonObject{}, Expect::Fails});
        strictRow("request without link", {"info_requests.json", "requests", "requests[1].link", std::nullopt, Expect::Fails});
        // Answers must be an object at the top level, so even an empty list fails. The values
        // inside are unrestricted, and the next row keeps a mixed array.
        strictRow("request answers a list", {"info_requests.json", "requests", "requests[0].answers", QJsonArray{}, Expect::Fails});
        strictRow("request answer of any type", {"info_requests.json", "requests", "requests[0].answers.percent_held", QJsonArray{30, "%"}, Expect::Kept});
        strictRow("request email missing", {"info_requests.json", "requests", "requests[0].email", std::nullopt, Expect::Absent});
        strictRow("member without status", {"books.json", "books", "members[1].status", std::nullopt, Expect::Fails});
        // The same null fails for a shared book's role but reads as absent for an effect's role,
        // since only the latter is optional.
        strictRow("shared book role null", {"books.json", "books", "shared_with_me[0].role", QJsonValue::Null, Expect::Fails});
        strictRow("books without me", {"books.json", "books", "me", std::nullopt, Expect::Fails});
        strictRow("member user id null", {"books.json", "books", "members[0].user_id", QJsonValue::Null, Expect::Absent});
        // The year follows the same rule as the effect resolution: text and 2019.5 fail, 2019 is
        // kept.
        strictRow("import year as text", {"import_preview.json", "import", "rows[0].last_return_year", "2019", Expect::Fails});
        strictRow("import year fractional", {"import_preview.json", "import", "rows[0].last_return_year", 2019.5, Expect::Fails});
        strictRow("import year number", {"import_preview.json", "import", "rows[0].last_return_year", 2019, Expect::Kept});
        strictRow("import duplicate as text", {"import_preview.json", "import", "rows[2].duplicate", "true", Expect::Fails});
        // The list of issues must be present even when there are none, which is why the encoder
        // writes `[]` for it in `sentRecordsLeaveAbsentFieldsOut`.
        strictRow("import issues missing", {"import_preview.json", "import", "rows[1].issues", std::nullopt, Expect::Fails});
        strictRow("import issue not text deep in the list", {"import_preview.json", "import", "rows[1].issues[0]", 4, Expect::Fails});
        // An empty object is a complete practice, because none of its fields is required; a wrong
        // type, as in the next row, still fails.
        strictRow("practice all optional", {"practice.json", "practice", "practice", QJsonObject{}, Expect::Kept});
        strictRow("practice logo a number", {"practice.json", "practice", "practice.logo", 1, Expect::Fails});
        strictRow("settings without weekly", {"alert_settings.json", "settings", "settings.weekly", std::nullopt, Expect::Fails});
        // Zero does not stand for false; flags have to be real JSON booleans.
        strictRow("settings flag as number", {"alert_settings.json", "settings", "settings.push", 0, Expect::Fails});
        // Extra keys must not break decoding, so a reply can gain fields without failing here.
        strictRow("unknown key in a hit", {"registry_search.json", "search", "results[0].jurisdiction", "NG", Expect::Ignored});
        strictRow("unknown key in a row", {"import_preview.json", "import", "rows[0].row_number", 2, Expect::Ignored});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void sentRecordsLeaveAbsentFieldsOut()
    {
        PelmarEffect effect;
        effect.effect = QStringLiteral("note");
        effect.label = QStringLiteral("No change");
        // Only the two fields that were set appear. Keys come out in alphabetical order whatever
        // the order of assignment, so the expected bytes are stable.
        QCOMPARE(json::encodeBytes(effect, json::snakeCaseOmitAbsent), QByteArray(R"({"effect":"note","label":"No change"})"));

        PelmarPractice practice;
        practice.firmName = QStringLiteral("Obi & Co");
        QCOMPARE(json::encodeBytes(practice, json::snakeCaseOmitAbsent), QByteArray(R"({"firm_name":"Obi & Co"})"));

        PelmarImportRow row;
        row.name = QStringLiteral("Acme");
        row.country = QStringLiteral("NG");
        row.lastReturnYear = 2019;
        // `issues` was never filled but is a plain list, not an optional, so it is written as
        // `[]`. `lastReturnYear` becomes `last_return_year` and is written as a number.
        QCOMPARE(json::encodeBytes(row, json::snakeCaseOmitAbsent),
                 QByteArray(R"({"country":"NG","issues":[],"last_return_year":2019,"name":"Acme"})"));
    }

    void openBookStoresPlainFieldNames()
    {
        PelmarOpenBook book;
        book.ownerId = QStringLiteral("u_zainab");
        book.ownerName = QStringLiteral("Zainab Yusuf");
        book.role = QStringLiteral("viewer");
        // No options are passed, so field names are stored unchanged in camel case. `decodeBytes`
        // below uses the same defaults; reading with the snake_case options would look for other
        // keys.
        const QByteArray stored = json::encodeBytes(book);
        QCOMPARE(stored, QByteArray(R"({"ownerId":"u_zainab","ownerName":"Zainab Yusuf","role":"viewer"})"));
        QVERIFY(json::decodeBytes<PelmarOpenBook>(stored) == book);
    }

    void equalityAndHashing()
    {
        const auto requests = kit::read<RequestsReply>(QStringLiteral("info_requests.json")).requests;
        PelmarInfoRequest changed = requests[0];
        // `changed` is a copy, so editing its answers leaves `requests[0]` as the reference. The
        // `->` needs answers to be present, as they are in this request.
        changed.answers->insert(QStringLiteral("percent_held"), PelmarJSON(31.0));
        QVERIFY(changed != requests[0]);
        // Encoding and decoding again must give an equal record, and equal records must also hash
        // alike under the same seed, or lookups in a QHash or QSet would miss them.
        PelmarInfoRequest reordered = json::decode<PelmarInfoRequest>(
            json::encode(requests[0], json::snakeCaseOmitAbsent), json::snakeCaseReplies);
        QVERIFY(reordered == requests[0]);
        QCOMPARE(qHash(reordered, 4), qHash(requests[0], 4));
        PelmarInfoRequest noAnswers = requests[0];
        // An empty map says that answers were given but hold nothing; `reset()` below says there
        // were none. Equality and hash both have to keep the two apart.
        noAnswers.answers = QMap<QString, PelmarJSON>{};
        PelmarInfoRequest absentAnswers = requests[0];
        absentAnswers.answers.reset();
        QVERIFY(noAnswers != absentAnswers);
        QVERIFY(qHash(noAnswers, 4) != qHash(absentAnswers, 4));

        // Optionals of the same value in different fields are told apart.
        PelmarPractice a;
        a.email = QStringLiteral("x");
        PelmarPractice b;
        b.phone = QStringLiteral("x");
        QVERIFY(a != b);
        // The hash must depend on which field holds "x", not just on the set of values.
        QVERIFY(qHash(a, 4) != qHash(b, 4));

        const auto settings = kit::read<SettingsReply>(QStringLiteral("alert_settings.json")).settings;
        PelmarAlertSettings flipped = settings;
        // Flipping one flag, rather than setting it to a fixed value, guarantees a difference
        // whatever the fixture holds.
        flipped.weekly = !flipped.weekly;
        QVERIFY(settings != flipped);
    }
};

BOARDLYN_TEST(RegistryRecordsTest)
#include "RegistryRecordsTest.moc"
