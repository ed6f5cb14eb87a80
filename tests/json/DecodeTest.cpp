/*
 * Checks how JSON text becomes typed values and how bad input is refused. Good input is decoded
 * and compared field by field, and bad input has to throw DecodeError, in many cases with the
 * exact path of the offending value. Several tests start from the reply.json fixture, as stored or
 * with one member swapped by replyWith, and decode it with snakeCaseReplies. The others use short
 * inline text to pin down key matching, integer conversion, custom codecs, top-level values and
 * malformed text.
 */
#include "TestRecords.h"
#include "TestRegistry.h"
#include "TestSupport.h"

using namespace jsontest;

namespace {

// A valid reply with one member replaced, so each failure row changes exactly one thing.
QByteArray replyWith(const char* member, const char* valueJson)
{
    // Passing nullptr removes the member, while the text "null" stores a JSON null; the rows for
    // "id" and "company_id" rely on that difference. Insert adds a key that is not there yet, so a
    // misspelled member name would leave the real one untouched and the row would break nothing.
    QJsonObject obj = json::parse(fixture("reply.json")).toObject();
    if (valueJson)
        obj.insert(QString::fromLatin1(member), json::parse(valueJson));
    else
        obj.remove(QString::fromLatin1(member));
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test runs each private slot as a test and, when a slot named with the suffix _data exists,
// fills a table from it first and runs the test once per row. The column names and types there
// must match the QFETCH calls exactly.
class DecodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixtureDecodes()
    {
        const Reply r = json::decodeBytes<Reply>(fixture("reply.json"), json::snakeCaseReplies);
        QCOMPARE(r.id, "r1");
        QCOMPARE(r.companyId, "c-42");
        // QCOMPARE leaves the test on a mismatch, so checking the size first keeps the indexing
        // below within the list.
        QCOMPARE(r.items.size(), 3);
        QCOMPARE(r.items[0], (Item{"Agenda", 3, 0.5}));
        QCOMPARE(r.items[1], (Item{"Minutes", std::nullopt, std::nullopt}));  // null and missing optionals
        QCOMPARE(r.items[2].count, std::optional<qint64>(2));                 // 2.0 is an integer
        QCOMPARE(r.byKey.keys(), (QStringList{"Share Capital", "company_id"}));  // map keys verbatim
        // If map keys were converted like member names, this one would have become companyId.
        QCOMPARE(r.byKey["company_id"].name, "kept verbatim");
        QCOMPARE(r.meta.value("rc_number"), "RC1");
        // This is 2^53 + 1. A detour through double would give 9007199254740992 and miss by one.
        QCOMPARE(r.total, Q_INT64_C(9007199254740993));  // beyond double precision, kept exact
        QCOMPARE(r.small, -7);
        QCOMPARE(r.ratio, 1.0);
        QVERIFY(r.active);
        QCOMPARE(r.extra.toObject().value("free_form").toArray().size(), 3);  // free-form keys not converted
        QCOMPARE(r.kind, Kind::Agm);
        QCOMPARE(r.addressLine2, std::optional<QString>("Second floor"));  // "address_line_2" -> addressLine2
    }

    // Each row breaks one thing; the whole reply fails and the path names where.
    void failures_data()
    {
        // Paths use the spelling found in the JSON (company_id, not companyId), zero-based [n] for
        // list elements and a quoted ["key"] for map entries. An empty path means the top-level
        // value itself.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("path");
        QTest::newRow("wrong type deep in a list")
            << replyWith("items", R"([{"name":"a"},{"name":"b"},{"name":"c"},{"name":4}])") << "items[3].name";
        QTest::newRow("required key missing") << replyWith("id", nullptr) << "id";
        QTest::newRow("required key null") << replyWith("company_id", "null") << "company_id";
        QTest::newRow("1.5 into an integer") << replyWith("total", "1.5") << "total";
        QTest::newRow("non-integral optional integer in a list")
            << replyWith("items", R"([{"name":"a","count":2.5}])") << "items[0].count";
        // 3000000000 is above 2147483647, the largest 32-bit int, yet fits in qint64, so the limit
        // of the field's own type has to refuse it.
        QTest::newRow("int out of range") << replyWith("small", "3000000000") << "small";
        // 1e300 has no fractional part, so a check for whole numbers alone would let it through;
        // the range has to be checked as well.
        QTest::newRow("integer too large for qint64") << replyWith("total", "1e300") << "total";
        QTest::newRow("number as text is not an integer") << replyWith("total", R"("3")") << "total";
        QTest::newRow("optional of the wrong type") << replyWith("note", "5") << "note";
        QTest::newRow("bool as text") << replyWith("active", R"("true")") << "active";
        // The path stops at the index because the element itself is refused, before any of its
        // members is looked at.
        QTest::newRow("null list element") << replyWith("items", R"([{"name":"a"},null])") << "items[1]";
        QTest::newRow("list is an object") << replyWith("items", R"({"name":"a"})") << "items";
        QTest::newRow("map value of the wrong type")
            << replyWith("by_key", R"({"Share Capital":{"name":1}})") << "by_key[\"Share Capital\"].name";
        QTest::newRow("null map value") << replyWith("meta", R"({"k":null})") << "meta[\"k\"]";
        QTest::newRow("unknown enum text") << replyWith("kind", R"("egm")") << "kind";
        // Only a missing key fails here; freeFormNullIsAValue shows that an explicit null is
        // accepted for the same field.
        QTest::newRow("free-form value missing") << replyWith("extra", nullptr) << "extra";
        QTest::newRow("top level is a list") << QByteArray("[]") << "";
        QTest::newRow("top level is null") << QByteArray("null") << "";
    }
    void failures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, path);
        try {
            json::decodeBytes<Reply>(body, json::snakeCaseReplies);
            QFAIL("decoded");
        } catch (const json::DecodeError& e) {
            // For the two top-level rows the path is empty and startsWith holds for any text, so
            // this comparison is what decides them.
            QCOMPARE(e.path(), path);
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(path), e.what());
        }
    }

    void freeFormNullIsAValue()
    {
        const Reply r = json::decodeBytes<Reply>(replyWith("extra", "null"), json::snakeCaseReplies);
        QVERIFY(r.extra.isNull());
    }

    void integersAcceptIntegralNumbers_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<qint64>("value");
        QTest::newRow("3.0") << QByteArray("3.0") << Q_INT64_C(3);
        QTest::newRow("1e2") << QByteArray("1e2") << Q_INT64_C(100);
        QTest::newRow("-0.0") << QByteArray("-0.0") << Q_INT64_C(0);
        // 2^63 - 1 has no exact double and would round up to 2^63, which is out of range, so the
        // digits must be read as an integer.
        QTest::newRow("max") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    }
    void integersAcceptIntegralNumbers()
    {
        QFETCH(QByteArray, number);
        QFETCH(qint64, value);
        QCOMPARE(json::decodeBytes<qint64>(number), value);
    }

    void bothKeySpellingsMatch()
    {
        const QByteArray camel = R"({"companyId":"c","pdfURL":"u"})";
        struct Doc {
            QString companyId;
            QString pdfURL;
            BOARDLYN_JSON_FIELDS(Doc, companyId, pdfURL)
        };
        // The option for snake case replies still accepts a key spelled exactly like the field,
        // including the acronym in pdfURL.
        const Doc d = json::decodeBytes<Doc>(camel, json::snakeCaseReplies);
        QCOMPARE(d.companyId, "c");
        QCOMPARE(d.pdfURL, "u");
        // The canonical snake key wins when both are there.
        const Doc both = json::decodeBytes<Doc>(R"({"companyId":"camel","company_id":"snake","pdfURL":"u"})",
                                                json::snakeCaseReplies);
        QCOMPARE(both.companyId, "snake");
        // Other spellings reach the field through the full conversion, even next to unknown keys.
        // The client's own spelling of an acronym field reads back, though "pdf_url" converts to pdfUrl.
        const Doc own = json::decodeBytes<Doc>(R"({"company_id":"c","pdf_url":"own"})", json::snakeCaseReplies);
        QCOMPARE(own.pdfURL, "own");
        const Doc odd = json::decodeBytes<Doc>(R"({"_x":1,"COMPANY_ID":"upper","pdfURL":"u"})",
                                               json::snakeCaseReplies);
        // COMPANY_ID equals neither companyId nor company_id, so a direct lookup of those two
        // finds nothing. The unknown _x has to be skipped without an error.
        QCOMPARE(odd.companyId, "upper");
    }

    void namesAsGivenDoNotConvert()
    {
        // Without key conversion the match is also case-sensitive: "Name" does not fill name,
        // which is then missing.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeBytes<Item>(R"({"Name":"x"})", json::DecodeOptions{}));
        struct Doc {
            QString companyId;
            BOARDLYN_JSON_FIELDS(Doc, companyId)
        };
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeBytes<Doc>(R"({"company_id":"c"})"));
        QCOMPARE(json::decodeBytes<Doc>(R"({"companyId":"c"})").companyId, "c");
    }

    void fieldTweaks()
    {
        // The value arrives under "company", an alternative key for companyId; the main spelling
        // company_id works too, as the last decode in this test shows. Leaving out payload is fine
        // because it is optional.
        const Tweaked viaAlias = json::decodeBytes<Tweaked>(R"({"company":"a","raw_Key":"r"})", json::snakeCaseReplies);
        QCOMPARE(viaAlias.companyId, "a");
        QCOMPARE(viaAlias.rawKey, "r");
        // keyAsWritten: the converted spelling does not match.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError,
                                 json::decodeBytes<Tweaked>(R"({"company":"a","raw_key":"r"})", json::snakeCaseReplies));
        const Tweaked withPayload =
            json::decodeBytes<Tweaked>(R"({"company_id":"a","raw_Key":"r","payload":null})", json::snakeCaseReplies);
        QVERIFY(!withPayload.payload.has_value());  // null in an optional is absent
    }

    void customCodecs()
    {
        const Invoice inv = json::decodeBytes<Invoice>(R"({"lines":["12.50","3"],"discount":"0.25"})");
        // Amounts are text in units and are held in hundredths: "12.50" gives 1250, "3" gives 300
        // and "0.25" gives 25.
        QCOMPARE(inv, (Invoice{{Cents{1250}, Cents{300}}, Cents{25}}));
        QCOMPARE(json::decode<Invoice>(json::encode(inv)), inv);
        try {
            // The first amount is valid, so the path must point at index 1. "1.5" is refused for
            // having a single decimal digit.
            json::decodeBytes<Invoice>(R"({"lines":["1.00","1.5"]})");
            QFAIL("decoded");
        } catch (const json::DecodeError& e) {
            QCOMPARE(e.path(), "lines[1]");
            QCOMPARE(e.message(), "not an amount");
        }
        // The codec takes text only, so a JSON number is refused even where the amount would make
        // sense.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decodeBytes<Invoice>(R"({"lines":[12.5]})"));
        // An enum value that has no text must throw when written; the cast produces such a value.
        QVERIFY_THROWS_EXCEPTION(json::EncodeError, json::encode(static_cast<Kind>(7)));
        QCOMPARE(json::encode(Kind::Agm), QJsonValue("agm"));
    }

    void topLevelValues()
    {
        // For an optional at the top level, null means no value, so the required members of Reply
        // are never asked for.
        QVERIFY(!json::decode<std::optional<Reply>>(json::parse("null"), json::snakeCaseReplies).has_value());
        QVERIFY(!json::decode<std::optional<Reply>>(json::parse(" \n null \t")).has_value());
        QVERIFY(json::decode<std::optional<Reply>>(json::parse(fixture("reply.json")), json::snakeCaseReplies));
        QCOMPARE(json::decode<QJsonValue>(json::parse("null")), QJsonValue(QJsonValue::Null));
        QCOMPARE(json::decode<QJsonValue>(json::parse("12")), QJsonValue(12));
        QCOMPARE(json::decode<QString>(json::parse(R"("text")")), "text");
        QCOMPARE(json::decode<bool>(json::parse("false")), false);
        QCOMPARE(json::decodeBytes<QList<QString>>(R"(["a","b"])"), (QList<QString>{"a", "b"}));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<QString>(json::parse("null")));
        // Undefined is what Qt returns for a missing member; it is refused just like null and does
        // not turn into an empty string.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<QString>(QJsonValue(QJsonValue::Undefined)));
    }

    void malformedText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray(" \r\n");
        QTest::newRow("two scalars") << QByteArray("1 2");
        // A parser that wrapped its input in brackets to accept scalars would read this as the
        // valid list [1,2]; the text has to count as one value by itself.
        QTest::newRow("two values in a list") << QByteArray("1,2");
        QTest::newRow("truncated object") << QByteArray(R"({"id":)");
        QTest::newRow("trailing garbage") << QByteArray(R"({"id":"x"} x)");
        QTest::newRow("html") << QByteArray("<html></html>");
        QTest::newRow("bracket tricks") << QByteArray("1][2");
    }
    void malformedText()
    {
        QFETCH(QByteArray, body);
        // No target type is involved, so the error has to come from parsing and not from a later
        // type mismatch.
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::parse(body));
    }
};

// Because Q_OBJECT is used in a .cpp file, the generated .moc has to be included after the class,
// where its full definition is visible.
BOARDLYN_TEST(DecodeTest)
#include "DecodeTest.moc"
