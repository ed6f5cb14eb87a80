#include "board/surveys/SurveysCardModel.h"

#include "book/SurveyCalls.h"
#include "platform/LogCategories.h"
#include "platform/UserError.h"

#include <QPointer>

namespace {
// The call checks the id as it is made: made in here, a refused id fails this task like any other failure.
QCoro::Task<pelmar::SurveysOut> surveysCardLoad(PelmarAPI& api, QString companyId)
{
    QCoro::Task<pelmar::SurveysOut> call = pelmar::boardSurveys(api, companyId);
    co_return co_await call;
}
} // namespace

SurveysCardModel::SurveysCardModel(PelmarAPI& api, QString companyId, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_load(LatestAction::Options{[this] { emit changed(); }, UserError::somethingWentWrong(),
                                   [this](const QString& failure) {
                                       m_load.setError(failure);
                                       // A first load that fails still ends with a list, an empty one.
                                       if (!m_surveys)
                                           m_surveys = QList<BoardSurvey>();
                                   }})
{
}

QCoro::Task<> SurveysCardModel::appear()
{
    const QPointer<SurveysCardModel> self(this);
    co_await reload();
    if (!self)
        co_return;
    std::optional<pelmar::SurveyTemplatesOut> reply;
    try {
        auto call = pelmar::surveyTemplates(m_api);
        reply = co_await call;
    } catch (const std::exception&) {
        // Without templates the card simply offers none.
        qCInfo(lcBook) << "survey templates did not load";
        co_return;
    }
    if (!self || !reply || reply->templates == m_templates)
        co_return;
    m_templates = reply->templates;
    emit changed();
}

QCoro::Task<> SurveysCardModel::reload()
{
    QCoro::Task<pelmar::SurveysOut> call = surveysCardLoad(m_api, m_companyId);
    QCoro::Task<bool> running =
        m_load.run(this, std::move(call), [this](pelmar::SurveysOut out) { m_surveys = std::move(out.surveys); });
    co_await running;
}
