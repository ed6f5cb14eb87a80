#pragma once
#include "book/records/MeetingRecords.h"
#include "ui/KeyedRows.h"
#include "ui/PmButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AssigneeField;
class AssigneeModel;
class BookServices;
class Card;
class CompanyOverviewModel;
class DeskDialogs;
class KitText;
class OverviewDeadlineRow;
class StandingQuestion;
class QVBoxLayout;

// The overview tab: on the left the standing card (why, and the questions still open), the deadlines with their
// actions and the latest activity; on the right the fee card, the company's details with the registry line and
// its assignee, and the other obligations. Drawn from the record it is given; changes go through `model`, which
// reloads the page. The cards and their controls are made once and a reloaded record is shown in them: the button
// that opened a sheet is still there to take the focus back when the sheet goes.
class CompanyOverview : public QWidget {
    Q_OBJECT
public:
    using GoTab = std::function<void(const QString&)>;

    CompanyOverview(const PelmarCompanyDetail& detail, CompanyOverviewModel& model, BookServices& services,
                    DeskDialogs& dialogs, GoTab goTab, QWidget* parent = nullptr);

    // Each deadline's action button, in the deadlines' order.
    const QList<QPointer<PmButton>>& deadlineButtons() const { return m_deadlineButtons; }
    QList<StandingQuestion*> questions() const;
    AssigneeField* assignee() const { return m_assignee; }
    AssigneeModel* assigneeModel() const { return m_assigneeModel; }
    QWidget* editButton() const { return m_edit; }

    // Shows a reloaded record in place: a question still asked keeps what the user picked in it.
    void setDetail(const PelmarCompanyDetail& detail);

    void runDeadline(int index);
    void openDetailsEditor();

private:
    void fill();
    QWidget* standingCard();
    void fillStanding();
    void syncQuestions();
    StandingQuestion* makeQuestion(const QString& field, const QString& text, int minYear);
    QWidget* makeReason(const PelmarStandingReason& reason);
    Card* deadlinesCard();
    void fillDeadlines();
    Card* activityCard();
    void fillActivity();
    Card* feeCard();
    void fillFee();
    Card* detailsCard();
    void fillDetails();
    Card* obligationsCard();
    void fillObligations();
    void syncBusy();

    PelmarCompanyDetail m_detail;
    CompanyOverviewModel& m_model;
    BookServices& m_services;
    DeskDialogs& m_dialogs;
    GoTab m_goTab;
    QWidget* m_standing = nullptr;
    QWidget* m_standingHead = nullptr; // the tile, headline and summary
    QWidget* m_reasonsPart = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_reasons;
    QWidget* m_exposure = nullptr;
    QWidget* m_questionsPart = nullptr;
    std::unique_ptr<KeyedRows<StandingQuestion>> m_questionRows; // kept by field and the year their menu starts at
    // The cards' parts that hold no control, drawn afresh from each record.
    Card* m_deadlinesCard = nullptr;
    QWidget* m_deadlinesHead = nullptr;
    KitText* m_noDeadlines = nullptr;
    std::unique_ptr<KeyedRows<OverviewDeadlineRow>> m_deadlineRows;
    QList<QPointer<PmButton>> m_deadlineButtons;
    QWidget* m_deadlinesError = nullptr;
    Card* m_activityCard = nullptr;
    QWidget* m_activity = nullptr;
    Card* m_feeCard = nullptr;
    QWidget* m_fee = nullptr;
    Card* m_detailsCard = nullptr;
    QWidget* m_facts = nullptr;
    Card* m_obligationsCard = nullptr;
    QWidget* m_obligations = nullptr;
    QWidget* m_tellUsMore = nullptr;
    KitText* m_tellUsMoreText = nullptr;
    QWidget* m_edit = nullptr;
    AssigneeField* m_assignee = nullptr;
    AssigneeModel* m_assigneeModel = nullptr;
};
