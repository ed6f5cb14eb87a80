#pragma once
#include "book/records/SurveyRecords.h"
#include "ui/DeskDialogs.h"
#include "ui/RoundedBlock.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

class Clock;
template<class Row> class KeyedRows;
class KitText;
class RowMenu;

class PelmarAPI;
class QVBoxLayout;
class SurveysCardModel;

// The board tab's surveys card: the company's surveys with their state and answer counts, a new survey from one of
// the service's templates, and each survey's results. Loads when it is made; the editor's save and the results
// sheet's closing load the list again.
class SurveysCard : public RoundedBlock {
    Q_OBJECT
public:
    SurveysCard(PelmarAPI& api, DeskDialogs& dialogs, QString companyId, const Clock& clock, QWidget* parent = nullptr);
    ~SurveysCard() override;

    SurveysCardModel& model() const { return *m_model; }
    // Shows the editor for a new survey from `form`.
    void startSurvey(const BoardSurveyTemplate& form);
    // Shows the editor for changing `survey`.
    void editSurvey(const BoardSurvey& survey);
    // Shows the results sheet of a survey.
    void openResults(const QString& surveyId);
    // The row of a listed survey, else null.
    QWidget* row(const QString& surveyId) const;

private:
    void showSurveys();
    void showEmpty(bool empty);
    // The editor saved `surveyId`: the list loads again, then the survey's results take the editor's place (only
    // while the editor is still the dialog shown).
    static QCoro::Task<> saved(QPointer<SurveysCard> card, QString surveyId, DeskDialogs::Token editor);

    PelmarAPI& m_api;
    DeskDialogs& m_dialogs;
    const Clock& m_clock;
    SurveysCardModel* m_model;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_top = nullptr; // the heading, then the empty state
    RowMenu* m_menu = nullptr;
    QWidget* m_empty = nullptr;
    QStringList m_emptyForms; // the templates its buttons start
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    QWidget* m_errorHolder = nullptr;
    QVBoxLayout* m_errorBox = nullptr;
    KitText* m_error = nullptr;
};
