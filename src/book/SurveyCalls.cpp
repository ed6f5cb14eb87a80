/*
 * Turns board-survey operations into requests on PelmarAPI. None of these functions is itself a
 * coroutine: each hands back the task that the API object makes, typed by the reply it expects.
 * Calls for one survey share one path helper, and listing and creating share the company's path,
 * so a change to a helper moves all its callers together.
 */
#include "book/SurveyCalls.h"

#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

namespace {
QString surveyPath(const QString& surveyId)
{
    return "/pelmar/board-surveys/" + ApiPath::segment(surveyId);
}
QString companySurveysPath(const QString& companyId)
{
    return "/pelmar/companies/" + ApiPath::segment(companyId) + "/board-surveys";
}
} // namespace

QCoro::Task<SurveysOut> boardSurveys(PelmarAPI& api, const QString& companyId)
{
    return api.get<SurveysOut>(companySurveysPath(companyId));
}
QCoro::Task<std::optional<SurveyTemplatesOut>> surveyTemplates(PelmarAPI& api)
{
    return api.get<std::optional<SurveyTemplatesOut>>(QStringLiteral("/pelmar/board-survey-templates"));
}
QCoro::Task<SurveyOut> boardSurvey(PelmarAPI& api, const QString& surveyId)
{
    return api.get<SurveyOut>(surveyPath(surveyId));
}
QCoro::Task<SurveyOut> newSurvey(PelmarAPI& api, const QString& companyId, SurveyBody body)
{
    return api.send<SurveyOut>(HttpMethod::Post, companySurveysPath(companyId), std::move(body));
}
QCoro::Task<SurveyOut> updateSurvey(PelmarAPI& api, const QString& surveyId, SurveyBody body)
{
    return api.send<SurveyOut>(HttpMethod::Patch, surveyPath(surveyId), std::move(body));
}
QCoro::Task<SurveyOut> setSurveyStatus(PelmarAPI& api, const QString& surveyId, const QString& status)
{
    // The new status travels in the query and no body is passed: survey "s1" with status "open"
    // posts to "/pelmar/board-surveys/s1/status?status=open".
    return api.send<SurveyOut>(HttpMethod::Post,
                               surveyPath(surveyId) + "/status?status=" + ApiPath::queryValue(status));
}
QCoro::Task<PelmarJSON> deleteSurvey(PelmarAPI& api, const QString& surveyId)
{
    return api.send<PelmarJSON>(HttpMethod::Delete, surveyPath(surveyId));
}

} // namespace pelmar
