#pragma once
#include "team/TeamRecords.h"

#include <QWidget>
#include <functional>

class Clock;
class DeskDialogs;
class DeskTeam;
class KitText;
class MinutesAPI;
class PlainPress;
class QLineEdit;
class TeamActivityTab;
class LineButton;
class TeamPageModel;
class TeamPeopleCard;

// The page of the user's team: the cover with the team's tile and name ("Leave team" for a member), the People and
// Activity tabs, the words of the last failed action, and the chosen tab. Made afresh each time it is opened.
class DeskTeamPage : public QWidget {
    Q_OBJECT
public:
    DeskTeamPage(MinutesAPI& api, DeskTeam& team, const Clock& clock, DeskDialogs& dialogs, TeamStatus status,
                 std::function<void()> onLeft, QWidget* parent = nullptr);

    TeamPageModel& model() const { return *m_model; }
    QString errorText() const;
    LineButton* leaveButton() const { return m_leave; }
    PlainPress* tabButton(int index) const { return m_tabs.at(index); }
    QWidget* inviteBox() const { return m_invite; }
    QLineEdit* emailField() const { return m_email; }
    PlainPress* sendButton() const { return m_send; }
    PlainPress* accessButton() const { return m_accessButton; }
    TeamPeopleCard* peopleCard() const { return m_card; }
    TeamActivityTab* activity() const { return m_activity; }
    bool showsNote() const;
    void openLeaveDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    QWidget* buildHeader();
    QWidget* buildTabs();
    QWidget* buildInviteBox();

    MinutesAPI& m_api;
    DeskTeam& m_team;
    const Clock& m_clock;
    DeskDialogs& m_dialogs;
    std::function<void()> m_onLeft;
    TeamPageModel* m_model;
    bool m_loaded = false;
    KitText* m_name = nullptr;
    QWidget* m_tile = nullptr;
    LineButton* m_leave = nullptr;
    QList<PlainPress*> m_tabs;
    KitText* m_error = nullptr;
    QWidget* m_people = nullptr;
    QWidget* m_inviteHolder = nullptr; // the box and the words under it
    QWidget* m_invite = nullptr;
    QLineEdit* m_email = nullptr;
    KitText* m_emailProblem = nullptr;
    bool m_emailLeft = false; // the user left the address, or pressed Return in it, since last editing it
    bool m_sendTried = false; // the user clicked the grey Send invite since last editing the address
    PlainPress* m_send = nullptr;
    PlainPress* m_accessButton = nullptr;
    TeamPeopleCard* m_card = nullptr;
    KitText* m_note = nullptr;
    QWidget* m_activityHolder = nullptr;
    TeamActivityTab* m_activity = nullptr;
};
