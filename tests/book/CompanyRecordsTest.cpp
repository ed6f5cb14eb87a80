/*
 * Checks how company and attention replies become records and how those are written back as JSON.
 * Replies are decoded with json::snakeCaseReplies and encoded with json::snakeCaseOmitAbsent, and
 * the tests look at the records, at the written JSON or at the path a decoding error names. The
 * strictness table changes one place at a time in one of two base texts, so both texts must be
 * valid replies as they stand. Further tests cover the ids, equality and hashes of the records.
 */
#include "book/records/CompanyRecords.h"

#include "BookTestSupport.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include <cmath>

using namespace booktest;

namespace {

// Besides being valid, this must keep its exposure: equalityAndHash writes to the amount without
// checking that there is one.
const QString baseCompany = QStringLiteral(R"({"companies": [{
    "id": "c1", "name": "Northwind Trading Ltd",
    "standing": {"status": "attention",
                 "exposure": {"currency": "NGN", "amount": 5000, "text": "About 5,000"},
                 "reasons": [{"level": "high", "text": "AGM overdue"}],
                 "next_actions": ["Call the AGM"],
                 "missing_facts": [{"field": "last_agm_date", "question": "When?"}]},
    "facts": {"country": {"value": "NG"}},
    "rc_number": "RC 1",
    "next_deadline": {"kind": "agm", "title": "AGM", "due_date": "2025-06-30", "level": "high"},
    "directors": 3}]})");

// Has neither cost nor pack_id, so the rows for those two add a key instead of replacing one.
const QString baseAttention = QStringLiteral(R"({"items": [{
    "kind": "filing", "level": "high", "text": "Annual return", "due_date": "2025-07-01",
    "company_id": "c1", "company_name": "Northwind"}]})");

// The caller has to name R, as it cannot be deduced from the JSON. A DecodeError passes through to
// strictness, which compares its path.
template<class R>
QJsonValue decodeEncode(const QJsonValue& reply)
{
    return json::encode(json::decode<R>(reply, json::snakeCaseReplies), json::snakeCaseOmitAbsent);
}

// decode -> encode -> decode of a reply that holds one list: equal records that hash alike, the same second writing.
template<class Reply, class Item>
void roundTripList(const QByteArray& bytes, QList<Item> Reply::*list)
{
    const auto first = json::decodeBytes<Reply>(bytes, json::snakeCaseReplies);
    const QJsonValue written = json::encode(first, json::snakeCaseOmitAbsent);
    const auto second = json::decode<Reply>(written, json::snakeCaseReplies);
    // An empty list would pass all the comparisons without proving anything.
    QVERIFY(!(first.*list).isEmpty());
    QCOMPARE(second.*list, first.*list);
    // Compares the JSON as well, so a difference in writing shows up even where the records
    // compare equal.
    QCOMPARE(json::encode(second, json::snakeCaseOmitAbsent), written);
    // The lists were found equal above, so their sizes match and the index is valid in both.
    for (qsizetype i = 0; i < (first.*list).size(); ++i)
        QCOMPARE(qHash((second.*list).at(i)), qHash((first.*list).at(i)));
}

} // namespace

class CompanyRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // decode -> encode -> decode gives equal records, and the second encoding equals the first.
    void roundTrip_data()
    {
        // The reply type cannot be a table column, so family names it and roundTrip picks the
        // matching call.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("companies, edge cases") << "companies" << fixture(QStringLiteral("companies-edge.json"));
        QTest::newRow("companies, demo book") << "companies" << standin::demoBookFile(QStringLiteral("companies"));
        QTest::newRow("attention, edge cases") << "attention" << fixture(QStringLiteral("attention-edge.json"));
        QTest::newRow("attention, demo book") << "attention" << standin::demoBookFile(QStringLiteral("attention"));
    }
    void roundTrip()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, bytes);
        // Catching here turns a decoding error into a failure of this row with its message,
        // instead of an exception leaving the test function.
        try {
            if (family == QLatin1String("companies"))
                roundTripList(bytes, &PelmarCompaniesResponse::companies);
            else
                roundTripList(bytes, &PelmarAttentionResponse::items);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    // What the edge fixture reads as, and how it is written back: snake keys, map keys verbatim, absents left out.
    void edgeFixtureContents()
    {
        const auto reply = json::decodeBytes<PelmarCompaniesResponse>(fixture(QStringLiteral("companies-edge.json")),
                                                                      json::snakeCaseReplies);
        // The first company is the full one, the second has an empty facts map and the third
        // leaves optional parts out.
        QCOMPARE(reply.companies.size(), 3);
        const PelmarCompany& full = reply.companies.at(0);
        QCOMPARE(full.rcNumber, QStringLiteral("RC 123456"));         // camelCase key accepted
        QCOMPARE(full.assigneeUserId, QStringLiteral("u-7"));
        QVERIFY(full.facts->contains(QStringLiteral("shareClass")));  // map key never converted
        QCOMPARE(full.facts->value(QStringLiteral("odd")).value.kind(), PelmarFactValue::Kind::None);
        QCOMPARE(full.facts->value(QStringLiteral("odd")).quote, std::nullopt);
        QCOMPARE(full.standing.reasons.at(1).ruleId, std::nullopt);
        // The two spaces within the title stay in the id, which joins kind, title and date
        // unchanged.
        QCOMPARE(full.nextDeadline->id(), QStringLiteral("agm-Annual general  meeting-2025-06-30"));
        QCOMPARE(reply.companies.at(1).facts, PelmarFacts{});         // empty map, present
        const PelmarCompany& bare = reply.companies.at(2);
        // No facts at all reads as nullopt, which is kept apart from the empty map of the second
        // company.
        QCOMPARE(bare.facts, std::nullopt);
        QCOMPARE(bare.directors, std::nullopt);
        QCOMPARE(bare.standing.exposure, std::nullopt);
        QCOMPARE(bare.standing.nextActions, QList<QString>{});

        const QJsonObject written = json::encode(reply, json::snakeCaseOmitAbsent).toObject();
        const QJsonObject first = at(written, QStringLiteral("companies/0")).toObject();
        QVERIFY(first.contains(QStringLiteral("rc_number")));
        QVERIFY(!first.contains(QStringLiteral("rcNumber")));
        QVERIFY(first.contains(QStringLiteral("assignee_user_id")));
        // A key the record does not know is dropped on reading, so it cannot come back in the
        // writing.
        QVERIFY(!first.contains(QStringLiteral("something_new")));
        // Both spellings must survive, since these are map keys and not field names; converting
        // them would turn shareClass into share_class.
        QVERIFY(at(first, QStringLiteral("facts/shareClass")).isObject());
        QVERIFY(at(first, QStringLiteral("facts/share_capital")).isObject());
        // A fact without a value is written with an explicit null; leaving out absents does not
        // extend to this key.
        QCOMPARE(at(first, QStringLiteral("facts/last_agm_date")).toObject(), (QJsonObject{{"value", QJsonValue()}}));
        QCOMPARE(at(first, QStringLiteral("directors")), QJsonValue(3));
        const QJsonObject third = at(written, QStringLiteral("companies/2")).toObject();
        // contains() is true for a key holding null too, so this proves the keys are left out, not
        // written as null.
        for (const char* key : {"facts", "directors", "assignee_user_id", "next_deadline", "country"})
            QVERIFY2(!third.contains(QLatin1String(key)), key);
        QVERIFY(!third.value(QStringLiteral("standing")).toObject().contains(QStringLiteral("exposure")));

        const auto items = json::decodeBytes<PelmarAttentionResponse>(fixture(QStringLiteral("attention-edge.json")),
                                                                      json::snakeCaseReplies).items;
        // The id joins company id, kind, text and due date with dashes.
        QCOMPARE(items.at(0).id(), QStringLiteral("c1-filing-Annual return for Northwind-2025-07-01"));
        QCOMPARE(items.at(1).companyName, QStringLiteral("Acme"));     // camelCase keys accepted
        // Without a due date the last part is empty, which leaves the dash at the end.
        QCOMPARE(items.at(2).id(), QStringLiteral("c3-info-Ask for ID-"));
    }

    // One change to a valid reply; either the whole reply fails at the named place, or it reads and is written back
    // with `expect` at `checkPath` ("<absent>": left out).
    void strictness_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("errorPath"); // empty: must read
        QTest::addColumn<QString>("checkPath");
        QTest::addColumn<QString>("expect");

        // Both lambdas capture this by reference, so the new value set further down applies to the
        // rows added after it.
        QString family = QStringLiteral("companies"); // of the rows that follow
        // A row that must fail has nothing written to look at, so its last two columns stay empty.
        auto fails = [&](const char* name, const QString& path, const QString& value, const QString& error) {
            QTest::newRow(name) << family << path << value << error << QString() << QString();
        };
        // The empty error column is what tells strictness that the reply must read.
        auto reads = [&](const char* name, const QString& path, const QString& value, const QString& check,
                         const QString& expect) {
            QTest::newRow(name) << family << path << value << QString() << check << expect;
        };

        // Paths to change use slashes, while error paths use dots and brackets:
        // companies/0/standing is reported as companies[0].standing.
        const QString c = QStringLiteral("companies/0/");
        fails("no standing", c + "standing", "<remove>", "companies[0].standing");
        fails("standing null", c + "standing", "null", "companies[0].standing");
        fails("no missing_facts", c + "standing/missing_facts", "<remove>", "companies[0].standing.missing_facts");
        fails("no reasons", c + "standing/reasons", "<remove>", "companies[0].standing.reasons");
        // Exposure and next_actions are optional, unlike the parts of standing tried above.
        reads("no exposure", c + "standing/exposure", "<remove>", c + "standing/exposure", "<absent>");
        reads("no next_actions", c + "standing/next_actions", "<remove>", c + "standing/next_actions", "<absent>");
        // For an optional member null counts as missing, and neither is written back.
        reads("next_actions null", c + "standing/next_actions", "null", c + "standing/next_actions", "<absent>");
        // The error names the offending element: "a" is index 0 and passes, 1 is index 1 and
        // fails.
        fails("next_actions holds a number", c + "standing/next_actions", "[\"a\", 1]", "companies[0].standing.next_actions[1]");
        fails("reason without text", c + "standing/reasons/0/text", "<remove>", "companies[0].standing.reasons[0].text");
        // Exposure may be missing, but once present it has to be complete.
        fails("exposure without text", c + "standing/exposure/text", "<remove>", "companies[0].standing.exposure.text");
        // Numbers in quotes are not converted; the same holds for directors below.
        fails("exposure amount as text", c + "standing/exposure/amount", "\"5000\"", "companies[0].standing.exposure.amount");
        reads("exposure amount fraction", c + "standing/exposure/amount", "12.75", c + "standing/exposure/amount", "12.75");
        reads("facts null", c + "facts", "null", c + "facts", "<absent>");
        reads("facts missing", c + "facts", "<remove>", c + "facts", "<absent>");
        // An empty map is kept and written as {}, whereas null and missing facts are both left
        // out.
        reads("facts empty", c + "facts", "{}", c + "facts", "{}");
        // Map keys appear quoted in brackets in the error path, which sets them apart from field
        // names.
        fails("fact is a string", c + "facts/country", "\"NG\"", "companies[0].facts[\"country\"]");
        // The facts map as a whole may be null, a single entry may not.
        fails("fact is null", c + "facts/country", "null", "companies[0].facts[\"country\"]");
        // The lenient exception: a quote of the wrong type is dropped and the fact still reads,
        // while a wrong type in rc_number below fails the reply.
        reads("fact with a number quote", c + "facts/country", "{\"value\": \"NG\", \"quote\": 5}", c + "facts/country", "{\"value\": \"NG\"}");
        reads("fact key kept", c + "facts", "{\"share_class\": {\"value\": \"A\"}}", c + "facts/share_class/value", "\"A\"");
        reads("directors null", c + "directors", "null", c + "directors", "<absent>");
        fails("directors as text", c + "directors", "\"3\"", "companies[0].directors");
        fails("directors fraction", c + "directors", "3.5", "companies[0].directors");
        // What counts is the value, not its spelling: 3.0 is whole and comes back as 3, while 3.5
        // above is refused.
        reads("directors 3.0", c + "directors", "3.0", c + "directors", "3");
        fails("id a number", c + "id", "7", "companies[0].id");
        fails("name null", c + "name", "null", "companies[0].name");
        fails("rc_number a number", c + "rc_number", "12", "companies[0].rc_number");
        fails("deadline without due_date", c + "next_deadline/due_date", "<remove>", "companies[0].next_deadline.due_date");
        reads("deadline null", c + "next_deadline", "null", c + "next_deadline", "<absent>");
        reads("unknown key", c + "surprise", "{\"a\": [1]}", c + "surprise", "<absent>");
        // One bad company fails the whole reply; it is not skipped.
        fails("company not an object", QStringLiteral("companies/0"), "\"c1\"", "companies[0]");
        fails("no companies", QStringLiteral("companies"), "<remove>", "companies");
        fails("companies null", QStringLiteral("companies"), "null", "companies");
        // The list itself is required, but it may be empty.
        reads("companies empty", QStringLiteral("companies"), "[]", QStringLiteral("companies"), "[]");

        // Switches the rows from here on to the attention reply and its base text.
        family = QStringLiteral("attention");
        const QString a = QStringLiteral("items/0/");
        fails("item without company_name", a + "company_name", "<remove>", "items[0].company_name");
        fails("item without company_id", a + "company_id", "<remove>", "items[0].company_id");
        fails("item level null", a + "level", "null", "items[0].level");
        reads("item due_date null", a + "due_date", "null", a + "due_date", "<absent>");
        // Optional does not mean unchecked: cost is missing from the base text without harm, yet a
        // number in it fails the reply.
        fails("item cost a number", a + "cost", "5", "items[0].cost");
        reads("item pack_id", a + "pack_id", "\"p1\"", a + "pack_id", "\"p1\"");
        fails("no items", QStringLiteral("items"), "<remove>", "items");
    }
    void strictness()
    {
        QFETCH(QString, family);
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, errorPath);
        QFETCH(QString, checkPath);
        QFETCH(QString, expect);
        const bool companies = family == QLatin1String("companies");
        const QJsonValue base = parse((companies ? baseCompany : baseAttention).toUtf8());
        // The base is parsed anew for each row and mutate returns a changed copy, so no row sees
        // the change of another.
        const QJsonValue reply = mutate(base, path.split(QLatin1Char('/'), Qt::SkipEmptyParts), jsonOrRemove(value));
        try {
            const QJsonValue written = companies ? decodeEncode<PelmarCompaniesResponse>(reply)
                                                 : decodeEncode<PelmarAttentionResponse>(reply);
            // Reached when nothing was thrown, so a row that names an error path has to fail here.
            QVERIFY2(errorPath.isEmpty(), "the reply read although it should fail");
            const QJsonValue found = at(written, checkPath);
            // A missing key is found as Undefined and a written null as null, so this accepts a
            // key that was left out and nothing else.
            if (expect == QLatin1String("<absent>"))
                QVERIFY2(found.isUndefined(), qPrintable(checkPath));
            else
                QCOMPARE(found, *jsonOrRemove(expect));
        } catch (const json::DecodeError& e) {
            // A row that should have read fails with the decoder's own message; otherwise the path
            // must match exactly, not just the fact of an error.
            QVERIFY2(!errorPath.isEmpty(), e.what());
            QCOMPARE(e.path(), errorPath);
        }
    }

    void identities()
    {
        // The double and the trailing space are deliberate input: the id must neither trim nor
        // collapse them.
        PelmarDeadline deadline{QStringLiteral("agm"), QStringLiteral("Hold the  AGM "), QStringLiteral("2025-06-30"),
                                QStringLiteral("high")};
        QCOMPARE(deadline.id(), QStringLiteral("agm-Hold the  AGM -2025-06-30"));
        PelmarAttentionItem item;
        item.companyId = QStringLiteral("c1");
        item.kind = QStringLiteral("filing");
        item.text = QStringLiteral("Return");
        QCOMPARE(item.id(), QStringLiteral("c1-filing-Return-"));
        // Setting the date afterwards changes the id, so it has to be worked out from the fields
        // at each call and not kept from the first one.
        item.dueDate = QStringLiteral("2025-01-01");
        QCOMPARE(item.id(), QStringLiteral("c1-filing-Return-2025-01-01"));
    }

    void equalityAndHash()
    {
        const auto reply = json::decodeBytes<PelmarCompaniesResponse>(baseCompany.toUtf8(), json::snakeCaseReplies);
        const PelmarCompany company = reply.companies.at(0);

        // -0.0 and 0.0 compare equal although their bits differ, so the hash must treat them alike
        // too, or equal companies could land in different places of a hash table.
        PelmarCompany negativeZero = company;
        negativeZero.standing.exposure->amount = -0.0;
        PelmarCompany zero = company;
        zero.standing.exposure->amount = 0.0;
        QCOMPARE(negativeZero, zero);
        QCOMPARE(qHash(negativeZero), qHash(zero));

        // NaN is unequal even to itself, and the record follows that rule, so a company with such
        // an amount does not equal its own copy.
        PelmarCompany notANumber = company;
        notANumber.standing.exposure->amount = std::nan("");
        QVERIFY(!(notANumber == notANumber));

        // Facts compare as maps: member order on the wire does not matter.
        const auto ab = json::decode<PelmarFacts>(parse(R"({"a": {"value": 1}, "b": {"value": "x"}})"), json::snakeCaseReplies);
        const auto ba = json::decode<PelmarFacts>(parse(R"({"b": {"value": "x"}, "a": {"value": 1}})"), json::snakeCaseReplies);
        // Both start as copies of the same company, so the facts alone can make a difference.
        PelmarCompany left = company, right = company;
        left.facts = ab;
        right.facts = ba;
        QCOMPARE(left, right);
        QCOMPARE(qHash(left), qHash(right));

        // Absent differs from empty; list order matters.
        PelmarCompany empty = company;
        empty.facts = PelmarFacts{};
        PelmarCompany absent = company;
        absent.facts = std::nullopt;
        // Equality draws the same line as the writing does, where {} is kept and absent facts are
        // left out.
        QVERIFY(empty != absent);
        PelmarCompany swapped = company;
        swapped.standing.nextActions = QList<QString>{QStringLiteral("b"), QStringLiteral("a")};
        PelmarCompany ordered = company;
        ordered.standing.nextActions = QList<QString>{QStringLiteral("a"), QStringLiteral("b")};
        // The same two actions in another order make another company, in contrast to the facts
        // above.
        QVERIFY(swapped != ordered);
    }
};

BOARDLYN_TEST(CompanyRecordsTest)
#include "CompanyRecordsTest.moc"
