/*
 * Tests the free-form JSON value, the narrower fact value and the fact records built on it: how
 * they are read, shown as text, written, compared and hashed. Many cases send one JSON text
 * through both value types, because they treat flags, lists and objects differently. Reading a
 * fact is lenient about its members but strict about the fact being an object, and writing refuses
 * numbers that JSON can't express. Most tests are tables, where a _data slot fills the rows and
 * the slot of the same name runs once for each.
 */
#include "book/records/PelmarJSON.h"
#include "json/RecordHash.h"

#include "TestRegistry.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace {
// Goes through real parsing instead of building the value in C++, so a test starts from the same
// text a reply would hold. The text is a C string and ends at its first NUL.
PelmarJSON readJSON(const char* text)
{
    return json::decode<PelmarJSON>(json::parse(QByteArray(text)), json::snakeCaseReplies);
}
// Reads the same kind of input as readJSON into the fact type, which lets a test compare how the
// two treat one text.
PelmarFactValue readFactValue(const char* text)
{
    return json::decode<PelmarFactValue>(json::parse(QByteArray(text)), json::snakeCaseReplies);
}
// Throws json::EncodeError when a number anywhere in the value is not finite, which
// freeFormRefusesNonFiniteOnWrite relies on.
QByteArray write(const PelmarJSON& value)
{
    return json::encodeBytes(value, json::snakeCaseOmitAbsent);
}
} // namespace

class PelmarJSONTest : public QObject {
    Q_OBJECT

private slots:
    // Whole numbers are written out in full without a point or exponent, fractions use the
    // shortest digits that read back to the same double, and only small fractions switch to an
    // exponent.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("negative whole") << -12.0 << "-12";
        // The sign of negative zero is dropped, so a reader never sees "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("trailing zero dropped") << 12.50 << "12.5";
        QTest::newRow("one tenth") << 0.1 << "0.1";
        // Sixteen digits are enough here: reading 0.3333333333333333 back gives exactly the double
        // nearest to one third.
        QTest::newRow("shortest round trip") << 1.0 / 3.0 << "0.3333333333333333";
        // The switch to an exponent lies between this row and the next: 0.00001 becomes "1e-05",
        // with at least two exponent digits, while 0.0001 stays in fixed form.
        QTest::newRow("exponent below 1e-4") << 0.00001 << "1e-05";
        QTest::newRow("1e-4 stays fixed") << 0.0001 << "0.0001";
        QTest::newRow("small with digits") << -1.5e-7 << "-1.5e-07";
        QTest::newRow("large fraction stays fixed") << 123456.789 << "123456.789";
        // 9007199254740993 is 2^53 + 1, which a double can't hold. The literal is already rounded
        // to 9007199254740992 before the function sees it, so the text ends in 2.
        QTest::newRow("largest exact integer") << 9007199254740993.0 << "9007199254740992";
        // 2^63 is one more than the largest signed 64-bit integer, so a conversion through that
        // type would overflow. The digits must come from the double itself, as they must for 1e21
        // two rows down.
        QTest::newRow("2^63 written out") << 9223372036854775808.0 << "9223372036854775808";
        QTest::newRow("-2^63 written out") << -9223372036854775808.0 << "-9223372036854775808";
        QTest::newRow("huge whole") << 1e21 << "1000000000000000000000";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(pelmarNumberText(value), text);
    }

    // One JSON text read both ways: the free-form value and the fact value differ on flags and on lists/objects.
    void displayText_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Kinds travel as int, so neither enum has to be registered as a metatype to be a test
        // column.
        QTest::addColumn<int>("jsonKind");
        QTest::addColumn<QString>("jsonText"); // "<absent>" for no text
        QTest::addColumn<int>("factKind");
        QTest::addColumn<QString>("factText");
        using J = PelmarJSON::Kind;
        using F = PelmarFactValue::Kind;
        const QString absent = QStringLiteral("<absent>");
        // A flag reads "Yes" or "No" as a free-form value but "true" or "false" as a fact value.
        // Text, numbers and numeric strings look the same in both.
        QTest::newRow("true") << QByteArray("true") << int(J::Bool) << "Yes" << int(F::Flag) << "true";
        QTest::newRow("false") << QByteArray("false") << int(J::Bool) << "No" << int(F::Flag) << "false";
        QTest::newRow("integer") << QByteArray("12") << int(J::Number) << "12" << int(F::Number) << "12";
        QTest::newRow("fraction") << QByteArray("12.50") << int(J::Number) << "12.5" << int(F::Number) << "12.5";
        QTest::newRow("negative zero") << QByteArray("-0.0") << int(J::Number) << "0" << int(F::Number) << "0";
        QTest::newRow("numeric string") << QByteArray("\"12\"") << int(J::String) << "12" << int(F::Text) << "12";
        // An empty string is present text. In the fact column it shows the same "" as a list or
        // null does, and only the kind tells them apart.
        QTest::newRow("empty string") << QByteArray("\"\"") << int(J::String) << "" << int(F::Text) << "";
        // Lists and objects have no text in free form. The fact value can't hold them at all and
        // reads them as None, the same as null.
        QTest::newRow("array") << QByteArray("[1, 2]") << int(J::Array) << absent << int(F::None) << "";
        QTest::newRow("object") << QByteArray("{\"a\": 1}") << int(J::Object) << absent << int(F::None) << "";
        QTest::newRow("null") << QByteArray("null") << int(J::Null) << absent << int(F::None) << "";
    }
    void displayText()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, jsonKind);
        QFETCH(QString, jsonText);
        QFETCH(int, factKind);
        QFETCH(QString, factText);
        const PelmarJSON value = readJSON(json.constData());
        QCOMPARE(int(value.kind()), jsonKind);
        // The marker word keeps an absent text apart from an empty one, which a plain "" fallback
        // would merge.
        QCOMPARE(value.text().value_or(QStringLiteral("<absent>")), jsonText);
        const PelmarFactValue fact = readFactValue(json.constData());
        QCOMPARE(int(fact.kind()), factKind);
        QCOMPARE(fact.text(), factText);
    }

    void fixtureRoundTrip()
    {
        // The parsed source is kept as Qt JSON, so that what gets written can be compared with the
        // original and not just with another decoded value.
        const QJsonObject source = json::parse(fixture(QStringLiteral("free_form.json"))).toObject();
        const PelmarJSON answers = readJSON(json::serialize(source.value(QStringLiteral("answers"))).constData());
        const PelmarJSON::Object& members = *answers.object();
        QCOMPARE(members.value(QStringLiteral("percent_held")).text(), std::optional<QString>(QStringLiteral("30.5")));
        QVERIFY(members.value(QStringLiteral("date_of_birth")).isNull());
        // Taken as a copy, so it stays valid whatever the lifetime of what value() returned.
        const PelmarJSON::Object nested = *members.value(QStringLiteral("nested")).object();
        // Record fields accept a camelCase spelling of their key, but free-form members must not
        // be converted: share_class and shareClass are two separate members here, each with its
        // own value.
        QCOMPARE(nested.value(QStringLiteral("share_class")), PelmarJSON(QStringLiteral("A")));
        QCOMPARE(nested.value(QStringLiteral("shareClass")), PelmarJSON(QStringLiteral("kept apart")));
        // Written back, every member keeps its name and value at every depth.
        QCOMPARE(answers.toJson(), source.value(QStringLiteral("answers")));
        QCOMPARE(readJSON(write(answers).constData()), answers);

        const auto facts = json::decode<PelmarFacts>(source.value(QStringLiteral("facts")), json::snakeCaseReplies);
        QCOMPARE(facts.size(), 5);
        QCOMPARE(facts.value(QStringLiteral("company_name")).asOf, std::optional<QString>(QStringLiteral("2025-01-10")));
        QVERIFY(!facts.value(QStringLiteral("is_public")).quote);
        QVERIFY(facts.value(QStringLiteral("directors_list")).value.isNone());
        QVERIFY(facts.value(QStringLiteral("unknown")) == PelmarFact{});
        const QJsonValue written = json::encode(facts, json::snakeCaseOmitAbsent);
        QCOMPARE(written.toObject().value(QStringLiteral("company_name")), source.value(QStringLiteral("facts")).toObject().value(QStringLiteral("company_name")));
        // Facts read leniently may lose something on the first read, but what was written from
        // them must read back unchanged.
        QCOMPARE(json::decode<PelmarFacts>(written, json::snakeCaseReplies), facts);
    }

    void freeFormRefusesNonFiniteOnWrite()
    {
        PelmarJSON::Object members;
        members.insert(QStringLiteral("ok"), 1.0);
        // The infinity is the second element under "bad", so the error path expected below is
        // ["bad"][1]. The finite member beside it shows the path points at the culprit.
        members.insert(QStringLiteral("bad"), PelmarJSON::Array{1.0, std::numeric_limits<double>::infinity()});
        try {
            write(PelmarJSON(members));
            // Reached only when write did not throw. Without it the test would pass silently if
            // the number were accepted.
            QFAIL("a non-finite number was written");
        } catch (const json::EncodeError& e) {
            QCOMPARE(e.path(), QStringLiteral("[\"bad\"][1]"));
        }
        QVERIFY_THROWS_EXCEPTION(json::EncodeError,
                                 json::encode(PelmarFactValue(std::nan("")), json::snakeCaseOmitAbsent));
    }

    void factReadsLeniently_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<PelmarFact>("expected");
        PelmarFact textWithoutQuote;
        textWithoutQuote.value = QStringLiteral("Northwind Ltd");
        // A quote of the wrong type is dropped and the rest of the fact kept, where the stricter
        // records would refuse the whole reply.
        QTest::newRow("quote not text") << QByteArray(R"({"value":"Northwind Ltd","quote":5})") << textWithoutQuote;
        QTest::newRow("empty object") << QByteArray("{}") << PelmarFact{};
        // A list is no valid fact value and a null source counts as absent, so nothing remains and
        // the result equals a default fact.
        QTest::newRow("value a list") << QByteArray(R"({"value":[1],"source":null})") << PelmarFact{};
        PelmarFact full;
        full.value = 1500.0;
        full.quote = QStringLiteral("1,500 ordinary shares");
        full.source = QStringLiteral("registry");
        full.asOf = QStringLiteral("2024-03-31");
        QTest::newRow("every field")
            << QByteArray(R"({"value":1500,"quote":"1,500 ordinary shares","source":"registry","as_of":"2024-03-31","asOf":"ignored"})")
            << full;
        PelmarFact camel;
        camel.value = QStringLiteral("NG");
        camel.asOf = QStringLiteral("2024-03-31");
        QTest::newRow("camelCase as_of") << QByteArray(R"({"value":"NG","asOf":"2024-03-31"})") << camel;
        // An as_of that is not text doesn't block the other spelling: 7 is skipped and the day is
        // taken from asOf, giving the same fact as the row above.
        QTest::newRow("as_of not text beside asOf")
            << QByteArray(R"({"value":"NG","as_of":7,"asOf":"2024-03-31"})") << camel;
    }
    void factReadsLeniently()
    {
        QFETCH(QByteArray, json);
        QFETCH(PelmarFact, expected);
        const auto fact = json::decode<PelmarFact>(json::parse(json), json::snakeCaseReplies);
        QCOMPARE(fact, expected);
        QCOMPARE(qHash(fact, 7), qHash(expected, 7));
    }

    // The leniency stops at the fact itself. One entry that is not an object fails the whole map,
    // even beside a well-formed country.
    void factThatIsNotAnObjectFailsTheMap_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("bare string") << QByteArray(R"({"country":{"value":"NG"},"company_type":"ltd"})");
        QTest::newRow("null") << QByteArray(R"({"country":{"value":"NG"},"company_type":null})");
        // The list holds a well-formed fact, but it is not unwrapped.
        QTest::newRow("list") << QByteArray(R"({"company_type":[{"value":"ltd"}]})");
    }
    void factThatIsNotAnObjectFailsTheMap()
    {
        QFETCH(QByteArray, json);
        try {
            json::decode<PelmarFacts>(json::parse(json), json::snakeCaseReplies);
            QFAIL("a fact that is not an object was accepted");
        } catch (const json::DecodeError& e) {
            // The path has to name the bad entry; in the first two rows a valid country entry
            // comes with it, so a path to the wrong key would show.
            QCOMPARE(e.path(), QStringLiteral("[\"company_type\"]"));
        }
    }

    void factWritesValueAlwaysAndOptionalsWhenPresent()
    {
        // The value key is written even when there is no value, as null, while quote, source and
        // as_of are left out when absent.
        QCOMPARE(json::encodeBytes(PelmarFact{}, json::snakeCaseOmitAbsent), QByteArray(R"({"value":null})"));
        PelmarFact fact;
        fact.value = true;
        fact.asOf = QStringLiteral("2024-01-01");
        // as_of comes first because JSON object keys are written in sorted order, not in the order
        // the fields were set.
        QCOMPARE(json::encodeBytes(fact, json::snakeCaseOmitAbsent), QByteArray(R"({"as_of":"2024-01-01","value":true})"));
        PelmarFacts facts{{QStringLiteral("last_agm_date"), fact}};
        const QByteArray written = json::encodeBytes(facts, json::snakeCaseOmitAbsent);
        QVERIFY(written.startsWith("{\"last_agm_date\":"));
        QCOMPARE(json::decodeBytes<PelmarFacts>(written, json::snakeCaseReplies), facts);
    }

    void equalityAndHashing_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        // Member order doesn't count in an object, while element order counts in a list, as the
        // next row shows.
        QTest::newRow("member order") << QByteArray(R"({"a":1,"b":[true,"x"]})") << QByteArray(R"({"b":[true,"x"],"a":1})") << true;
        QTest::newRow("element order") << QByteArray("[1,2]") << QByteArray("[2,1]") << false;
        QTest::newRow("zero and negative zero") << QByteArray("0") << QByteArray("-0.0") << true;
        QTest::newRow("integer and float") << QByteArray("175") << QByteArray("175.0") << true;
        // Values of different kinds are never equal, even where they would show the same text, as
        // 12 and "12" do.
        QTest::newRow("number and numeric text") << QByteArray("12") << QByteArray("\"12\"") << false;
        QTest::newRow("true and 1") << QByteArray("true") << QByteArray("1") << false;
        QTest::newRow("null and empty object") << QByteArray("null") << QByteArray("{}") << false;
        QTest::newRow("empty list and empty object") << QByteArray("[]") << QByteArray("{}") << false;
        // A member that is present with null still counts as a member, so it differs from one that
        // isn't there.
        QTest::newRow("extra member") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1,"b":null})") << false;
        QTest::newRow("nested differs") << QByteArray(R"({"a":{"b":[1,{"c":2}]}})") << QByteArray(R"({"a":{"b":[1,{"c":3}]}})") << false;
    }
    void equalityAndHashing()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        const PelmarJSON x = readJSON(a.constData());
        const PelmarJSON y = readJSON(b.constData());
        QCOMPARE(x == y, equal);
        QCOMPARE(x != y, !equal);
        // Hashes are compared for equal values only, since unequal ones are allowed to collide.
        if (equal)
            QCOMPARE(qHash(x, 11), qHash(y, 11));
        const PelmarFactValue fx = readFactValue(a.constData());
        const PelmarFactValue fy = readFactValue(b.constData());
        // The equal column speaks for the free-form value only. [1,2] and [2,1] differ there, yet
        // as fact values both become None and are equal, so the condition asks the fact values
        // themselves.
        if (fx == fy)
            QCOMPARE(qHash(fx, 11), qHash(fy, 11));
    }

    void nanEqualsNothing()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(PelmarJSON(nan) != PelmarJSON(nan));
        QVERIFY(PelmarFactValue(nan) != PelmarFactValue(nan));
        // NaN must also spoil equality from inside a list, so containers have to compare their
        // elements by the same rule.
        QVERIFY(PelmarJSON(PelmarJSON::Array{nan}) != PelmarJSON(PelmarJSON::Array{nan}));
        PelmarFact a;
        a.value = nan;
        // Both sides are the same object, so a shortcut that treats identity as equality would
        // fail here.
        QVERIFY(!(a == a));
    }

    void factOptionalsCompareByPresence()
    {
        PelmarFact absent;
        PelmarFact empty;
        // A null QString placed in the optional still makes it engaged, so the quote is present
        // and empty, not absent.
        empty.quote = QString();
        QVERIFY(absent != empty);
        QVERIFY(qHash(absent, 3) != qHash(empty, 3));
        PelmarFact quoteOnly;
        quoteOnly.quote = QStringLiteral("x");
        PelmarFact sourceOnly;
        sourceOnly.source = QStringLiteral("x");
        // The same text in two different fields must not make two facts equal, which rules out
        // comparing only the texts in sequence.
        QVERIFY(quoteOnly != sourceOnly);
    }
};

BOARDLYN_TEST(PelmarJSONTest)
#include "PelmarJSONTest.moc"
