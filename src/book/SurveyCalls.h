/*
 * Declares the board-survey calls with the records they send and receive. Each reply record wraps
 * its payload under one named key, and one request body serves both creating and updating. A call
 * returns a task, so the reply is available only once that task has been awaited.
 */
#pragma once
#include "book/records/PelmarJSON.h"
#include "book/records/SurveyRecords.h"
#include "net/PelmarAPI.h"

// The typed board-survey calls.
namespace pelmar {

struct SurveysOut { QList<BoardSurvey> surveys; BOARDLYN_JSON_FIELDS(SurveysOut, surveys) };
struct SurveyTemplatesOut { QList<BoardSurveyTemplate> templates; BOARDLYN_JSON_FIELDS(SurveyTemplatesOut, templates) };
struct SurveyOut { BoardSurvey survey; BOARDLYN_JSON_FIELDS(SurveyOut, survey) };

struct SurveyBody {
    QString title;
    std::optional<QString> intro;
    // A body with only its title set still holds false here and an empty question list, so fill in
    // all fields before an update.
    bool anonymous = false;
    QList<BoardQuestion> questions;
    BOARDLYN_JSON_FIELDS(SurveyBody, title, intro, anonymous, questions)
};

QCoro::Task<SurveysOut> boardSurveys(PelmarAPI& api, const QString& companyId);
// The result may be empty, so test it before reading the templates.
QCoro::Task<std::optional<SurveyTemplatesOut>> surveyTemplates(PelmarAPI& api);
QCoro::Task<SurveyOut> boardSurvey(PelmarAPI& api, const QString& surveyId);
QCoro::Task<SurveyOut> newSurvey(PelmarAPI& api, const QString& companyId, SurveyBody body);
QCoro::Task<SurveyOut> updateSurvey(PelmarAPI& api, const QString& surveyId, SurveyBody body);
QCoro::Task<SurveyOut> setSurveyStatus(PelmarAPI& api, const QString& surveyId, const QString& status);
QCoro::Task<PelmarJSON> deleteSurvey(PelmarAPI& api, const QString& surveyId);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::SurveysOut)
BOARDLYN_JSON_EXTERN(pelmar::SurveyTemplatesOut)
BOARDLYN_JSON_EXTERN(pelmar::SurveyOut)
BOARDLYN_JSON_EXTERN(pelmar::SurveyBody)
