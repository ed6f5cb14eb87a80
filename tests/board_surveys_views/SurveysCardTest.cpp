/*
 * Drives the surveys card, the survey editor and the results sheet through real widgets, with a
 * scripted test server answering their requests. Each test builds its own SurveysRig, puts surveys
 * on the server, opens the card or a results sheet, then clicks or types and compares what is
 * drawn and what was sent. Replies arrive through the event loop, so a test first waits with a
 * QTRY macro for the loaded state and only then reads widgets or indexes into lists. The helpers
 * at the top see only widgets that are shown inside the same window, which lets a test speak of
 * what the user sees. One DeskDialogs object holds the dialog in front, and the editor and the
 * results sheet take each other's place in it.
 */
#include "board/surveys/views/SurveysCard.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/surveys/SurveysCardModel.h"
#include "board/surveys/views/SurveyEditorSheet.h"
#include "board/surveys/views/SurveyResultsSheet.h"
#include "book/views/BoardCardParts.h"
#include "book/views/CompanyPageParts.h"
#include "routes/Routes.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/PmTextArea.h"
#include "ui/RowMenu.h"
#include "ui/TextChip.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextDocumentFragment>

using standin::Reply;

namespace {

// Searches the whole tree under `root`, and an empty name matches widgets of every name. Asking
// isVisibleTo() the window, not isVisible(), gives the same answer before the window itself is
// shown. Comparing the windows leaves out children that are windows of their own, such as popups.
template<class T>
QList<T*> visible(const QWidget* root, const QString& name = {})
{
    QList<T*> out;
    // A dialog accessor that found another kind of dialog gives null. An empty list then makes the
    // comparison fail with a readable message where a dereference would crash.
    if (!root)
        return out;
    for (T* widget : root->findChildren<T*>(name))
        if (widget->isVisibleTo(root->window()) && widget->window() == root->window())
            out.append(widget);
    return out;
}

// The texts the user reads under `root` (KitText lines), in creation order.
QStringList textsOf(const QWidget* root, const QString& name = {})
{
    QStringList out;
    for (const KitText* text : visible<KitText>(root, name))
        out.append(text->text());
    return out;
}

// What a row of the card shows, top to bottom as drawn: "title / subtitle / answered / chip".
QStringList rowsAsDrawn(const QWidget* card)
{
    // findChildren() gives rows in child order, not by their place on screen. A row added by a
    // reload is made last but may be drawn first, so the rows are sorted by their y within the
    // card.
    QList<QWidget*> rows = visible<QWidget>(card, "SurveyRow");
    std::sort(rows.begin(), rows.end(),
              [card](QWidget* a, QWidget* b) { return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y(); });
    QStringList out;
    // Every row must hold all four named children, since the results of findChild() are used
    // without a null check.
    for (const QWidget* row : rows)
        out << row->findChild<KitText*>("SurveyTitle")->text() + " / "
                + row->findChild<KitText*>("SurveySubtitle")->text() + " / "
                + row->findChild<KitText*>("SurveyAnswered")->text() + " / "
                + row->findChild<TextChip*>("SurveyChip")->text();
    return out;
}

// Titles come in child order, so a comparison with a list checks the order of the buttons as well
// as which ones are shown.
QStringList buttonTitles(const QWidget* root, const QString& name = {})
{
    QStringList out;
    for (const PmButton* button : visible<PmButton>(root, name))
        out.append(button->title());
    return out;
}

// Matches the whole title and returns the first visible hit, or null when there is none. A button
// keeps its identity when its title changes, so look it up by the title it has at that moment.
PmButton* button(const QWidget* root, const QString& title)
{
    for (PmButton* each : visible<PmButton>(root))
        if (each->title() == title)
            return each;
    return nullptr;
}

// Makes a survey with one rating question, as the service would send it. The fixed creation time
// is what the rows show as "5 Feb 2026".
QJsonObject surveyJson(const QString& id, const QString& title, const QString& status, const QJsonValue& responses,
                       bool anonymous = false, const QJsonValue& results = QJsonValue())
{
    QJsonObject survey{{"id", id}, {"title", title}, {"status", status}, {"anonymous", anonymous},
                       {"created_at", "2026-02-05T10:00:00Z"},
                       {"questions", QJsonArray{QJsonObject{{"id", "q1"}, {"text", "How?"}, {"type", "rating"}}}}};
    // A `results` object wins over `responses`, so callers that give one pass {} for the count. {}
    // is a null QJsonValue: without a results object it makes the survey's results null, while 0
    // makes a results object that counts no answers.
    if (results.isObject())
        survey.insert("results", results);
    else if (responses.isNull())
        survey.insert("results", QJsonValue::Null); // the service sends none
    else
        survey.insert("results", QJsonObject{{"responses", responses}, {"respondents", QJsonArray()},
                                             {"questions", QJsonArray()}});
    return survey;
}

// The app's services against the stand-in, signed in; a window with the surveys card of company co-1 and the
// window's dialogs shown over it.
struct SurveysRig {
    // Members are destroyed in reverse order: the window goes first and takes its child widgets
    // with it, while the dialogs and services they were given still exist. Keep `window` below the
    // other two.
    ServicesRig rig;
    DeskDialogs dialogs;
    QWidget window;
    // Null until open() runs, and owned by the window. Tests that show only a results sheet never
    // set it.
    SurveysCard* card = nullptr;
    // How often the sheet made by openResults() has called its closing callback.
    int closes = 0;

    // The routes are on the server before the services are made and signed in, so each test starts
    // with a signed-in user and no card.
    SurveysRig()
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        window.resize(1380, 860);
        new DeskDialogLayer(&window, dialogs);
    }

    // The surveys are stored before the card is made because the card starts loading by itself. A
    // scripted failure for that first load must likewise be set before this call.
    void open(const QJsonArray& surveys = {})
    {
        standin::setBoardSurveys(rig.server, "co-1", surveys);
        card = new SurveysCard(rig.services->pelmar(), dialogs, "co-1", rig.services->clock(), &window);
        card->setGeometry(900, 20, 360, 600);
        window.show();
    }

    // Tells that loading has ended, not that it went well: after a refused first load surveys()
    // holds a value too. The templates are waited for as well, because tests index into them
    // straight away.
    bool loaded() const
    {
        return card->model().surveys().has_value() && !card->model().templates().isEmpty();
    }

    // These three look at the dialog in front only. The casts give null when another kind is
    // there, so results() is null while an editor or a delete question covers the sheet, and a
    // test that needs the sheet then keeps its own pointer.
    QWidget* dialog() const { return dialogs.content(); }
    SurveyEditorSheet* editor() const { return qobject_cast<SurveyEditorSheet*>(dialogs.content()); }
    SurveyResultsSheet* results() const { return qobject_cast<SurveyResultsSheet*>(dialogs.content()); }

    // The survey's results sheet on its own, as the card opens it, counting its closings.
    SurveyResultsSheet* openResults(const QString& id)
    {
        // The sheet is the front dialog as soon as open() returns, but its survey arrives later,
        // so callers wait for survey(). The callback captures `this`, so the rig must outlive the
        // sheet.
        dialogs.open(new SurveyResultsSheet(rig.services->pelmar(), dialogs, id, [this] { ++closes; }, {}));
        return results();
    }

    QJsonObject lastBody(const QByteArray& method, const QString& path) const
    {
        // Needs at least one matching request, since constLast() on an empty list is not allowed.
        // Wait for the effect of the request before asking for its body.
        return rig.server.requests(method, path).constLast().json().toObject();
    }
};

// Replaces the whole text. insert() emits textEdited as well as textChanged, while setText() would
// emit only the latter. Neither emits editingFinished, so a test that needs that signal emits it
// itself.
void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->del();
    edit->insert(text); // an edit, as typing is
}

} // namespace

// The board tab's surveys card, its editor and the results, against the stand-in.
class SurveysCardTest : public QObject {
    Q_OBJECT
private slots:
    void emptyCompanyOffersTheTemplates()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        // Only the first two texts are compared: the heading and the empty state.
        QTRY_COMPARE(textsOf(r.card, {}).mid(0, 2), (QStringList{"Surveys", "No surveys yet"}));
        QCOMPARE(buttonTitles(r.card, "SurveysStart"),
                 (QStringList{"Annual board evaluation", "Declarations of interest", "Blank survey"}));
        // The first template is the suggested start and has the primary look; the blank survey,
        // last in the list, is plain.
        const QList<PmButton*> starts = visible<PmButton>(r.card, "SurveysStart");
        QCOMPARE(starts.at(0)->look(), PmButton::Look::Primary);
        QCOMPARE(starts.at(2)->look(), PmButton::Look::Plain);
        // With no surveys the start buttons stand in the card itself and there is no menu. With
        // surveys it is the other way round, as the next test shows.
        QVERIFY(visible<RowMenu>(r.card).isEmpty());
    }

    void rowsInTheServicesOrder()
    {
        SurveysRig r;
        // The second survey holds two edge cases: a status the card has no chip for, and no
        // results at all. They show as "Draft" and "0 answered".
        r.open({surveyJson("sv-a", "Evaluation", "open", 3, true), surveyJson("sv-b", "Declarations", "archived", QJsonValue::Null)});
        QTRY_VERIFY(r.loaded());
        QTRY_COMPARE(textsOf(r.card, "SurveyTitle"), (QStringList{"Evaluation", "Declarations"}));
        QCOMPARE(textsOf(r.card, "SurveySubtitle"), (QStringList{"5 Feb 2026 \u00B7 anonymous", "5 Feb 2026"}));
        QCOMPARE(textsOf(r.card, "SurveyAnswered"), (QStringList{"3 answered", "0 answered"}));
        const QList<TextChip*> chips = visible<TextChip>(r.card, "SurveyChip");
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.at(0)->text(), QStringLiteral("Open"));
        QCOMPARE(chips.at(0)->look().fill, QColor(Palette::status::goodFill));
        QCOMPARE(chips.at(1)->text(), QStringLiteral("Draft"));
        QCOMPARE(chips.at(1)->look().fill, QColor(Palette::fillSoft));
        QVERIFY(textsOf(r.card).indexOf("No surveys yet") < 0);
        // Two rows but one menu: it belongs to the card, not to each row.
        QCOMPARE(visible<RowMenu>(r.card, "SurveysMenu").size(), 1);
    }

    // A reload once made every row again, so the one the keyboard was on lost the focus. Rows are kept by survey: a
    // changed survey shows its new words in its row, a new one gets one new row, a gone one's row goes.
    void aReloadKeepsEachSurveysRow()
    {
        SurveysRig r;
        r.open({surveyJson("sv-a", "Evaluation", "draft", 0), surveyJson("sv-b", "Declarations", "open", 1)});
        QTRY_VERIFY(r.loaded());
        QTRY_COMPARE(rowsAsDrawn(r.card),
                     (QStringList{"Evaluation / 5 Feb 2026 / 0 answered / Draft",
                                  "Declarations / 5 Feb 2026 / 1 answered / Open"}));
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // focus checks below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        // QPointer turns null when its widget is deleted, so the later comparisons cannot match a
        // new row that happens to get the old address.
        const QPointer<QWidget> first = r.card->row("sv-a");
        const QPointer<QWidget> second = r.card->row("sv-b");
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first.data());

        // Covers three cases in one reload: sv-c is new and comes first, sv-a is unchanged, and
        // sv-b changes its title, status, count and anonymity.
        standin::setBoardSurveys(r.rig.server, "co-1",
                                 {surveyJson("sv-c", "Skills matrix", "draft", 0),
                                  surveyJson("sv-a", "Evaluation", "draft", 0),
                                  surveyJson("sv-b", "Declarations 2026", "closed", 4, true)});
        // The task is not awaited here. QTRY_COMPARE runs the event loop until the reply has
        // reached the rows.
        QCoro::Task<> reload = r.card->model().reload();
        QTRY_COMPARE(rowsAsDrawn(r.card),
                     (QStringList{"Skills matrix / 5 Feb 2026 / 0 answered / Draft",
                                  "Evaluation / 5 Feb 2026 / 0 answered / Draft",
                                  "Declarations 2026 / 5 Feb 2026 \u00B7 anonymous / 4 answered / Closed"}));
        QCOMPARE(r.card->row("sv-a"), first.data());
        QCOMPARE(r.card->row("sv-b"), second.data());
        // Counts with findChildren(), not visible(), so a discarded row that was only hidden would
        // be found too.
        QCOMPARE(r.card->findChildren<QWidget*>("SurveyRow").size(), 3);
        QCOMPARE(QApplication::focusWidget(), first.data());

        // Now sv-c goes and sv-a changes while it has the focus, so the focused row must take new
        // words without being made again.
        standin::setBoardSurveys(
            r.rig.server, "co-1",
            {surveyJson("sv-a", "Evaluation", "open", 2), surveyJson("sv-b", "Declarations 2026", "closed", 4, true)});
        QCoro::Task<> again = r.card->model().reload();
        QTRY_COMPARE(rowsAsDrawn(r.card),
                     (QStringList{"Evaluation / 5 Feb 2026 / 2 answered / Open",
                                  "Declarations 2026 / 5 Feb 2026 \u00B7 anonymous / 4 answered / Closed"}));
        // Waited for, because a removed row may stay in the tree for a moment after it is no
        // longer drawn.
        QTRY_COMPARE(r.card->findChildren<QWidget*>("SurveyRow").size(), 2);
        QCOMPARE(QApplication::focusWidget(), first.data());
        // A kept row opens the survey it shows now.
        QTest::keyClick(first, Qt::Key_Space);
        QTRY_VERIFY(r.results() && r.results()->survey());
        QCOMPARE(r.results()->survey()->id, QStringLiteral("sv-a"));
    }

    // The first failure shows with the empty state; a later success clears it; a failed reload keeps the rows.
    void loadFailures()
    {
        SurveysRig r;
        // A scripted reply answers one request only. The reload further down therefore reaches the
        // normal route and finds the stored survey.
        r.rig.server.script("GET", "/pelmar/companies/co-1/board-surveys", Reply::detail(500, "Surveys are resting"));
        r.open({surveyJson("sv-a", "Evaluation", "open", 1)});
        // Passes although the list was refused: a failed first load leaves an empty list, not a
        // missing one, which is why the empty state shows beside the error.
        QTRY_VERIFY(r.loaded());
        QTRY_COMPARE(textsOf(r.card, "SurveysError"), QStringList{"Surveys are resting"});
        QVERIFY(textsOf(r.card).contains("No surveys yet"));

        QCoro::Task<> reload = r.card->model().reload();
        QTRY_COMPARE(textsOf(r.card, "SurveyTitle"), QStringList{"Evaluation"});
        QVERIFY(textsOf(r.card, "SurveysError").isEmpty());

        r.rig.server.script("GET", "/pelmar/companies/co-1/board-surveys", Reply::detail(503, "Try later"));
        QCoro::Task<> again = r.card->model().reload();
        QTRY_COMPARE(textsOf(r.card, "SurveysError"), QStringList{"Try later"});
        // The rows from the last good load stay under the error, unlike after the first failure,
        // when there were none to keep.
        QCOMPARE(textsOf(r.card, "SurveyTitle"), QStringList{"Evaluation"});
    }

    // A new survey from a template: saved, the list loaded again, then its results in the editor's place.
    void saveReloadsThenShowsResults()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        // Taken before the save, so that `lists + 1` below proves exactly one reload, however many
        // requests the opening of the card took.
        const int lists = r.rig.server.count("GET", "/pelmar/companies/co-1/board-surveys");
        QTest::mouseClick(visible<PmButton>(r.card, "SurveysStart").at(0), Qt::LeftButton);
        SurveyEditorSheet* editor = r.editor();
        QVERIFY(editor);
        QVERIFY(textsOf(editor).contains("New survey"));
        QCOMPARE(editor->titleInput()->text(), QStringLiteral("Annual board evaluation"));
        // The spaces around the title, and the spaces and line break around the intro, must be
        // gone from the request body checked below.
        type(editor->titleInput()->lineEdit(), "  Board review 2026  ");
        editor->introInput()->editor()->setPlainText("  Dear board\n");
        // Changing the type to "choice" fills in two default options. Question 0 is left alone,
        // and its JSON must have no "options" key at all.
        editor->setQuestionType(2, "choice");
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);

        // The results sheet comes last in the chain of save, reload and show. Once it has its
        // survey the requests are complete, so they can be counted without waiting.
        QTRY_VERIFY(r.results() && r.results()->survey());
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/board-surveys"), 1);
        QCOMPARE(r.rig.server.count("GET", "/pelmar/companies/co-1/board-surveys"), lists + 1);
        const QJsonObject body = r.lastBody("POST", "/pelmar/companies/co-1/board-surveys");
        QCOMPARE(body.value("title").toString(), QStringLiteral("Board review 2026"));
        QCOMPARE(body.value("intro").toString(), QStringLiteral("Dear board"));
        // The test never sets this, so the value comes from the template.
        QCOMPARE(body.value("anonymous").toBool(), true);
        const QJsonArray questions = body.value("questions").toArray();
        QCOMPARE(questions.size(), 4);
        QVERIFY(!questions.at(0).toObject().contains("options"));
        QCOMPARE(questions.at(2).toObject().value("options").toArray(), (QJsonArray{"Option 1", "Option 2"}));

        // What the user sees: the new survey's results, and the card's new row.
        SurveyResultsSheet* shown = r.results();
        QVERIFY(textsOf(shown).contains("Board review 2026"));
        QVERIFY(textsOf(shown).contains("0 answered \u00B7 anonymous"));
        QCOMPARE(textsOf(shown, "SurveyHint"), QStringList{"Open it and directors answer from the portal."});
        // One "no answers" line for each of the template's four questions.
        QCOMPARE(textsOf(shown, "SurveyNoAnswers").size(), 4);
        QCOMPARE(buttonTitles(shown), (QStringList{"Delete", "Edit", "Open to the board"}));
        QCOMPARE(textsOf(r.card, "SurveyTitle"), QStringList{"Board review 2026"});
    }

    // A save that ends after the user moved on leaves the dialog they opened since.
    void lateSaveLeavesTheDialogOpenedSince()
    {
        SurveysRig r;
        r.open({surveyJson("sv-a", "Evaluation", "open", 1)});
        QTRY_VERIFY(r.loaded());
        r.card->startSurvey(r.card->model().templates().at(0));
        // The click starts the save but does not wait for it. No event loop runs until the QTRY
        // below, so the reply is handled only after the other sheet is open.
        QTest::mouseClick(r.editor()->primaryButton(), Qt::LeftButton);
        // Before the reply can arrive: the user closes the editor and opens another survey's results.
        QTest::mouseClick(r.editor()->cancelButton(), Qt::LeftButton);
        r.card->openResults("sv-a");
        // If the late save closed or replaced this sheet, the pointer would turn null or differ
        // from results().
        const QPointer<SurveyResultsSheet> other = r.results();
        QVERIFY(other);
        // Closing the editor does not cancel the save: the new survey joins sv-a in the list.
        QTRY_COMPARE(textsOf(r.card, "SurveyTitle").size(), 2); // saved, and the list loaded again
        QCOMPARE(r.results(), other.data());
        QTRY_VERIFY(other->survey());
        QCOMPARE(other->survey()->id, QStringLiteral("sv-a"));
    }

    void editorQuestions()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        r.card->startSurvey(r.card->model().templates().at(2)); // blank
        SurveyEditorSheet* editor = r.editor();
        // The blank template has neither a title nor a question. Saving needs a title and at least
        // one question with text, and the steps below add them one at a time.
        QVERIFY(!editor->primaryButton()->isEnabled());
        type(editor->titleInput()->lineEdit(), "Quick poll");
        QTest::mouseClick(visible<PmButton>(editor, "SurveyAddQuestion").at(0), Qt::LeftButton);
        QVERIFY(!editor->primaryButton()->isEnabled()); // a blank question
        type(visible<PmInput>(editor, "SurveyQuestionText").at(0)->lineEdit(), "Which day?");
        QVERIFY(editor->primaryButton()->isEnabled());

        // The type menu, as the user picks in it: "Choice" brings the options field with the two defaults.
        FormMenu* menu = visible<FormMenu>(editor, "SurveyQuestionType").at(0);
        QCOMPARE(menu->currentText(), QStringLiteral("1\u20135"));
        // Emits the signal a pick in the menu would give, without opening a popup. The number is
        // the entry's index: 2 is "Choice", and 3, used further down, is a type without options.
        emit menu->activated(2);
        QTRY_COMPARE(visible<PmInput>(editor, "SurveyQuestionOptions").size(), 1);
        PmInput* options = visible<PmInput>(editor, "SurveyQuestionOptions").at(0);
        QCOMPARE(options->text(), QStringLiteral("Option 1, Option 2"));
        // Split at the commas this gives "A", " ", "B ", "" and " C". Trimming them and dropping
        // the empty ones leaves A, B and C.
        type(options->lineEdit(), "A, ,B ,, C");
        // type() does not leave the field, so the signal that leaving it would give is sent by
        // hand.
        emit options->lineEdit()->editingFinished();
        QCOMPARE(options->text(), QStringLiteral("A, B, C"));
        QCOMPARE(editor->draft().questions.at(0).options, std::optional<QList<QString>>(QList<QString>{"A", "B", "C"}));
        // Leaving "Choice" hides the field; the question text stays as typed.
        emit visible<FormMenu>(editor, "SurveyQuestionType").at(0)->activated(3);
        QTRY_VERIFY(visible<PmInput>(editor, "SurveyQuestionOptions").isEmpty());
        QCOMPARE(visible<PmInput>(editor, "SurveyQuestionText").at(0)->text(), QStringLiteral("Which day?"));

        QTest::mouseClick(visible<PlainPress>(editor, "SurveyRemoveQuestion").at(0), Qt::LeftButton);
        QTRY_VERIFY(visible<PmInput>(editor, "SurveyQuestionText").isEmpty());
        // The title is still there, but without a question there is nothing to save.
        QVERIFY(!editor->primaryButton()->isEnabled());
    }

    // A question's rows are kept: changing its type from the keyboard leaves the focus on its menu, and removing the
    // first question from the keyboard leaves the other questions' controls as they were, numbered again.
    void keyboardKeepsTheControlItIsOn()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        r.card->startSurvey(r.card->model().templates().at(0));
        SurveyEditorSheet* editor = r.editor();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        // The test uses the menu of question 1 and the text of question 2, so the template must
        // have at least three questions.
        QVERIFY(editor->draft().questions.size() >= 3);
        const QPointer<FormMenu> menu = visible<FormMenu>(editor, "SurveyQuestionType").at(1);
        const QPointer<PmInput> third = visible<PmInput>(editor, "SurveyQuestionText").at(2);
        const QString before = editor->draft().questions.at(1).type;
        menu->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), menu.data());
        // Picks a type that differs from the current one, whatever the template holds, because
        // choosing the same type again would prove nothing.
        menu->choose(before == QLatin1String("choice") ? QStringLiteral("text") : QStringLiteral("choice"));
        QVERIFY(editor->draft().questions.at(1).type != before);
        QVERIFY(menu);
        QCOMPARE(visible<FormMenu>(editor, "SurveyQuestionType").at(1), menu.data());
        QCOMPARE(QApplication::focusWidget(), menu.data());

        // Removing question 0 moves the others up by one: the menu watched at index 1 must now be
        // found at 0, and the third question's text at 1. The same objects must be there, not
        // equal copies.
        PlainPress* remove = visible<PlainPress>(editor, "SurveyRemoveQuestion").at(0);
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Space);
        QTRY_COMPARE(visible<FormMenu>(editor, "SurveyQuestionType").at(0), menu.data());
        QVERIFY(third);
        QCOMPARE(visible<PmInput>(editor, "SurveyQuestionText").at(1), third.data());
        third->setFocus(Qt::TabFocusReason);
        // Adding a question puts it after the others, so the third question's text stays at index
        // 1.
        QTest::mouseClick(visible<PmButton>(editor, "SurveyAddQuestion").at(0), Qt::LeftButton);
        QVERIFY(third);
        QCOMPARE(visible<PmInput>(editor, "SurveyQuestionText").at(1), third.data());
    }

    // Tab goes down a question as it reads: its text, then its type under it.
    void tabGoesDownAQuestion()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        r.card->startSurvey(r.card->model().templates().at(0));
        SurveyEditorSheet* editor = r.editor();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        const QList<PmInput*> texts = visible<PmInput>(editor, "SurveyQuestionText");
        const QList<FormMenu*> types = visible<FormMenu>(editor, "SurveyQuestionType");
        QVERIFY(texts.size() >= 2 && types.size() == texts.size());
        // Two questions are tried, so the order is checked past the first block as well. The focus
        // goes to the inner line edit, because that is the widget that receives the Tab key.
        for (int i = 0; i < 2; ++i) {
            texts.at(i)->lineEdit()->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), texts.at(i)->lineEdit());
            QTest::keyClick(texts.at(i)->lineEdit(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), types.at(i));
        }
    }

    // A blank question beside a typed one was sent to the board as an empty line: now it is refused at the question,
    // with words, nothing sent and nothing typed lost; typing in it takes the mark away.
    void aBlankQuestionIsRefusedAtTheQuestion()
    {
        SurveysRig r;
        r.open();
        QTRY_VERIFY(r.loaded());
        r.card->startSurvey(r.card->model().templates().at(2)); // blank
        SurveyEditorSheet* editor = r.editor();
        type(editor->titleInput()->lineEdit(), "Quick poll");
        QTest::mouseClick(visible<PmButton>(editor, "SurveyAddQuestion").at(0), Qt::LeftButton);
        QTest::mouseClick(visible<PmButton>(editor, "SurveyAddQuestion").at(0), Qt::LeftButton);
        QTRY_COMPARE(visible<PmInput>(editor, "SurveyQuestionText").size(), 2);
        type(visible<PmInput>(editor, "SurveyQuestionText").at(0)->lineEdit(), "Which day?");
        // Only spaces counts as blank. The typed question beside it is enough to enable the save
        // button, so the refusal has to come from the click.
        type(visible<PmInput>(editor, "SurveyQuestionText").at(1)->lineEdit(), "   ");
        // Forgets the requests made while loading, so the count below covers only what the click
        // sends.
        r.rig.server.clearRequests();
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        QCOMPARE(editor->errorText(), QStringLiteral("Type each question, or remove the ones left blank."));
        // A check for zero requests would pass at once under a QTRY macro, so any traffic is given
        // time to finish before the count.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.rig.server.requests().size(), 0);
        QCOMPARE(r.editor(), editor);
        PmInput* blank = visible<PmInput>(editor, "SurveyQuestionText").at(1);
        QVERIFY(blank->isInvalid());
        QVERIFY(!visible<PmInput>(editor, "SurveyQuestionText").at(0)->isInvalid());
        QCOMPARE(visible<PmInput>(editor, "SurveyQuestionText").at(0)->text(), QStringLiteral("Which day?"));
        type(blank->lineEdit(), "Which room?");
        QVERIFY(!blank->isInvalid());
    }

    // A refused save keeps the sheet as typed; the next one saves once and closes it.
    void failedSaveKeepsWhatWasTyped()
    {
        SurveysRig r;
        r.open({surveyJson("sv-d", "Draft one", "draft", 0)});
        QTRY_VERIFY(r.loaded());
        r.card->openResults("sv-d");
        QTRY_VERIFY(r.results() && r.results()->survey());
        QTest::mouseClick(button(r.results(), "Edit"), Qt::LeftButton);
        SurveyEditorSheet* editor = r.editor();
        QVERIFY(editor);
        QVERIFY(textsOf(editor).contains("Edit survey"));
        type(editor->titleInput()->lineEdit(), "Draft two");
        // Refuses one PATCH only. The second click goes to the normal route, which makes two
        // requests in all.
        r.rig.server.script("PATCH", "/pelmar/board-surveys/sv-d", Reply::detail(409, "Someone answered it"));
        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(editor->errorText(), QStringLiteral("Someone answered it"));
        // The same sheet must still be open, not a new one filled with the same text.
        QCOMPARE(r.editor(), editor);
        QCOMPARE(editor->titleInput()->text(), QStringLiteral("Draft two"));
        QVERIFY(editor->primaryButton()->isEnabled());

        QTest::mouseClick(editor->primaryButton(), Qt::LeftButton);
        // As after a new survey, a saved edit is followed by the results sheet, here with the new
        // title.
        QTRY_VERIFY(r.results() && r.results()->survey());
        QCOMPARE(r.results()->survey()->title, QStringLiteral("Draft two"));
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/board-surveys/sv-d"), 2);
    }

    // Each row gives a survey and what its sheet must show; an empty list means that no such label
    // is visible. The hint appears only while nobody has answered, and its words depend only on
    // whether the survey is open. "Edit" is offered only for a draft without answers.
    void resultsFooter_data()
    {
        QTest::addColumn<QJsonObject>("survey");
        QTest::addColumn<QStringList>("hint");
        QTest::addColumn<QStringList>("respondents");
        QTest::addColumn<QStringList>("buttons");
        // Two named answers but no question blocks, since only the footer and the lines about
        // answers matter here.
        const QJsonObject answered{{"responses", 2}, {"respondents", QJsonArray{"Ada Obi", "Ben Eze"}},
                                   {"questions", QJsonArray()}};
        // {} gives null results, which must count as no answers.
        QTest::newRow("draft without results")
            << surveyJson("sv-x", "S", "draft", {}) << QStringList{"Open it and directors answer from the portal."}
            << QStringList{} << QStringList{"Delete", "Edit", "Open to the board"};
        QTest::newRow("open, no answers")
            << surveyJson("sv-x", "S", "open", 0) << QStringList{"Open \u2014 directors see it on their portal home."}
            << QStringList{} << QStringList{"Delete", "Close survey"};
        QTest::newRow("closed with answers")
            << surveyJson("sv-x", "S", "closed", {}, false, answered) << QStringList{}
            << QStringList{"Answered by Ada Obi, Ben Eze"} << QStringList{"Delete", "Reopen"};
        // A closed survey that nobody answered gets the same hint as a draft.
        QTest::newRow("closed, no answers")
            << surveyJson("sv-x", "S", "closed", 0) << QStringList{"Open it and directors answer from the portal."}
            << QStringList{} << QStringList{"Delete", "Reopen"};
        // Answers take "Edit" away even though the status is draft.
        QTest::newRow("draft with answers")
            << surveyJson("sv-x", "S", "draft", {}, false, answered) << QStringList{}
            << QStringList{"Answered by Ada Obi, Ben Eze"} << QStringList{"Delete", "Open to the board"};
    }
    // Runs once for each data row with a rig of its own. No card is made: the sheet loads its
    // survey from the server by id.
    void resultsFooter()
    {
        QFETCH(QJsonObject, survey);
        QFETCH(QStringList, hint);
        QFETCH(QStringList, respondents);
        QFETCH(QStringList, buttons);
        SurveysRig r;
        standin::setBoardSurveys(r.rig.server, "co-1", QJsonArray{survey});
        r.window.show();
        SurveyResultsSheet* sheet = r.openResults("sv-x");
        QTRY_VERIFY(sheet->survey());
        QCOMPARE(textsOf(sheet, "SurveyHint"), hint);
        QCOMPARE(textsOf(sheet, "SurveyRespondents"), respondents);
        QCOMPARE(buttonTitles(sheet), buttons);
    }

    void statusChangesFollowTheReply()
    {
        SurveysRig r;
        standin::setBoardSurveys(r.rig.server, "co-1", QJsonArray{surveyJson("sv-x", "S", "draft", 0)});
        r.window.show();
        SurveyResultsSheet* sheet = r.openResults("sv-x");
        QTRY_VERIFY(sheet->survey());
        QTest::mouseClick(button(sheet, "Open to the board"), Qt::LeftButton);
        QTRY_COMPARE(buttonTitles(sheet), (QStringList{"Delete", "Close survey"}));
        // The new status travels in the query string, not in a body.
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/board-surveys/sv-x/status").constLast().query().queryItemValue("status"),
                 QStringLiteral("open"));
        QCOMPARE(textsOf(sheet, "SurveyHint"), QStringList{"Open \u2014 directors see it on their portal home."});

        // After a refusal the buttons must still match the old status: the sheet changes them on a
        // good reply, not on the click.
        r.rig.server.script("POST", "/pelmar/board-surveys/sv-x/status", Reply::detail(409, "Not now"));
        QTest::mouseClick(button(sheet, "Close survey"), Qt::LeftButton);
        QTRY_COMPARE(textsOf(sheet, "SurveyResultsError"), QStringList{"Not now"});
        QCOMPARE(buttonTitles(sheet), (QStringList{"Delete", "Close survey"}));
        QCOMPARE(r.dialog(), sheet);
    }

    // A status change once made the whole sheet again, so the button the keyboard pressed went with the focus. The
    // sheet is made once for its survey: the button, now "Reopen", has the focus back, and the questions' blocks stay.
    void aStatusChangeKeepsTheSheetAndTheFocus()
    {
        SurveysRig r;
        const QJsonObject results{
            {"responses", 2},
            {"respondents", QJsonArray{"Ada"}},
            {"questions",
             QJsonArray{QJsonObject{{"id", "r1"},
                                    {"text", "Skills"},
                                    {"type", "rating"},
                                    {"count", 2},
                                    {"average", 4.0},
                                    {"spread", QJsonObject{{"4", 2}}}},
                        QJsonObject{{"id", "r2"},
                                    {"text", "Ideas"},
                                    {"type", "text"},
                                    {"count", 1},
                                    {"answers", QJsonArray{QJsonObject{{"text", "More time"}}}}}}}};
        standin::setBoardSurveys(r.rig.server, "co-1", QJsonArray{surveyJson("sv-x", "S", "open", {}, false, results)});
        r.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        SurveyResultsSheet* sheet = r.openResults("sv-x");
        QTRY_VERIFY(sheet->survey());
        // The QPointers taken from here on record the parts before the status change. Any part
        // that was made again would leave its pointer null or different.
        const QPointer<PmSheet> shown = sheet->sheet();
        const QPointer<PmButton> status = button(sheet, "Close survey");
        QVERIFY(status);
        QList<QPointer<QWidget>> blocks;
        for (QWidget* block : visible<QWidget>(sheet, "SurveyQuestionBlock"))
            blocks << block;
        QCOMPARE(blocks.size(), 2);
        status->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), status.data());
        QTest::keyClick(status, Qt::Key_Space);
        QTRY_COMPARE(buttonTitles(sheet), (QStringList{"Delete", "Reopen"}));
        QCOMPARE(sheet->sheet(), shown.data());
        // The same button object under a new title, found by the words it has now.
        QCOMPARE(button(sheet, "Reopen"), status.data());
        // Waited for, because the focus may come back a little later than the new title.
        QTRY_COMPARE(QApplication::focusWidget(), status.data());
        QVERIFY(status->showsFocus());
        for (const QPointer<QWidget>& block : std::as_const(blocks))
            QVERIFY(block);
        QCOMPARE(textsOf(sheet, "SurveyQuestionTitle"), (QStringList{"1. Skills", "2. Ideas"}));
        // The line is built from the names sent, so one name shows even though two people
        // answered.
        QCOMPARE(textsOf(sheet, "SurveyRespondents"), QStringList{"Answered by Ada"});
    }

    // Deleting asks first, naming the survey; declining sends nothing; a delete closes the sheet, which reports once.
    void deleteAsksNamingTheSurvey()
    {
        SurveysRig r;
        standin::setBoardSurveys(r.rig.server, "co-1", QJsonArray{surveyJson("sv-x", "Evaluation 2026", "open", 0)});
        r.window.show();
        SurveyResultsSheet* sheet = r.openResults("sv-x");
        QTRY_VERIFY(sheet->survey());
        QTest::mouseClick(button(sheet, "Delete"), Qt::LeftButton);
        // The question is now the front dialog and the results sheet waits beneath it. `sheet`
        // therefore stays valid, while results() would give null.
        auto* question = qobject_cast<ConfirmDialog*>(r.dialog());
        QVERIFY(question);
        QVERIFY(textsOf(question).contains("Delete this survey and its answers?"));
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(r.dialog(), sheet);
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/board-surveys/sv-x"), 0);
        QCOMPARE(r.closes, 0);

        QTest::mouseClick(button(sheet, "Delete"), Qt::LeftButton);
        // The second click makes a new question. The pointer to the declined one must not be used
        // again.
        question = qobject_cast<ConfirmDialog*>(r.dialog());
        QVERIFY(question);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        // The closing callback marks the end of the delete, so the checks after it need no
        // waiting. `sheet` is not to be used from here on.
        QTRY_COMPARE(r.closes, 1);
        QVERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/board-surveys/sv-x"), 1);
        QVERIFY(standin::boardSurveys(r.rig.server, "co-1").isEmpty());
    }

    void questionBlocks()
    {
        SurveysRig r;
        // The four questions cover a rating with answers, a rating with none and no "spread", a
        // yes/no question, and a free text whose answers are a number and a text with markup.
        const QJsonObject results{
            {"responses", 4},
            {"respondents", QJsonArray{"Ada"}},
            {"questions",
             QJsonArray{QJsonObject{{"id", "r1"}, {"text", "Skills"}, {"type", "rating"}, {"count", 4}, {"average", 4.5},
                                    {"spread", QJsonObject{{"4", 2}, {"5", 2}}}},
                        QJsonObject{{"id", "r2"}, {"text", "Unanswered"}, {"type", "rating"}, {"count", 0}, {"average", 0}},
                        QJsonObject{{"id", "r3"}, {"text", "More often?"}, {"type", "yesno"}, {"count", 7},
                                    {"counts", QJsonObject{{"Yes", 5}, {"No", 2}}},
                                    {"answers", QJsonArray{QJsonObject{{"text", true}},
                                                           QJsonObject{{"name", "Ada"}, {"text", false}}}}},
                        QJsonObject{{"id", "r4"}, {"text", "Ideas"}, {"type", "text"}, {"count", 2},
                                    {"answers", QJsonArray{QJsonObject{{"text", 2.5}},
                                                           QJsonObject{{"name", "<b>Ben</b>"}, {"text", "More <i>time</i>"}}}}}}}};
        standin::setBoardSurveys(r.rig.server, "co-1", QJsonArray{surveyJson("sv-x", "S", "closed", {}, true, results)});
        r.window.show();
        SurveyResultsSheet* sheet = r.openResults("sv-x");
        QTRY_VERIFY(sheet->survey());
        QVERIFY(textsOf(sheet).contains("4 answered \u00B7 anonymous"));
        QCOMPARE(textsOf(sheet, "SurveyQuestionTitle"),
                 (QStringList{"1. Skills", "2. Unanswered", "3. More often?", "4. Ideas"}));
        const QList<SurveyRatingChart*> charts = visible<SurveyRatingChart>(sheet, "SurveyRatingChart");
        QCOMPARE(charts.size(), 2);
        QCOMPARE(charts.at(0)->averageText(), QStringLiteral("4.5"));
        // One bar for each score from 1 to 5. Scores 1 to 3 have no answers and keep the lowest
        // height, 4; scores 4 and 5 share the highest count, 2, and reach 22.
        QCOMPARE(charts.at(0)->barHeights(), (QList<qreal>{4, 4, 4, 22, 22}));
        // With no answers every bar stays at the lowest height, so a highest count of zero must
        // not be divided by.
        QCOMPARE(charts.at(1)->barHeights(), (QList<qreal>{4, 4, 4, 4, 4}));
        QCOMPARE(textsOf(sheet, "SurveyNoAnswers").size(), 1);
        // QJsonObject keeps its keys sorted, so "No" comes before "Yes" although the data names
        // "Yes" first.
        QCOMPARE(textsOf(sheet, "SurveyCounts"), QStringList{"No: 2 \u00B7 Yes: 5"});
        QStringList answers;
        // The labels hold rich text, so each is turned back into the plain text the user reads.
        // Escaped tags come back as typed, while tags taken as markup would vanish and leave "Ben:
        // More time".
        for (const QLabel* label : visible<QLabel>(sheet, "SurveyAnswer"))
            answers.append(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        // Names and answers as the service sent them, never as markup.
        QCOMPARE(answers, (QStringList{"Ada: No", "2.5", "<b>Ben</b>: More <i>time</i>"}));
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output is included by hand after it.
// Without that include the class would have no meta-object and the program would not link.
BOARDLYN_TEST(SurveysCardTest)
#include "SurveysCardTest.moc"
