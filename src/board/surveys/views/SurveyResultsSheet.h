#pragma once
#include "book/records/SurveyRecords.h"
#include "platform/LatestAction.h"
#include "ui/FocusParking.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DeskDialogs;
template<class Row> class KeyedRows;
class KitText;
class PelmarAPI;
class PmButton;
class PmSheet;

// One board survey as the service reports it: who answered, and per question the average with the spread of
// ratings, the counts per answer and the free answers. From here a survey is opened to the board, closed, reopened,
// handed to the editor (a draft nobody answered) or deleted. `onClose` runs once, when the sheet leaves the screen.
class SurveyResultsSheet : public QWidget {
    Q_OBJECT
public:
    SurveyResultsSheet(PelmarAPI& api, DeskDialogs& dialogs, QString id, std::function<void()> onClose,
                       std::function<void(const BoardSurvey&)> onEdit, QWidget* parent = nullptr);
    ~SurveyResultsSheet() override;

    const std::optional<BoardSurvey>& survey() const { return m_survey; }
    bool isBusy() const { return m_action.busy(); }
    QString errorText() const { return m_action.error(); }
    PmSheet* sheet() const { return m_sheet; }

    // The footer's status button: opens the survey to the board, closes or reopens it.
    void changeStatus();
    // Asks, naming the survey; a confirmed delete closes this sheet when the service has removed it.
    void remove();

private:
    QCoro::Task<> load();
    QCoro::Task<> removeConfirmed();
    void showSurvey();
    void buildSheet(const std::optional<QString>& title);
    void buildLoaded(PmSheet* sheet);
    void showLoaded(const BoardSurvey& survey);

    PelmarAPI& m_api;
    DeskDialogs& m_dialogs;
    QString m_id;
    std::function<void()> m_onClose;
    std::function<void(const BoardSurvey&)> m_onEdit;
    std::optional<BoardSurvey> m_survey;
    LatestAction m_action;   // the load and the status changes
    LatestAction m_deletion; // beside them: its failure shows in the same line
    PmSheet* m_sheet = nullptr;
    std::optional<QString> m_sheetTitle; // the survey's title the sheet was made with; none while loading
    KitText* m_error = nullptr;
    KitText* m_hint = nullptr;
    KitText* m_respondents = nullptr;
    QWidget* m_blocks = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_questions;
    PmButton* m_edit = nullptr;
    PmButton* m_status = nullptr;
    FocusParking m_statusFocus;
};

// The rating chart of a question: the average out of 5 and a bar per score, drawn from the question's spread.
class SurveyRatingChart : public QWidget {
    Q_OBJECT
public:
    explicit SurveyRatingChart(const BoardSurveyResults::Question& question, QWidget* parent = nullptr);
    QString averageText() const { return m_average; }
    // The five bars' heights in points, scores 1 to 5.
    const QList<qreal>& barHeights() const { return m_heights; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid;
    Laid laid() const;

    QString m_average;
    QList<qreal> m_heights;
};
