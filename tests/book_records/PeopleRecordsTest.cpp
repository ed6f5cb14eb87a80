/*
 * Tests people, registers, policies and the policy catalog, both as decoded records and through
 * the helpers that interpret a person's free-form meta. Decoding accepts any type for a value
 * inside meta; the shares and share class helpers decide later whether it is usable. The
 * strictness rows therefore expect odd meta values to be kept, while the tables further down show
 * what the helpers make of them. One test switches the numeric locale of the whole process and
 * puts it back before it checks anything.
 */
#include "book/records/MeetingRecords.h"
#include "book/records/PeopleRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

using kit::Expect;

namespace {
// The detail fixture holds its policies bare in a list; this wrapper gives one of them the
// "policy" envelope, so that a reply of that shape can be round-tripped.
struct PolicyReply {
    PelmarPolicy policy;
    BOARDLYN_JSON_FIELDS(PolicyReply, policy)
};

// Builds a person with the required fields filled and only meta varying. Empty bytes mean no meta
// at all, while "{}" gives a meta that is present and empty, so the data tables can express both.
PelmarPerson personWithMeta(const QByteArray& metaJson)
{
    PelmarPerson person;
    person.id = QStringLiteral("p");
    person.name = QStringLiteral("Ada Obi");
    person.role = QStringLiteral("member");
    if (!metaJson.isEmpty())
        person.meta = json::decode<PelmarMeta>(json::parse(metaJson));
    return person;
}

// Decodes the fixture anew on each call, so a test can keep one copy as reference while it changes
// another.
PelmarCompanyDetail detail()
{
    return json::decode<PelmarCompanyDetail>(kit::load(QStringLiteral("company_detail.json")), json::snakeCaseReplies);
}
} // namespace

// The types table names the three whole documents the strictness rows start from. People,
// registers and policies have no entry of their own and are reached by paths inside the detail.
class PeopleRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("detail"), kit::recode<PelmarCompanyDetail>()},
        {QStringLiteral("catalog"), kit::recode<PelmarPolicyCatalog>()},
        {QStringLiteral("personIn"), kit::recode<PelmarPersonIn>()},
    };

private slots:
    void roundTrip()
    {
        kit::roundTrip<PelmarCompanyDetail>(kit::load(QStringLiteral("company_detail.json")));
        kit::roundTrip<PelmarPolicyCatalog>(kit::load(QStringLiteral("policy_catalog.json")));
        kit::roundTrip<PelmarPersonIn>(kit::load(QStringLiteral("person_in.json")));
        const QJsonValue detailJson = kit::load(QStringLiteral("company_detail.json"));
        // The policy is cut from the detail fixture and put under a "policy" key by hand, since it
        // does not have that envelope there.
        kit::roundTrip<PolicyReply>(QJsonObject{{QStringLiteral("policy"), kit::at(detailJson, QStringLiteral("policies[0]"))}});
        kit::roundTrip<PelmarRegisters>(kit::at(detailJson, QStringLiteral("registers")));
        kit::writesBackEveryKnownKey<PelmarPolicyCatalog>(kit::load(QStringLiteral("policy_catalog.json")), {});
        kit::writesBackEveryKnownKey<PelmarPersonIn>(kit::load(QStringLiteral("person_in.json")), {});
    }

    void fixtureReadsAsWritten()
    {
        const PelmarCompanyDetail d = detail();
        QCOMPARE(d.people.size(), 3);
        // This reference and the reads through it depend on d staying alive to the end of the
        // slot.
        const PelmarPerson& tunde = d.people[1];
        QCOMPARE(tunde.appointedOn, std::optional<QString>(QStringLiteral("2019-03-01")));
        QVERIFY(!tunde.ceasedOn);
        // Nested meta keys stay as written at every depth.
        const PelmarJSON notes = tunde.meta->value(QStringLiteral("notes"));
        // Converting names to camelCase inside meta would lose this key, since meta belongs to
        // whoever wrote it and not to the record's fields.
        QVERIFY(notes.object()->contains(QStringLiteral("source_doc")));
        QVERIFY(!d.people[2].meta);
        QCOMPARE(d.registers.secretaries.past.size(), 1);
        QCOMPARE(d.registers.charges.current[0].id, QStringLiteral("ch_1"));
        QCOMPARE(d.policies[0].instruments[0].focus, std::optional<QString>(QStringLiteral("Principle 13")));
        QVERIFY(!d.policies[1].adoptedOn);
        // "missing" is a field holding a list of texts here, and has nothing to do with a missing
        // key.
        QCOMPARE(d.obligations.missing, QList<QString>{QStringLiteral("Tell us whether the company holds a banking licence.")});
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        // This local hides the helper function detail() for the rest of the slot, so the helper
        // can't be called here by its plain name.
        const QString detail = QStringLiteral("company_detail.json");
        const QString d = QStringLiteral("detail");
        strictRow("person without role", {detail, d, "people[2].role", std::nullopt, Expect::Fails});
        strictRow("person role null", {detail, d, "people[2].role", QJsonValue::Null, Expect::Fails});
        strictRow("person id a number", {detail, d, "people[0].id", 7, Expect::Fails});
        // Meta has to be an object when it is given. Further down, null reads as absent and {} is
        // kept as an empty meta, so there are three distinct outcomes for input without usable
        // content.
        strictRow("meta not an object", {detail, d, "people[0].meta", "shares: 5", Expect::Fails});
        // A bare year is a number, and day fields hold text, so it is refused and not converted.
        // The path also shows that errors deep inside a register reach the top.
        strictRow("day of the wrong type deep in a register", {detail, d, "registers.directors_shareholdings.current[0].appointed_on", 2019, Expect::Fails});
        strictRow("register list missing", {detail, d, "registers.pscs.past", std::nullopt, Expect::Fails});
        strictRow("register text missing", {detail, d, "registers.text", std::nullopt, Expect::Fails});
        strictRow("charge in the charges register without id", {detail, d, "registers.charges.current[0].id", std::nullopt, Expect::Fails});
        strictRow("obligation missing entry not text", {detail, d, "obligations.missing[0]", 1, Expect::Fails});
        strictRow("obligation without cycle", {detail, d, "obligations.applicable[0].cycle", std::nullopt, Expect::Fails});
        strictRow("policy without instruments", {detail, d, "policies[1].instruments", std::nullopt, Expect::Fails});
        strictRow("instrument name null", {detail, d, "policies[0].instruments[0].name", QJsonValue::Null, Expect::Fails});
        strictRow("charge chargee a list", {detail, d, "charges[0].chargee", QJsonArray{}, Expect::Fails});
        strictRow("meta null", {detail, d, "people[0].meta", QJsonValue::Null, Expect::Absent});
        strictRow("ceased_on null", {detail, d, "people[2].ceased_on", QJsonValue::Null, Expect::Absent});
        strictRow("registered_on missing", {detail, d, "charges[0].registered_on", std::nullopt, Expect::Absent});
        strictRow("adopted_on missing", {detail, d, "policies[0].adopted_on", std::nullopt, Expect::Absent});
        strictRow("focus null", {detail, d, "policies[0].instruments[0].focus", QJsonValue::Null, Expect::Absent});
        strictRow("empty meta kept", {detail, d, "people[0].meta", QJsonObject{}, Expect::Kept});
        // A list under shares is fine at this stage, because decoding doesn't interpret meta. The
        // shares() helper is what later gives no number for it.
        strictRow("meta value of any type kept", {detail, d, "people[0].meta.shares", QJsonArray{1, "x"}, Expect::Kept});
        strictRow("unknown key in a person", {detail, d, "people[1].nationality", "Nigerian", Expect::Ignored});
        strictRow("unknown key in a register", {detail, d, "registers.members.count", 1, Expect::Ignored});
        strictRow("catalog sector label missing", {"policy_catalog.json", "catalog", "sectors[1].label", std::nullopt, Expect::Fails});
        // A null inside a list of texts fails the reply; it is not skipped, which would shift the
        // sections after it.
        strictRow("catalog section not text", {"policy_catalog.json", "catalog", "kinds[0].sections[2]", QJsonValue::Null, Expect::Fails});
        strictRow("on_record missing", {"person_in.json", "personIn", "on_record", std::nullopt, Expect::Absent});
        strictRow("notify a string", {"person_in.json", "personIn", "notify", "yes", Expect::Fails});
        // The fixture already has on_record, so the camelCase spelling beside it changes nothing.
        // It takes effect only where the snake_case key is missing, as camelCaseKeyFillsTheField
        // shows.
        strictRow("camelCase key read", {"person_in.json", "personIn", "onRecord", true, Expect::Ignored});
    }
    void strictness()
    {
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void camelCaseKeyFillsTheField()
    {
        // Neither appointed_on nor on_record is in this text, so the camelCase spellings are used
        // in their place.
        const auto person = json::decode<PelmarPersonIn>(
            kit::parse(R"({"name":"A","role":"director","appointedOn":"2025-01-01","onRecord":true})"), json::snakeCaseReplies);
        QCOMPARE(person.appointedOn, std::optional<QString>(QStringLiteral("2025-01-01")));
        QCOMPARE(person.onRecord, std::optional<bool>(true));
    }

    void personInWritesOnlyWhatIsPresent()
    {
        PelmarPersonIn person;
        person.name = QStringLiteral("Chidi Okafor");
        person.role = QStringLiteral("director");
        // Exact bytes are compared, so any optional field written as null or as a default would
        // show up here.
        QCOMPARE(json::encodeBytes(person, json::snakeCaseOmitAbsent), QByteArray(R"({"name":"Chidi Okafor","role":"director"})"));
        // False is a value that was given, so it must be written. Testing the flag's value instead
        // of its presence would drop it.
        person.notify = false;
        person.meta = PelmarMeta{{QStringLiteral("share_class"), PelmarJSON(QStringLiteral("B"))}};
        const QJsonObject written = json::encode(person, json::snakeCaseOmitAbsent).toObject();
        // The keys come back sorted from QJsonObject, so this list is alphabetical.
        QCOMPARE(written.keys(), (QStringList{QStringLiteral("meta"), QStringLiteral("name"), QStringLiteral("notify"), QStringLiteral("role")}));
        QCOMPARE(written.value(QStringLiteral("notify")), QJsonValue(false));
        QCOMPARE(written.value(QStringLiteral("meta")).toObject().keys(), QStringList{QStringLiteral("share_class")});
        // The people kept from a document go out as a list of the same objects.
        const QJsonArray list = json::encode(QList<PelmarPersonIn>{person}, json::snakeCaseOmitAbsent).toArray();
        QCOMPARE(list.at(0).toObject(), written);
    }

    // The rule behind the rows: a JSON number is taken as it is, a text counts only if the whole
    // of it is one finite number with a point as decimal mark, and anything else gives no shares.
    void shares_data()
    {
        QTest::addColumn<QByteArray>("meta"); // empty: no meta at all
        QTest::addColumn<std::optional<double>>("shares");
        using S = std::optional<double>;
        QTest::newRow("number") << QByteArray(R"({"shares":1500})") << S(1500);
        QTest::newRow("fraction") << QByteArray(R"({"shares":12.5})") << S(12.5);
        QTest::newRow("text") << QByteArray(R"({"shares":"1500"})") << S(1500);
        // 1.5e3 is 1.5 times 1000, so the result is 1500, the same as for the plain text above.
        QTest::newRow("text with exponent") << QByteArray(R"({"shares":"1.5e3"})") << S(1500);
        QTest::newRow("text with sign") << QByteArray(R"({"shares":"+20"})") << S(20);
        // A parser that stops at the first character it can't use would return 1 here. The rest of
        // the text has to be checked, so that a wrong count is not taken for a real one.
        QTest::newRow("thousands separator") << QByteArray(R"({"shares":"1,500"})") << S();
        QTest::newRow("decimal comma") << QByteArray(R"({"shares":"12,5"})") << S();
        // C number parsing skips leading white space by itself, so blanks and tabs in front need a
        // check of their own.
        QTest::newRow("leading space") << QByteArray(R"({"shares":" 1500"})") << S();
        QTest::newRow("leading tab") << QByteArray(R"({"shares":"\t1500"})") << S();
        QTest::newRow("trailing space") << QByteArray(R"({"shares":"1500 "})") << S();
        // The JSON escape puts a NUL between "15" and "00". Code that treats the text as a C
        // string would see only "15" and report 15 shares.
        QTest::newRow("embedded nul") << QByteArray(R"({"shares":"15\u000000"})") << S();
        QTest::newRow("empty text") << QByteArray(R"({"shares":""})") << S();
        // The largest double is about 1.8e308, so 1e999 overflows to infinity and must not come
        // out as a share count.
        QTest::newRow("out of range") << QByteArray(R"({"shares":"1e999"})") << S();
        // strtod accepts "inf" and "nan" as numbers, so these two words have to be turned away
        // explicitly if it is used.
        QTest::newRow("infinity as text") << QByteArray(R"({"shares":"inf"})") << S();
        QTest::newRow("nan as text") << QByteArray(R"({"shares":"NaN"})") << S();
        QTest::newRow("flag") << QByteArray(R"({"shares":true})") << S();
        QTest::newRow("list") << QByteArray(R"({"shares":[1500]})") << S();
        QTest::newRow("null") << QByteArray(R"({"shares":null})") << S();
        // Meta keys are matched exactly, including upper and lower case.
        QTest::newRow("other key only") << QByteArray(R"({"Shares":1500})") << S();
        QTest::newRow("empty meta") << QByteArray("{}") << S();
        QTest::newRow("no meta") << QByteArray() << S();
    }
    void shares()
    {
        QFETCH(QByteArray, meta);
        QFETCH(std::optional<double>, shares);
        const PelmarPerson person = personWithMeta(meta);
        QCOMPARE(person.shares(), shares);
        // The form type has its own shares(), and the same meta must give the same answer before
        // and after a person is saved.
        PelmarPersonIn form;
        form.meta = person.meta;
        QCOMPARE(form.shares(), shares);
    }

    void sharesIgnoresTheUsersNumberFormat()
    {
        // A user whose numbers use a decimal comma: build such a locale where the system has none installed.
        QTemporaryDir locales;
        // execute gives a non-zero result both when localedef fails and when it can't be started
        // at all, so either case leads to the skip below.
        const int built = QProcess::execute(QStringLiteral("localedef"),
                                            {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                             locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        if (built != 0)
            QSKIP("cannot build a locale with a decimal comma");
        // A null array means the variable was not set, which differs from set but empty; the
        // restore below uses this to choose between removing it and putting it back.
        const QByteArray savedPath = qgetenv("LOCPATH");
        // Copied into a QByteArray because the buffer setlocale returns may be overwritten by the
        // next call to it.
        const QByteArray saved(std::setlocale(LC_NUMERIC, nullptr));
        // glibc looks for locale data under LOCPATH, so this has to be set before the switch or
        // the freshly built locale would not be found.
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        // All results are gathered while the locale is switched, and checked only after it is
        // restored. A failing check leaves the slot at once, and would otherwise leave the comma
        // locale on for every test after it.
        const double plain = std::strtod("12,5", nullptr);
        const auto dot = personWithMeta(R"({"shares":"12.5"})").shares();
        const auto comma = personWithMeta(R"({"shares":"12,5"})").shares();
        std::setlocale(LC_NUMERIC, saved.constData());
        if (savedPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", savedPath);
        // Without this a failed switch would go unnoticed, and the two share checks would pass
        // under the old locale.
        QVERIFY(switched);
        QCOMPARE(plain, 12.5); // the locale really reads a comma
        QCOMPARE(dot, std::optional<double>(12.5));
        // strtod just read the same text as 12.5, so a shares() that followed the locale would
        // return 12.5 here and not nothing.
        QCOMPARE(comma, std::optional<double>());
    }

    // The share class is the display text of the meta value, and falls back to "ordinary" when
    // there is no such text.
    void shareClass_data()
    {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<QString>("shareClass");
        QTest::newRow("text") << QByteArray(R"({"share_class":"Preference A"})") << "Preference A";
        // Empty text is still text, so the fallback must not replace it.
        QTest::newRow("empty text kept") << QByteArray(R"({"share_class":""})") << "";
        QTest::newRow("whole number") << QByteArray(R"({"share_class":2})") << "2";
        QTest::newRow("fraction") << QByteArray(R"({"share_class":2.5})") << "2.5";
        // The flag goes through the free-form value's text, where false reads "No"; it is not
        // treated as a missing class.
        QTest::newRow("flag") << QByteArray(R"({"share_class":false})") << "No";
        // Lists, objects and null have no display text, so they end up at the fallback just like a
        // missing key.
        QTest::newRow("list") << QByteArray(R"({"share_class":["A"]})") << "ordinary";
        QTest::newRow("object") << QByteArray(R"({"share_class":{}})") << "ordinary";
        QTest::newRow("null") << QByteArray(R"({"share_class":null})") << "ordinary";
        QTest::newRow("camelCase key is another key") << QByteArray(R"({"shareClass":"A"})") << "ordinary";
        QTest::newRow("empty meta") << QByteArray("{}") << "ordinary";
        QTest::newRow("no meta") << QByteArray() << "ordinary";
    }
    void shareClass()
    {
        QFETCH(QByteArray, meta);
        QFETCH(QString, shareClass);
        QCOMPARE(personWithMeta(meta).shareClass(), shareClass);
    }

    // Each register holds one person with its own letter as id, so the id that comes back tells
    // which register was chosen.
    void registerFor_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // id of the only person in the expected register
        QTest::newRow("directors") << "directors" << "d";
        QTest::newRow("secretaries") << "secretaries" << "s";
        QTest::newRow("members") << "members" << "m";
        QTest::newRow("pscs") << "pscs" << "p";
        QTest::newRow("directors_shareholdings") << "directors_shareholdings" << "h";
        // No register is set up for charges here, because that key is expected to fall back to the
        // directors' shareholdings, as any unrecognised key does.
        QTest::newRow("charges") << "charges" << "h";
        // Keys are matched with exact case, so a capital letter is enough to reach the fallback.
        QTest::newRow("capitalised") << "Directors" << "h";
        QTest::newRow("empty") << "" << "h";
    }
    void registerFor()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Fills only the current list and only the id, which is all the lookup check reads.
        auto one = [](const char* id) {
            PelmarRegister r;
            PelmarPerson p;
            p.id = QString::fromLatin1(id);
            r.current.append(p);
            return r;
        };
        PelmarRegisters registers;
        registers.directors = one("d");
        registers.secretaries = one("s");
        registers.members = one("m");
        registers.pscs = one("p");
        registers.directorsShareholdings = one("h");
        QCOMPARE(registers.registerFor(key).current.at(0).id, expected);
    }

    void metaAbsentNullAndEmpty()
    {
        // The argument is spliced in before the closing brace, so a non-empty one must start with
        // a comma to keep the JSON valid.
        auto read = [](const char* meta) {
            return json::decode<PelmarPerson>(
                kit::parse(QByteArray(R"({"id":"p","name":"A","role":"member")") + meta + "}"), json::snakeCaseReplies);
        };
        const PelmarPerson missing = read("");
        const PelmarPerson null = read(R"(,"meta":null)");
        const PelmarPerson empty = read(R"(,"meta":{})");
        // Null and missing must be the same value with the same hash, while an empty meta is
        // different from both.
        QVERIFY(missing == null);
        QCOMPARE(qHash(missing, 1), qHash(null, 1));
        QVERIFY(missing != empty);
        // The difference also has to survive writing: an absent meta leaves no key behind, and an
        // empty one is written as {}.
        QVERIFY(!json::encode(missing, json::snakeCaseOmitAbsent).toObject().contains(QStringLiteral("meta")));
        QCOMPARE(json::encode(empty, json::snakeCaseOmitAbsent).toObject().value(QStringLiteral("meta")), QJsonValue(QJsonObject{}));
    }

    void equalityFollowsEveryField()
    {
        const PelmarCompanyDetail d = detail();
        // Reordered meta members are the same value; a flag absent differs from false.
        const PelmarPerson reordered = json::decode<PelmarPerson>(kit::parse(
            R"({"id":"p_2","name":"Tunde Bello","role":"member","appointed_on":"2019-03-01","meta":{"notes":{"pages":[1,2],"source_doc":"CAC 2A"},"share_class":"A","shares":"400000"}})"),
            json::snakeCaseReplies);
        // The text above repeats the fixture's second person, so a change to that person must be
        // made in both places. Only the order of object members may differ; the pages list must
        // keep its order.
        QVERIFY(reordered == d.people[1]);
        QCOMPARE(qHash(reordered, 5), qHash(d.people[1], 5));
        PelmarPersonIn a;
        PelmarPersonIn b;
        b.notify = false;
        QVERIFY(a != b);
        PelmarRegisters changed = d.registers;
        // The person must have a meta for this dereference. One value changed this deep has to
        // make the whole set of registers unequal, so no level may compare only ids or sizes.
        changed.members.current[0].meta->insert(QStringLiteral("shares"), PelmarJSON(400001.0));
        QVERIFY(changed != d.registers);
        PelmarPolicy policy = d.policies[0];
        // Swapping two texts within one instrument leaves the same words in other fields. It must
        // count as a change, provided the fixture's id and name differ.
        std::swap(policy.instruments[0].id, policy.instruments[0].name);
        QVERIFY(policy != d.policies[0]);
    }
};

BOARDLYN_TEST(PeopleRecordsTest)
#include "PeopleRecordsTest.moc"
