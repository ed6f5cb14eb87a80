#include "board/surveys/SurveysCardModel.h"

#include "book/SurveyCalls.h"
#include "platform/LogCategories.h"
#include "platform/UserError.h"

#include <QPointer>

SurveysCardModel::SurveysCardModel(PelmarAPI& api, QString companyId, QObject* parent)
    : QObject(parent), m_api(api), m_companyId(std::move(companyId))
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
    const QPointer<SurveysCardModel> self(this);
    const Generation::Ticket ticket = m_loads.next();
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit changed();
    }
    QString failure;
    std::optional<QList<BoardSurvey>> loaded;
    try {
        auto call = pelmar::boardSurveys(m_api, m_companyId);
        loaded = (co_await call).surveys;
    } catch (const UserError& error) {
        failure = error.text();
    } catch (const std::exception&) {
        failure = UserError::somethingWentWrong();
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (loaded) {
        m_surveys = std::move(loaded);
    } else {
        m_error = failure;
        if (!m_surveys)
            m_surveys = QList<BoardSurvey>();
    }
    emit changed();
}
