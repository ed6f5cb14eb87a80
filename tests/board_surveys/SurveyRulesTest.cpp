/*
 * Checks the rules behind the survey editor and the results sheet by calling the surveys functions
 * on values made in memory, with no window or server. Most tests are tables: the method ending in
 * _data lists the rows, and its namesake runs once for each. The editing rules come first
 * (options, question types, what may be saved and what is sent), then the wording and sizes used
 * for results and status. The question and answer helpers fill in only what a rule looks at.
 */
#include "TestRegistry.h"
#include "board/surveys/SurveyDraft.h"
#include "board/surveys/SurveyTexts.h"

#include <QRegularExpression>
#include <QTest>

using OptionList = QList<QString>;
using OptionalOptions = std::optional<QList<QString>>;
// Lets these optional types be columns of a test table, which stores its values as meta types.
Q_DECLARE_METATYPE(OptionalOptions)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// By default a rating question with no options. Each one gets the same id, so a test that needs
// distinct ids must set its own.
BoardQuestion question(const QString& text, const QString& type = QStringLiteral("rating"),
                       OptionalOptions options = std::nullopt)
{
    BoardQuestion made;
    made.id = QStringLiteral("q");
    made.text = text;
    made.type = type;
    made.options = std::move(options);
    return made;
}

// A missing name stands for an unnamed answer, and text can hold a boolean, a number or nothing as
// well as a string.
BoardSurveyResults::Answer answer(std::optional<QString> name, PelmarJSON text)
{
    BoardSurveyResults::Answer made;
    made.name = std::move(name);
    made.text = std::move(text);
    return made;
}
} // namespace

// The editor's rules for questions and saving, and what the results sheet writes.
class SurveyRulesTest : public QObject {
    Q_OBJECT
private slots:
    void optionsText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<OptionList>("options");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "A, B" << OptionList{"A", "B"} << "A, B";
        // Cut at the commas this gives "A", " ", "B ", "" and " C"; each piece is trimmed and the
        // empty ones are dropped, leaving A, B and C.
        QTest::newRow("empty pieces and spaces") << "A, ,B ,, C" << OptionList{"A", "B", "C"} << "A, B, C";
        // Trimming covers Unicode spaces, here a no-break space and an em space, as well as the
        // tab.
        QTest::newRow("tabs and no-break spaces") << "\tA\u00A0,\u2003B" << OptionList{"A", "B"} << "A, B";
        QTest::newRow("only commas") << " , ,," << OptionList{} << "";
        QTest::newRow("cleared") << "" << OptionList{} << "";
    }
    void optionsText()
    {
        QFETCH(QString, typed);
        QFETCH(OptionList, options);
        QFETCH(QString, shown);
        // Starts with an old option, so a setter that added to the list instead of replacing it
        // would be caught.
        BoardQuestion edited = question(QStringLiteral("Q"), QStringLiteral("choice"), OptionList{"Old"});
        surveys::setOptionsText(edited, typed);
        // A cleared field still sends its key: an empty list, never an absent one.
        QVERIFY(edited.options.has_value());
        QCOMPARE(*edited.options, options);
        QCOMPARE(surveys::optionsText(edited), shown);
    }

    void typeChange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<OptionalOptions>("before");
        QTest::addColumn<QString>("to");
        QTest::addColumn<OptionalOptions>("after");
        const OptionalOptions none;
        const OptionalOptions defaults = OptionList{"Option 1", "Option 2"};
        QTest::newRow("rating to choice") << "rating" << none << "choice" << defaults;
        // Choosing the type a question already has must not overwrite options that were typed in.
        QTest::newRow("choice keeps its options") << "choice" << OptionalOptions(OptionList{"A", "B", "C"}) << "choice"
                                                  << OptionalOptions(OptionList{"A", "B", "C"});
        // An empty list counts as having no options, so a choice question gets the two defaults
        // instead of staying without any.
        QTest::newRow("empty options get the defaults") << "choice" << OptionalOptions(OptionList{}) << "choice"
                                                        << defaults;
        // Other types carry no options at all: the field becomes absent, not an empty list.
        QTest::newRow("choice to text drops them") << "choice" << OptionalOptions(OptionList{"A"}) << "text" << none;
        QTest::newRow("choice to yes/no drops them") << "choice" << OptionalOptions(OptionList{"A"}) << "yesno" << none;
        QTest::newRow("unknown type to rating") << "scale" << OptionalOptions(OptionList{"x"}) << "rating" << none;
    }
    void typeChange()
    {
        QFETCH(QString, from);
        QFETCH(OptionalOptions, before);
        QFETCH(QString, to);
        QFETCH(OptionalOptions, after);
        BoardQuestion edited = question(QStringLiteral("Q"), from, before);
        surveys::setQuestionType(edited, to);
        QCOMPARE(edited.type, to);
        QCOMPARE(edited.options, after);
    }

    void leavingChoiceAndBackGivesDefaults()
    {
        // The options are dropped on leaving choice and not remembered, so "Mine" does not come
        // back.
        BoardQuestion edited = question(QStringLiteral("Q"), QStringLiteral("choice"), OptionList{"Mine"});
        surveys::setQuestionType(edited, QStringLiteral("text"));
        surveys::setQuestionType(edited, QStringLiteral("choice"));
        QCOMPARE(edited.options, OptionalOptions(OptionList{"Option 1", "Option 2"}));
    }

    void newQuestionIsBlankRating()
    {
        const BoardQuestion first = surveys::newQuestion();
        const BoardQuestion second = surveys::newQuestion();
        // The id is made on the client as exactly eight lowercase hex digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(first.id).hasMatch());
        QVERIFY(first.id != second.id);
        QCOMPARE(first.type, QStringLiteral("rating"));
        QVERIFY(first.text.isEmpty());
        QVERIFY(!first.options);
    }

    void saveRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("title and a question") << "Review" << QStringList{"How?"} << true;
        QTest::newRow("title of spaces") << "   " << QStringList{"How?"} << false;
        // A no-break space looks blank and counts as blank, so it cannot serve as a title.
        QTest::newRow("title of a no-break space") << "\u00A0" << QStringList{"How?"} << false;
        // One question with text is enough; blank ones beside it do not block saving.
        QTest::newRow("one of three has text") << "Review" << QStringList{"", "How?", "  "} << true;
        QTest::newRow("only blank questions") << "Review" << QStringList{"", " \t"} << false;
        QTest::newRow("no questions") << "Review" << QStringList{} << false;
        // Spaces and tabs alone leave a question blank, but a line break does not. The rule is
        // narrower than the one for the intro, where line breaks are trimmed away too.
        QTest::newRow("a line break is text") << "Review" << QStringList{"\n"} << true;
    }
    void saveRule()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, questions);
        QFETCH(bool, enabled);
        surveys::SurveyDraft draft;
        draft.title = title;
        for (const QString& text : questions)
            draft.questions.append(question(text));
        QCOMPARE(surveys::canSave(draft), enabled);
    }

    void body_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("intro");
        QTest::addColumn<QString>("sentTitle");
        QTest::addColumn<std::optional<QString>>("sentIntro");
        QTest::newRow("trimmed") << "  Review  " << "  Dear board\n" << "Review" << std::optional<QString>("Dear board");
        // Nothing is left once spaces, line breaks and the U+2028 line separator are trimmed, so
        // the intro is sent as absent, not as an empty string.
        QTest::newRow("intro of spaces and breaks") << "Review" << " \n\r\u2028 " << "Review" << std::optional<QString>();
        QTest::newRow("inner lines kept") << "Review" << "One\nTwo" << "Review" << std::optional<QString>("One\nTwo");
    }
    void body()
    {
        QFETCH(QString, title);
        QFETCH(QString, intro);
        QFETCH(QString, sentTitle);
        QFETCH(std::optional<QString>, sentIntro);
        surveys::SurveyDraft draft;
        draft.title = title;
        draft.intro = intro;
        draft.anonymous = true;
        // One padded and one blank question, so any trimming or filtering on the way to the body
        // would show.
        draft.questions = {question(QStringLiteral(" spaced ")), question(QString())};
        const pelmar::SurveyBody body = surveys::surveyBody(draft);
        QCOMPARE(body.title, sentTitle);
        QCOMPARE(body.intro, sentIntro);
        QVERIFY(body.anonymous);
        // Questions travel exactly as edited: untrimmed, blanks kept.
        QCOMPARE(body.questions, draft.questions);
    }

    void average_data()
    {
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half") << 4.5 << "4.5";
        QTest::newRow("whole") << 4.0 << "4";
        // Six significant digits are kept, so 3.666666 rounds to 3.66667.
        QTest::newRow("thirds") << 3.666666 << "3.66667";
        // Very small values switch to exponent form, as the general number format does below
        // 0.0001.
        QTest::newRow("small") << 0.00001 << "1e-05";
        QTest::newRow("one decimal of many") << 2.1 << "2.1";
    }
    void average()
    {
        QFETCH(double, average);
        QFETCH(QString, shown);
        QCOMPARE(surveys::averageText(average), shown);
    }

    void bars_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qreal>("height");
        // A full bar is 44 high and the others take their share of it: 2 of 4 gives 22.
        QTest::newRow("half of four") << qint64(2) << qint64(4) << qreal(22);
        QTest::newRow("all") << qint64(4) << qint64(4) << qreal(44);
        QTest::newRow("none") << qint64(0) << qint64(4) << qreal(4);
        // 1 of 20 would be 2.2, which is raised to the minimum of 4 so that the bar can still be
        // seen.
        QTest::newRow("one of twenty, at least 4") << qint64(1) << qint64(20) << qreal(4);
        // With no answers there is nothing to divide by, and the bar gets the minimum height.
        QTest::newRow("no answers") << qint64(0) << qint64(0) << qreal(4);
        // The share of 9 in 3 would be 132 high, so it is held at 44.
        QTest::newRow("more than answered, clamped") << qint64(9) << qint64(3) << qreal(44);
        QTest::newRow("negative, clamped") << qint64(-2) << qint64(3) << qreal(4);
    }
    void bars()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, count);
        QFETCH(qreal, height);
        QCOMPARE(surveys::barHeight(value, count), height);
    }

    // Yes is inserted first but No is written first: the line follows the map's key order, not the
    // order of insertion or the size of the counts. An empty map gives an empty line.
    void countsSortedByLabel()
    {
        QMap<QString, qint64> counts;
        counts.insert(QStringLiteral("Yes"), 5);
        counts.insert(QStringLiteral("No"), 2);
        QCOMPARE(surveys::countsLine(counts), QStringLiteral("No: 2 \u00B7 Yes: 5"));
        QCOMPARE(surveys::countsLine({}), QString());
    }

    void shownAnswers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        // Of the four answers below only Ada's has a name, so a yes/no question lists hers alone.
        QTest::newRow("yes/no: named only") << "yesno" << QStringList{"Ada: Yes"};
        // A text question lists unnamed answers too, even the one without a value, which is
        // written as an empty string. True reads as Yes, and 3.0 loses its decimal.
        QTest::newRow("text: all of them") << "text" << QStringList{"Ada: Yes", "3", "2.5", ""};
    }
    void shownAnswers()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        BoardSurveyResults::Question asked;
        asked.type = type;
        asked.answers = QList<BoardSurveyResults::Answer>{answer(QStringLiteral("Ada"), PelmarJSON(true)),
                                                          answer(std::nullopt, PelmarJSON(3.0)),
                                                          answer(std::nullopt, PelmarJSON(2.5)),
                                                          answer(std::nullopt, PelmarJSON())};
        QStringList written;
        // The name and colon are added here by the test; shownAnswers only picks the answers.
        for (const BoardSurveyResults::Answer& each : surveys::shownAnswers(asked))
            written.append((each.name ? *each.name + QStringLiteral(": ") : QString()) + each.text.text().value_or(QString()));
        QCOMPARE(written, shown);
    }

    void statusWords_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::newRow("draft") << "draft" << "Draft" << "Open to the board" << "open";
        QTest::newRow("open") << "open" << "Open" << "Close survey" << "closed";
        QTest::newRow("closed") << "closed" << "Closed" << "Reopen" << "open";
        // A status that is not known is treated as a draft in its label, its action and its target
        // alike.
        QTest::newRow("unknown") << "archived" << "Draft" << "Open to the board" << "open";
        // Statuses are matched by exact case, so "Open" is unknown and falls back to draft.
        QTest::newRow("case differs") << "Open" << "Draft" << "Open to the board" << "open";
    }
    void statusWords()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, action);
        QFETCH(QString, target);
        QCOMPARE(surveys::statusLabel(status), label);
        // The button's words and the status it asks for both come from the same statusAction
        // value, which keeps the two in step.
        QCOMPARE(surveys::statusActionLabel(surveys::statusAction(status)), action);
        QCOMPARE(surveys::statusActionTarget(surveys::statusAction(status)), target);
    }
};

BOARDLYN_TEST(SurveyRulesTest)
#include "SurveyRulesTest.moc"
