/*
 * Checks the JSON written from typed values and that it decodes back to equal records. The tests
 * encode the record from sampleReply under the two presets, snakeCaseOmitAbsent and
 * asGivenAbsentAsNull, and compare it with expected JSON, or spoil one number in it and check the
 * path of the resulting EncodeError. Separate tests cover the null policy with per-field
 * overrides, absent values in maps and lists, and bare scalars.
 */
#include "TestRecords.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

using namespace jsontest;

namespace {

// The gaps are deliberate: one item lacks score, the other lacks count, the map entry lacks both,
// and note and addressLine2 stay unset. Both ways of writing absent values therefore show up at
// the top level, in a list and in a map.
Reply sampleReply()
{
    Reply r;
    r.id = "r1";
    r.companyId = "c1";
    r.items = {{"a", 1, std::nullopt}, {"b", std::nullopt, 2.5}};
    r.byKey = {{"Share Capital", Item{"s", std::nullopt, std::nullopt}}};
    r.meta = {{"rc_number", "RC1"}};
    r.total = Q_INT64_C(9007199254740993);
    r.small = 3;
    r.ratio = 0.25;
    r.active = true;
    r.extra = QJsonObject{{"free_form", 1}};
    r.kind = Kind::Agm;
    return r;
}

// The path of the EncodeError thrown by write, or "<written>" when nothing was thrown.
template<class F>
QString encodeErrorPath(F&& write)
{
    // An empty path is a real result, meaning the top-level value, so success needs a marker of
    // its own. Exceptions of other types are not caught here and fail the test.
    try {
        write();
    } catch (const json::EncodeError& e) {
        return e.path();
    }
    return QStringLiteral("<written>");
}

// Expected text goes through Qt's own parser and not json::parse, so it does not depend on the
// code being tested. Malformed text yields an empty object, so a typo in an expectation shows up
// as a failed comparison.
QJsonObject object(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class EncodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snakeCaseOmitsAbsent()
    {
        const QJsonValue v = json::encode(sampleReply(), json::snakeCaseOmitAbsent);
        const QJsonObject expected = object(R"({
            "id": "r1", "company_id": "c1",
            "items": [{"name": "a", "count": 1}, {"name": "b", "score": 2.5}],
            "by_key": {"Share Capital": {"name": "s"}},
            "meta": {"rc_number": "RC1"},
            "total": 9007199254740993, "small": 3, "ratio": 0.25, "active": true,
            "extra": {"free_form": 1}, "kind": "agm"
        })");
        // Comparing values and not bytes makes the order of keys in the expected text irrelevant.
        QCOMPARE(v, QJsonValue(expected));
        // Looks at the digits in the output as well, since equal values do not show how a large
        // integer is written.
        QVERIFY(json::encodeBytes(sampleReply(), json::snakeCaseOmitAbsent).contains("9007199254740993"));
    }

    void asGivenWritesAbsentAsNull()
    {
        const QJsonValue v = json::encode(sampleReply(), json::asGivenAbsentAsNull);
        const QJsonObject expected = object(R"({
            "id": "r1", "companyId": "c1",
            "items": [{"name": "a", "count": 1, "score": null}, {"name": "b", "count": null, "score": 2.5}],
            "note": null,
            "byKey": {"Share Capital": {"name": "s", "count": null, "score": null}},
            "meta": {"rc_number": "RC1"},
            "total": 9007199254740993, "small": 3, "ratio": 0.25, "active": true,
            "extra": {"free_form": 1}, "kind": "agm", "addressLine2": null
        })");
        QCOMPARE(v, QJsonValue(expected));
    }

    // Absent, present-null and present values, under both policies and with the per-field overrides.
    void absentAndExplicitNull_data()
    {
        // The clearable field is written as null in every row, whatever the policy, and raw_Key
        // keeps its spelling despite snake case. Only payload reacts: when omitting, absent and
        // explicit null differ; when writing nulls, both give the same text, which is why the last
        // two rows expect the same.
        QTest::addColumn<bool>("writeNull");
        QTest::addColumn<bool>("withPayload");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("omit, absent") << false << false
                                      << QByteArray(R"({"company_id":"c","raw_Key":"r","clearable":null})");
        QTest::newRow("omit, explicit null") << false << true
                                             << QByteArray(R"({"company_id":"c","raw_Key":"r","clearable":null,"payload":null})");
        QTest::newRow("null, absent") << true << false
                                      << QByteArray(R"({"company_id":"c","raw_Key":"r","clearable":null,"payload":null})");
        QTest::newRow("null, explicit null") << true << true
                                             << QByteArray(R"({"company_id":"c","raw_Key":"r","clearable":null,"payload":null})");
    }
    void absentAndExplicitNull()
    {
        QFETCH(bool, writeNull);
        QFETCH(bool, withPayload);
        QFETCH(QByteArray, expected);
        Tweaked t;
        t.companyId = "c";
        t.rawKey = "r";
        // The optional now holds a JSON null, so it counts as present, unlike an optional left
        // empty.
        if (withPayload)
            t.payload = QJsonValue(QJsonValue::Null);
        // Starting from the preset and changing only absent keeps the key style the same in all
        // rows.
        json::EncodeOptions o = json::snakeCaseOmitAbsent;
        o.absent = writeNull ? json::NullPolicy::WriteNull : json::NullPolicy::OmitAbsent;
        QCOMPARE(json::encode(t, o), QJsonValue(object(expected)));
    }

    void mapsAndListsWriteAbsentAsNull()
    {
        const QMap<QString, std::optional<QJsonValue>> body{{"templateRef", std::nullopt},
                                                            {"letterhead", QJsonValue("classic")},
                                                            {"userIds", QJsonArray{"u1"}}};
        // Keys come out sorted, so the bytes can be compared directly. Absent entries stay as null
        // even with default options, and templateRef is not converted.
        QCOMPARE(json::encodeBytes(body), QByteArray(R"({"letterhead":"classic","templateRef":null,"userIds":["u1"]})"));
        QCOMPARE(json::encodeBytes(QMap<QString, std::optional<QJsonValue>>{}), QByteArray("{}"));
        // Dropping the empty element would change the length of the list and shift whatever
        // follows it, so null holds its place.
        QCOMPARE(json::encodeBytes(QList<std::optional<qint64>>{1, std::nullopt}), QByteArray("[1,null]"));
    }

    void nonFiniteRefused_data()
    {
        QTest::addColumn<double>("number");
        // JSON has no literal for these numbers and Qt's own writer would silently put null in
        // their place, so encoding has to throw.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    }
    void nonFiniteRefused()
    {
        QFETCH(double, number);
        Reply r = sampleReply();
        r.ratio = number;
        const QString atTop = encodeErrorPath([&] { json::encode(r); });
        QCOMPARE(atTop, "ratio");
        // Starts again from a fresh record so that only one number is bad and the path can point
        // to nothing else.
        r = sampleReply();
        r.items[1].score = number;
        const QString inList = encodeErrorPath([&] { json::encode(r, json::snakeCaseOmitAbsent); });
        QCOMPARE(inList, "items[1].score");
        r = sampleReply();
        // The check has to reach inside free-form JSON too, and the path continues through its
        // keys and indexes.
        r.extra = QJsonObject{{"free_form", QJsonArray{1, number}}};
        const QString inFreeForm = encodeErrorPath([&] { json::encode(r); });
        QCOMPARE(inFreeForm, "extra.free_form[1]");
        const QString scalar = encodeErrorPath([&] { json::serialize(QJsonValue(number)); });
        // The bare value is the root, so the path is empty; "<written>" here would mean that
        // nothing was thrown.
        QCOMPARE(scalar, "");
        const QHash<QString, double> map{{"k", number}};
        const QString inMap = encodeErrorPath([&] { json::encodeBytes(map); });
        QCOMPARE(inMap, "[\"k\"]");
    }

    void scalarsSerialize()
    {
        QCOMPARE(json::serialize(QJsonValue(QJsonValue::Null)), QByteArray("null"));
        // The three characters a"b become six bytes: two enclosing quotes and a backslash before
        // the inner one.
        QCOMPARE(json::serialize(QJsonValue("a\"b")), QByteArray("\"a\\\"b\""));
        QCOMPARE(json::serialize(QJsonValue(1.5)), QByteArray("1.5"));
        QCOMPARE(json::encodeBytes(true), QByteArray("true"));
    }

    void roundTripBothStyles()
    {
        const Reply r = sampleReply();
        // Each preset is read back with the matching key style. Omitted keys and explicit nulls
        // both decode to empty optionals, so either form restores the same record.
        QCOMPARE(json::decode<Reply>(json::encode(r, json::snakeCaseOmitAbsent), json::snakeCaseReplies), r);
        QCOMPARE(json::decode<Reply>(json::encode(r, json::asGivenAbsentAsNull)), r);
        const Reply fromFixture = json::decodeBytes<Reply>(fixture("reply.json"), json::snakeCaseReplies);
        // Compares decoded records, not text, because the fixture may spell the same content
        // differently, for example 2.0 for the integer 2 or null for an absent value.
        QCOMPARE(json::decodeBytes<Reply>(json::encodeBytes(fromFixture, json::snakeCaseOmitAbsent),
                                          json::snakeCaseReplies),
                 fromFixture);
    }
};

BOARDLYN_TEST(EncodeTest)
#include "EncodeTest.moc"
