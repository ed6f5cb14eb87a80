#pragma once
#include "book/records/MeetingRecords.h"
#include "ui/PmButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AssigneeField;
class AssigneeModel;
class BookServices;
class CompanyOverviewModel;
class DeskDialogs;
class StandingQuestion;
class QVBoxLayout;

// The overview tab: on the left the standing card (why, and the questions still open), the deadlines with their
// actions and the latest activity; on the right the fee card, the company's details with the registry line and
// its assignee, and the other obligations. Drawn from the record it is given; changes go through `model`, which
// reloads the page.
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
    QWidget* deadlinesCard();
    QWidget* activityCard();
    QWidget* feeCard();
    QWidget* detailsCard();
    QWidget* obligationsCard();
    void syncBusy();

    PelmarCompanyDetail m_detail;
    CompanyOverviewModel& m_model;
    BookServices& m_services;
    DeskDialogs& m_dialogs;
    GoTab m_goTab;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_right = nullptr;
    QWidget* m_standing = nullptr;
    QWidget* m_standingHead = nullptr;
    QWidget* m_questionsPart = nullptr;
    QVBoxLayout* m_questionList = nullptr;
    QList<StandingQuestion*> m_questions;
    QList<QWidget*> m_cards; // the cards drawn afresh on each record
    QList<QPointer<PmButton>> m_deadlineButtons;
    QWidget* m_deadlinesError = nullptr;
    QWidget* m_edit = nullptr;
    AssigneeField* m_assignee = nullptr;
    AssigneeModel* m_assigneeModel = nullptr;
};
