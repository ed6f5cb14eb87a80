#pragma once
#include "book/records/SurveyRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class PelmarAPI;

// The state of a company's surveys card: its surveys and the templates a new one starts from.
class SurveysCardModel : public QObject {
    Q_OBJECT
public:
    SurveysCardModel(PelmarAPI& api, QString companyId, QObject* parent = nullptr);

    const QString& companyId() const { return m_companyId; }
    // Absent until the first load has ended; then the list of the last load that succeeded (empty after a first
    // load that failed).
    const std::optional<QList<BoardSurvey>>& surveys() const { return m_surveys; }
    const QList<BoardSurveyTemplate>& templates() const { return m_templates; }
    const QString& error() const { return m_load.error(); }

    // The card came on screen: the list, then the templates (a failure of the templates is silent).
    QCoro::Task<> appear();
    // Loads the list again; a load started since supersedes this one. The error clears when a load starts.
    QCoro::Task<> reload();

signals:
    void changed();

private:
    PelmarAPI& m_api;
    QString m_companyId;
    std::optional<QList<BoardSurvey>> m_surveys;
    QList<BoardSurveyTemplate> m_templates;
    LatestAction m_load;
};
