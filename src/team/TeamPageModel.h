#pragma once
#include "platform/LatestAction.h"
#include "platform/Generation.h"
#include "team/TeamRecords.h"

#include <QObject>
#include <functional>
#include <optional>

class DeskTeam;
class MinutesAPI;

// The team page's state and its owner's actions: the team as last known, its people (none until the first load
// ends), the invite form, and the words of the last failed action. A successful action reloads the people, then the
// team's status; a failed one shows its words and reloads nothing. Actions run side by side: a later one does not drop
// an earlier one's reply.
class TeamPageModel : public QObject {
    Q_OBJECT
public:
    enum class Tab { People, Activity };

    TeamPageModel(MinutesAPI& api, DeskTeam& team, TeamStatus status, QObject* parent = nullptr);

    const TeamStatus& status() const { return m_status; }
    // The team store's newer word on the team (the page keeps its own state).
    void setStatus(const TeamStatus& status);
    const std::optional<TeamPeople>& people() const { return m_people; }
    const QString& error() const { return m_error; }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);

    // Who sees what: the invite form, the pending invitations, a member's menu.
    bool canInvite() const { return m_status.isOwner() && m_status.active; }
    bool showsInvites() const { return m_status.isOwner(); }
    bool hasMenu(const TeamMember& member) const { return m_status.isOwner() && !member.owner; }

    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& access() const { return m_access; }
    void setAccess(const QString& access);
    // The e-mail as typed holds an "@": the only check made here; the service judges the rest.
    bool emailUsable() const { return m_email.contains(QLatin1Char('@')); }
    // What the invite box says under an address Send invite cannot take; none while it is empty or usable.
    std::optional<QString> emailProblem() const;

    // Reads the people; a failure shows empty lists and no words.
    QCoro::Task<void> load();

    // The owner's actions; each clears the words of the last one first.
    void sendInvite();
    void changeAccess(const TeamMember& member);
    void removeMember(const TeamMember& member);
    void resendInvite(const TeamInvite& invite);
    void cancelInvite(const TeamInvite& invite);

    // Leaving the team (a member): the state the leave dialog shows.
    bool leaving() const { return m_leave.busy(); }
    const QString& leaveError() const { return m_leave.error(); }
    void resetLeave();
    // Sends the leave. On success: leaveSent() (the dialog closes), the team store forgets the team and reads it
    // again, then left(). The store is cleared even when the page went away meanwhile.
    void leave();

    // The spaces and tabs around an e-mail go; line breaks stay.
    static QString trimmedEmail(const QString& text);

Q_SIGNALS:
    void changed();
    void leaveSent();
    void left();

private:
    void run(QCoro::Task<void> call, std::function<void()> onSuccess = {});
    QCoro::Task<void> running(QCoro::Task<void> call, std::function<void()> onSuccess);
    QCoro::Task<void> leaving(QCoro::Task<void> call);

    MinutesAPI& m_api;
    DeskTeam& m_team;
    TeamStatus m_status;
    std::optional<TeamPeople> m_people;
    Tab m_tab = Tab::People;
    QString m_email;
    QString m_access = QStringLiteral("edit");
    QString m_error;
    LatestAction m_leave;
    Generation m_loads;
};
