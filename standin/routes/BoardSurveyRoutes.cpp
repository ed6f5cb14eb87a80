// Board surveys: the templates, a company's list, create, read with results, edit, status changes and delete.
// Stateful over setBoardSurveys(); a new survey starts as a draft without answers. Signed-in callers only.
#include "Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace standin {
namespace {
// The object under this key has two parts: all, one flat list with the surveys of every company,
// and next, the counter for new ids. A survey names its company in company_id, which is dropped
// when it is sent.
const QString kSurveysKey = QStringLiteral("pelmar.board-surveys");

// Returns a copy of the list across companies. Callers filter by company_id or look for an id, and
// pass the whole list back to storeSurveys() to change something.
QJsonArray allSurveys(StandIn& server)
{
    return server.data().value(kSurveysKey).toObject().value(QStringLiteral("all")).toArray();
}

void storeSurveys(StandIn& server, const QJsonArray& surveys)
{
    // The state is read first so that the counter next to the list survives. Writing an object
    // with the list alone would start the numbers at 1 again and hand out ids already in use.
    QJsonObject state = server.data().value(kSurveysKey).toObject();
    state.insert(QStringLiteral("all"), surveys);
    server.data().insert(kSurveysKey, state);
}

// Stores the raised counter at once, unlike a change to a copied list. The counter is shared by
// the companies, which keeps new ids apart between them. That matters because the path of a single
// survey holds no company.
int nextSurveyNumber(StandIn& server)
{
    QJsonObject state = server.data().value(kSurveysKey).toObject();
    const int next = state.value(QStringLiteral("next")).toInt(1);
    state.insert(QStringLiteral("next"), next + 1);
    server.data().insert(kSurveysKey, state);
    return next;
}

// The survey's id: the path's third segment, decoded ("pelmar", "board-surveys", id, ...).
QString surveyIdOf(const Request& request)
{
    return QUrl::fromPercentEncoding(request.pathSegments().value(2));
}

// Searches the surveys of all companies and returns the first match, or -1, which callers answer
// with 404. The index fits only the list that was passed in.
qsizetype surveyIndex(const QJsonArray& surveys, const QString& id)
{
    for (qsizetype i = 0; i < surveys.size(); ++i)
        if (surveys.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

// Totals as the service reports them: the stored ones, else none yet for each question.
QJsonObject surveyResultsOf(const QJsonObject& survey)
{
    // Stored totals are passed on as they are and are not checked against the questions.
    if (survey.value(QStringLiteral("results")).isObject())
        return survey.value(QStringLiteral("results")).toObject();
    QJsonArray questions;
    // Questions without answers still appear, each with a count of 0, so a reader can show them
    // before the first response comes in.
    for (const QJsonValue& value : survey.value(QStringLiteral("questions")).toArray()) {
        const QJsonObject question = value.toObject();
        questions.append(QJsonObject{{"id", question.value("id")}, {"text", question.value("text")},
                                     {"type", question.value("type")}, {"count", 0}});
    }
    return QJsonObject{{"responses", 0}, {"respondents", QJsonArray()}, {"questions", questions}};
}

// The survey as sent: without the company it belongs to, with its answer count.
QJsonObject surveyAsSent(QJsonObject survey, bool withResults)
{
    // The survey came in by value, so dropping fields here does not touch the stored one.
    survey.remove(QStringLiteral("company_id"));
    // Results have three states. A stored null means no totals at all, and the survey goes out
    // without responses or results. A missing key means nobody has answered, and gives zeros. An
    // object is reported as stored.
    if (survey.contains(QStringLiteral("results")) && survey.value(QStringLiteral("results")).isNull()) {
        survey.remove(QStringLiteral("results")); // stored as none: the service sends neither
        return survey;
    }
    const QJsonObject results = surveyResultsOf(survey);
    // The number is sent in both forms, while the full totals go out only when asked for. In the
    // demo sv-1 gives 3, and sv-2, which has no stored results, gives 0.
    survey.insert(QStringLiteral("responses"), results.value(QStringLiteral("responses")).toInt());
    if (withResults)
        survey.insert(QStringLiteral("results"), results);
    else
        survey.remove(QStringLiteral("results"));
    return survey;
}

// Copies the editable fields of a create or edit body; refuses one without a title or questions.
std::optional<Reply> applySurveyBody(const QJsonValue& body, QJsonObject& survey)
{
    // Both checks come before the first change, so a refused body leaves the survey as it was.
    // Fields such as id, status or company_id in the body are not taken over.
    const QJsonObject fields = body.toObject();
    const QString title = fields.value(QStringLiteral("title")).toString().trimmed();
    if (title.isEmpty())
        return Reply::detail(422, QStringLiteral("A survey needs a title."));
    // An edit has to send the questions too, even to change just the title. An empty list is
    // accepted.
    if (!fields.value(QStringLiteral("questions")).isArray())
        return Reply::detail(422, QStringLiteral("A survey needs its questions."));
    survey.insert(QStringLiteral("title"), title);
    // The body stands for the whole editable part and not for a difference: an intro that is left
    // out is removed.
    if (fields.value(QStringLiteral("intro")).isString())
        survey.insert(QStringLiteral("intro"), fields.value(QStringLiteral("intro")));
    else
        survey.remove(QStringLiteral("intro"));
    // Becomes false when the field is missing or is not a boolean, also in an edit of a survey
    // that was anonymous.
    survey.insert(QStringLiteral("anonymous"), fields.value(QStringLiteral("anonymous")).toBool());
    survey.insert(QStringLiteral("questions"), fields.value(QStringLiteral("questions")));
    survey.remove(QStringLiteral("results")); // new questions: the totals start again
    return std::nullopt;
}

// The options key appears only when there are options. The templates below pass none, so their
// questions have just id, text and type.
QJsonObject templateQuestion(const char* id, const char* text, const char* type, const QStringList& options = {})
{
    QJsonObject made{{"id", id}, {"text", text}, {"type", type}};
    if (!options.isEmpty())
        made.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
    return made;
}

// The demo seeding takes its questions from the first and second entries by position, so a new
// template belongs after them. The custom one has no questions to offer.
QJsonArray surveyTemplateList()
{
    return QJsonArray{
        QJsonObject{{"key", "evaluation"}, {"title", "Annual board evaluation"},
                    {"intro", "How did the board work this year? Your answers help us improve."},
                    {"anonymous", true},
                    {"questions", QJsonArray{templateQuestion("q1", "The board has the right mix of skills", "rating"),
                                             templateQuestion("q2", "Board papers arrive in good time", "rating"),
                                             templateQuestion("q3", "Should we meet more often?", "yesno"),
                                             templateQuestion("q4", "What should the board do differently?", "text")}}},
        QJsonObject{{"key", "declarations"}, {"title", "Declarations of interest"},
                    {"intro", "Please declare any interests for the coming year."},
                    {"anonymous", false},
                    {"questions", QJsonArray{templateQuestion("d1", "Do you hold other directorships?", "yesno"),
                                             templateQuestion("d2", "List any interests to declare", "text")}}},
        QJsonObject{{"key", "custom"}, {"title", "Custom survey"}, {"anonymous", false}, {"questions", QJsonArray()}}};
}
} // namespace

// Replaces the surveys of one company. Those of the others are carried over first and keep their
// order, and the new ones follow in the order given. An empty array therefore clears the company.
// The id counter is not changed.
void setBoardSurveys(StandIn& server, const QString& companyId, const QJsonArray& surveys)
{
    QJsonArray kept;
    for (const QJsonValue& value : allSurveys(server))
        if (value.toObject().value(QStringLiteral("company_id")).toString() != companyId)
            kept.append(value);
    for (const QJsonValue& value : surveys) {
        QJsonObject survey = value.toObject();
        // Overwrites a company_id the survey may have brought along, so it cannot end up under
        // another company.
        survey.insert(QStringLiteral("company_id"), companyId);
        kept.append(survey);
    }
    storeSurveys(server, kept);
}

// Gives the surveys in the form the routes send, with totals and without company_id, and not as
// they are stored.
QJsonArray boardSurveys(StandIn& server, const QString& companyId)
{
    QJsonArray surveys;
    for (const QJsonValue& value : allSurveys(server))
        if (value.toObject().value(QStringLiteral("company_id")).toString() == companyId)
            surveys.append(surveyAsSent(value.toObject(), true));
    return surveys;
}

void installBoardSurveyRoutes(StandIn& server)
{
    StandIn* s = &server;
    server.route("GET", QStringLiteral("/pelmar/board-survey-templates"), [](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        return Reply::json(QJsonObject{{"templates", surveyTemplateList()}});
    });
    server.route("GET", QStringLiteral("/pelmar/companies/*/board-surveys"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        const QString companyId = QUrl::fromPercentEncoding(request.pathSegments().value(2));
        QJsonArray surveys;
        // The list sends the number of responses but not the totals, which come with the single
        // survey.
        for (const QJsonValue& value : allSurveys(*s))
            if (value.toObject().value(QStringLiteral("company_id")).toString() == companyId)
                surveys.append(surveyAsSent(value.toObject(), false));
        return Reply::json(QJsonObject{{"surveys", surveys}});
    });
    server.route("POST", QStringLiteral("/pelmar/companies/*/board-surveys"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        // The server sets company, status and creation time before the body is applied, and
        // applySurveyBody() does not write to these fields.
        QJsonObject survey{{"company_id", QUrl::fromPercentEncoding(request.pathSegments().value(2))},
                           {"status", "draft"},
                           {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        if (std::optional<Reply> refused = applySurveyBody(request.json(), survey))
            return *refused;
        // The number is drawn after the body has passed, because nextSurveyNumber() stores its
        // change immediately and a refused request would otherwise leave a gap.
        survey.insert(QStringLiteral("id"), QStringLiteral("sv-new-%1").arg(nextSurveyNumber(*s)));
        QJsonArray surveys = allSurveys(*s);
        surveys.prepend(survey); // newest first, as the service lists them
        storeSurveys(*s, surveys);
        return Reply::json(QJsonObject{{"survey", surveyAsSent(survey, true)}});
    });
    // Runs `edit` on the stored survey of the path and answers it; 404 when there is none.
    const auto editSurvey = [s](const Request& request, auto edit) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        // Works on copies of the list and the survey. When the edit refuses, the function returns
        // before storing, so a half-done change is not kept.
        QJsonArray surveys = allSurveys(*s);
        const qsizetype at = surveyIndex(surveys, surveyIdOf(request));
        if (at < 0)
            return Reply::detail(404, QStringLiteral("Survey not found."));
        QJsonObject survey = surveys.at(at).toObject();
        if (std::optional<Reply> refused = edit(survey))
            return *refused;
        // Goes back to the same place in the list, so an edit does not move a survey to the top.
        surveys.replace(at, survey);
        storeSurveys(*s, surveys);
        return Reply::json(QJsonObject{{"survey", surveyAsSent(survey, true)}});
    };
    // Reads through the same path with an edit that changes nothing, which gives it the same 401
    // and 404 answers. The handler holds its own copy of editSurvey, since the local one is gone
    // when a request arrives.
    server.route("GET", QStringLiteral("/pelmar/board-surveys/*"), [editSurvey](const Request& request) {
        return editSurvey(request, [](QJsonObject&) -> std::optional<Reply> { return std::nullopt; });
    });
    server.route("PATCH", QStringLiteral("/pelmar/board-surveys/*"), [editSurvey](const Request& request) {
        // Capturing by reference is fine here because the edit runs before this handler returns.
        // An accepted edit also clears the totals, even if the questions are the same as before.
        return editSurvey(request, [&](QJsonObject& survey) { return applySurveyBody(request.json(), survey); });
    });
    server.route("POST", QStringLiteral("/pelmar/board-surveys/*/status"), [editSurvey](const Request& request) {
        return editSurvey(request, [&](QJsonObject& survey) -> std::optional<Reply> {
            // The status comes from the query string and not from the body. A change is allowed
            // from any state to any of the three, and the totals are kept, so a survey can be
            // closed and opened again with its answers.
            const QString status = request.query().queryItemValue(QStringLiteral("status"));
            if (status != QLatin1String("open") && status != QLatin1String("closed") && status != QLatin1String("draft"))
                return Reply::detail(422, QStringLiteral("Unknown survey status."));
            survey.insert(QStringLiteral("status"), status);
            return std::nullopt;
        });
    });
    // Does not go through editSurvey, which would put the survey back into the list. Deleting the
    // same id a second time gives 404.
    server.route("DELETE", QStringLiteral("/pelmar/board-surveys/*"), [s](const Request& request) {
        if (!signedIn(request))
            return Reply::detail(401, QStringLiteral("Not signed in"));
        QJsonArray surveys = allSurveys(*s);
        const qsizetype at = surveyIndex(surveys, surveyIdOf(request));
        if (at < 0)
            return Reply::detail(404, QStringLiteral("Survey not found."));
        surveys.removeAt(at);
        storeSurveys(*s, surveys);
        return Reply::json(QJsonObject{{"ok", true}});
    });
}

void seedDemoBoardSurveys(StandIn& server)
{
    const QString year = QString::number(QDate::currentDate().year());
    // The average is passed in and not worked out from the spread, so the two have to be kept in
    // step by hand. The spread maps a score to the number of people who gave it.
    const auto rating = [](const char* id, const char* text, int count, double average, QJsonObject spread) {
        return QJsonObject{{"id", id}, {"text", text}, {"type", "rating"}, {"count", count}, {"average", average},
                           {"spread", spread}};
    };
    // The numbers agree with each other: for q1 two fours and a five make 13 / 3 = 4.333333, for
    // q2 the scores 2, 3 and 4 make 9 / 3 = 3, and for q3 two Yes and one No make the count of 3.
    // The text question has two answers and a count of 2.
    const QJsonObject evaluationResults{
        {"responses", 3},
        {"respondents", QJsonArray{"Adaeze Okafor", "Tunde Bakare", "Ngozi Eze"}},
        {"questions",
         QJsonArray{rating("q1", "The board has the right mix of skills", 3, 4.333333, {{"4", 2}, {"5", 1}}),
                    rating("q2", "Board papers arrive in good time", 3, 3, {{"2", 1}, {"3", 1}, {"4", 1}}),
                    QJsonObject{{"id", "q3"}, {"text", "Should we meet more often?"}, {"type", "yesno"},
                                {"count", 3}, {"counts", QJsonObject{{"Yes", 2}, {"No", 1}}}},
                    QJsonObject{{"id", "q4"}, {"text", "What should the board do differently?"}, {"type", "text"},
                                {"count", 2},
                                {"answers", QJsonArray{QJsonObject{{"text", "Spend more time on strategy."}},
                                                       QJsonObject{{"text", "Circulate papers a week ahead."}}}}}}}};
    // Entry 0 is the board evaluation. Its ids q1 to q4 are the ones used in the results above,
    // which is what ties the totals to the questions.
    const QJsonArray templateQuestions = surveyTemplateList().at(0).toObject().value(QStringLiteral("questions")).toArray();
    // The later draft stands first, as newly created surveys do. It has no results and so shows
    // zeros, while sv-1 is open and carries the totals above until an edit clears them.
    setBoardSurveys(
        server, QStringLiteral("co-006"),
        QJsonArray{QJsonObject{{"id", "sv-2"}, {"title", "Declarations of interest " + year},
                               {"intro", "Please declare any interests for the coming year."},
                               {"status", "draft"}, {"anonymous", false},
                               {"created_at", year + "-02-05T09:00:00Z"},
                               {"questions", surveyTemplateList().at(1).toObject().value(QStringLiteral("questions"))}},
                   QJsonObject{{"id", "sv-1"}, {"title", "Annual board evaluation " + year},
                               {"intro", "How did the board work this year?"}, {"status", "open"},
                               {"anonymous", true}, {"created_at", year + "-01-12T10:30:00Z"},
                               {"questions", templateQuestions}, {"results", evaluationResults}}});
}

} // namespace standin
