/*
 * Checks that survey, survey template and survey result records read from JSON, write back and
 * compare as intended. Three small reply structs wrap the records the way the fixture files do,
 * and the fixtures are read through them. The strictness rows pair a fixture with a reply type, a
 * path, a replacement value and an expected outcome, and a single slot runs them against the types
 * table. The remaining tests build or alter records by hand to pin down the written bytes,
 * equality and hashing.
 */
#include "book/records/SurveyRecords.h"

#include "RecordTestKit.h"
#include "TestRegistry.h"

using kit::Expect;

namespace {
// The member name doubles as the top-level key of the fixture, so the paths in the strictness rows
// start with the same word.
struct TemplatesReply {
    QList<BoardSurveyTemplate> templates;
    BOARDLYN_JSON_FIELDS(TemplatesReply, templates)
};
struct SurveysReply {
    QList<BoardSurvey> surveys;
    BOARDLYN_JSON_FIELDS(SurveysReply, surveys)
};
struct SurveyReply {
    BoardSurvey survey;
    BOARDLYN_JSON_FIELDS(SurveyReply, survey)
};

} // namespace

class SurveyRecordsTest : public QObject {
    Q_OBJECT

    QHash<QString, kit::Recode> types{
        {QStringLiteral("templates"), kit::recode<TemplatesReply>()},
        {QStringLiteral("surveys"), kit::recode<SurveysReply>()},
        {QStringLiteral("survey"), kit::recode<SurveyReply>()},
    };

private slots:
    void roundTrip()
    {
        kit::roundTrip<TemplatesReply>(kit::load(QStringLiteral("survey_templates.json")));
        kit::roundTrip<SurveysReply>(kit::load(QStringLiteral("surveys.json")));
        kit::roundTrip<SurveyReply>(kit::load(QStringLiteral("survey.json")));
        // The results sit inside a survey in the fixture, so they are picked out by path and
        // round-tripped as a record of their own.
        kit::roundTrip<BoardSurveyResults>(kit::at(kit::load(QStringLiteral("survey.json")), QStringLiteral("survey.results")));
        kit::writesBackEveryKnownKey<TemplatesReply>(kit::load(QStringLiteral("survey_templates.json")), {});
        kit::writesBackEveryKnownKey<SurveysReply>(kit::load(QStringLiteral("surveys.json")), {});
        kit::writesBackEveryKnownKey<SurveyReply>(kit::load(QStringLiteral("survey.json")), {});
    }

    void fixturesReadAsWritten()
    {
        const BoardSurvey survey = kit::read<SurveyReply>(QStringLiteral("survey.json")).survey;
        QCOMPARE(survey.createdAt, QStringLiteral("2025-02-01T09:00:00Z"));
        QCOMPARE(survey.responses, std::optional<qint64>(3));
        QVERIFY(!survey.questions[0].options);
        QCOMPARE(*survey.questions[1].options, (QList<QString>{QStringLiteral("Monthly"), QStringLiteral("Quarterly")}));
        // Dereferenced without a check, so the fixture must carry results. The same holds for
        // spread, counts and answers below.
        const BoardSurveyResults& results = *survey.results;
        QCOMPARE(results.respondents.size(), 3);
        const auto& rating = results.questions[0];
        // The average agrees with the spread: one rating of 3 and two of 5 give (3 + 5 + 5) / 3 =
        // 13 / 3. Comparing optionals uses plain equality, not the fuzzy comparison QCOMPARE has
        // for bare doubles, so the digits must give the exact value.
        QCOMPARE(rating.average, std::optional<double>(4.333333333333333));
        QCOMPARE(rating.spread->keys(), (QList<QString>{QStringLiteral("3"), QStringLiteral("5")}));
        // The map is keyed by text but asked by number. A rating nobody gave, such as 4, counts as
        // 0 rather than being an error.
        QCOMPARE(rating.spreadCount(5), 2);
        QCOMPARE(rating.spreadCount(4), 0);
        QCOMPARE(results.questions[1].counts->value(QStringLiteral("Quarterly")), 2);
        const auto& answers = *results.questions[2].answers;
        // An answer's text can be a string, null or an object, and text() yields a value for the
        // string but none for the object.
        QCOMPARE(answers[0].text.text(), std::optional<QString>(QStringLiteral("Spend more time on risk.")));
        QVERIFY(answers[1].text.isNull());
        QVERIFY(!answers[1].name);
        QVERIFY(!answers[2].text.text()); // an object shows nothing
        QVERIFY(answers[2].text.object()->contains(QStringLiteral("points")));

        const auto templates = kit::read<TemplatesReply>(QStringLiteral("survey_templates.json")).templates;
        QVERIFY(!templates[0].questions[2].options); // "options": null
        QVERIFY(!templates[1].intro);
        QVERIFY(templates[1].questions.isEmpty());
    }

    void strictness_data()
    {
        QTest::addColumn<kit::Row>("row");
        const QString one = QStringLiteral("survey.json");
        const QString s = QStringLiteral("survey");
        // As the row names show, std::nullopt takes the key away, while QJsonValue::Null keeps the
        // key and sets it to null. One survey without a required field is enough to fail the whole
        // list.
        strictRow("survey without created_at fails the list", {"surveys.json", "surveys", "surveys[1].created_at", std::nullopt, Expect::Fails});
        strictRow("survey intro null", {"surveys.json", "surveys", "surveys[0].intro", QJsonValue::Null, Expect::Absent});
        strictRow("survey responses null", {"surveys.json", "surveys", "surveys[0].responses", QJsonValue::Null, Expect::Absent});
        strictRow("survey results missing", {one, s, "survey.results", std::nullopt, Expect::Absent});
        strictRow("survey anonymous as text", {one, s, "survey.anonymous", "false", Expect::Fails});
        // Being optional excuses a null, not a wrong type: null responses read as absent above,
        // but 2.5 is no whole number and fails.
        strictRow("survey responses fractional", {one, s, "survey.responses", 2.5, Expect::Fails});
        strictRow("question type missing", {one, s, "survey.questions[2].type", std::nullopt, Expect::Fails});
        strictRow("option not text", {one, s, "survey.questions[1].options[0]", 1, Expect::Fails});
        strictRow("options null", {one, s, "survey.questions[1].options", QJsonValue::Null, Expect::Absent});
        // An empty list is a value in its own right and must survive, unlike the null in the row
        // before it, which becomes absent.
        strictRow("empty options kept", {one, s, "survey.questions[1].options", QJsonArray{}, Expect::Kept});
        strictRow("results without respondents", {one, s, "survey.results.respondents", std::nullopt, Expect::Fails});
        strictRow("result count null", {one, s, "survey.results.questions[1].count", QJsonValue::Null, Expect::Fails});
        // Map entries are addressed by a quoted key in brackets. The counts inside a map are as
        // strict as plain fields, so a fraction, a null or text fails.
        strictRow("spread count fractional", {one, s, "survey.results.questions[0].spread[\"5\"]", 1.5, Expect::Fails});
        strictRow("spread count null", {one, s, "survey.results.questions[0].spread[\"5\"]", QJsonValue::Null, Expect::Fails});
        strictRow("choice count as text", {one, s, "survey.results.questions[1].counts[\"Monthly\"]", "0", Expect::Fails});
        strictRow("average as text", {one, s, "survey.results.questions[0].average", "4.3", Expect::Fails});
        // A whole number is acceptable where a fraction is allowed, so 4 stays while the text
        // "4.3" fails.
        strictRow("average integer", {one, s, "survey.results.questions[0].average", 4, Expect::Kept});
        // The text key has to be present although its value is free: removing it fails, while an
        // array or even null in its place is kept by the next two rows.
        strictRow("answer without text key", {one, s, "survey.results.questions[2].answers[0].text", std::nullopt, Expect::Fails});
        strictRow("answer text any value", {one, s, "survey.results.questions[2].answers[0].text", QJsonArray{true, 2}, Expect::Kept});
        strictRow("answer text null kept", {one, s, "survey.results.questions[2].answers[0].text", QJsonValue::Null, Expect::Kept});
        strictRow("answer name a number", {one, s, "survey.results.questions[2].answers[0].name", 1, Expect::Fails});
        strictRow("answers null", {one, s, "survey.results.questions[2].answers", QJsonValue::Null, Expect::Absent});
        strictRow("template anonymous missing", {"survey_templates.json", "templates", "templates[1].anonymous", std::nullopt, Expect::Fails});
        strictRow("template key a number", {"survey_templates.json", "templates", "templates[0].key", 1, Expect::Fails});
        strictRow("unknown key in a result", {one, s, "survey.results.questions[0].median", 4, Expect::Ignored});
    }
    void strictness()
    {
        // The type name in the row is looked up in types, so a row for a new reply needs an entry
        // there as well.
        QFETCH(kit::Row, row);
        kit::check(types, row);
    }

    void questionWritesWithoutAbsentOptions()
    {
        BoardQuestion question{QStringLiteral("a1b2c3d4"), QString(), QStringLiteral("rating"), std::nullopt};
        // The unset options leave no key behind, while the empty text is still written as "".
        // QJsonObject sorts its keys, which is why options lands between id and text further down.
        QCOMPARE(json::encodeBytes(question, json::snakeCaseOmitAbsent), QByteArray(R"({"id":"a1b2c3d4","text":"","type":"rating"})"));
        question.type = QStringLiteral("choice");
        question.options = QList<QString>{QStringLiteral("Option 1"), QStringLiteral("Option 2")};
        QCOMPARE(json::encodeBytes(question, json::snakeCaseOmitAbsent),
                 QByteArray(R"({"id":"a1b2c3d4","options":["Option 1","Option 2"],"text":"","type":"choice"})"));
        // The keys of written counts stay as they are.
        BoardSurveyResults::Question totals;
        totals.spread = QMap<QString, qint64>{{QStringLiteral("5"), 2}};
        // Capitals and an underscore make this key sensitive to the snake-case naming: if map keys
        // were renamed like field names, it would come back changed.
        totals.counts = QMap<QString, qint64>{{QStringLiteral("Every_Month"), 1}};
        const QJsonObject written = json::encode(totals, json::snakeCaseOmitAbsent).toObject();
        QCOMPARE(written.value(QStringLiteral("counts")).toObject().keys(), QStringList{QStringLiteral("Every_Month")});
    }

    void equalityAndHashing()
    {
        const BoardSurvey survey = kit::read<SurveyReply>(QStringLiteral("survey.json")).survey;
        BoardSurvey reordered = survey;
        // Question order is part of a survey's value, so swapping two different questions must
        // break equality.
        std::swap(reordered.questions[0], reordered.questions[1]);
        QVERIFY(reordered != survey);
        BoardSurvey copy = survey;
        QVERIFY(copy == survey);
        // Equal values have to hash alike under the same seed, or lookups in a QHash would miss
        // them.
        QCOMPARE(qHash(copy, 2), qHash(survey, 2));
        // The change is made deep inside the copy. The inequality shows both that comparison
        // reaches the answers and that the copy does not share them with the original.
        copy.results->questions[2].answers->last().text = PelmarJSON(QStringLiteral("changed"));
        QVERIFY(copy != survey);

        BoardSurveyResults::Question spreadReordered = survey.results->questions[0];
        // Decoding the spread from separate text gives a map built independently of the fixture.
        // QMap keeps its keys sorted, so the order of arrival cannot affect equality or the hash.
        spreadReordered.spread = json::decode<QMap<QString, qint64>>(kit::parse(R"({"3":1,"5":2})"));
        QVERIFY(spreadReordered == survey.results->questions[0]);
        QCOMPARE(qHash(spreadReordered, 2), qHash(survey.results->questions[0], 2));

        BoardQuestion noOptions{QStringLiteral("q"), QStringLiteral("t"), QStringLiteral("choice"), std::nullopt};
        BoardQuestion emptyOptions = noOptions;
        emptyOptions.options = QList<QString>{};
        // No options and an empty list of options are different values, in line with the
        // strictness rows that keep one and drop the other.
        QVERIFY(noOptions != emptyOptions);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
BOARDLYN_TEST(SurveyRecordsTest)
#include "SurveyRecordsTest.moc"
