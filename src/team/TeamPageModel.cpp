/*
 * Holds the team page's state, sends its requests and reports changes through changed(). An
 * owner's action clears m_error and hands its call to run(); running() awaits it, reloads the
 * people, refreshes the shared DeskTeam and copies its status back. Leaving goes through m_leave
 * instead, so its busy state and words stay apart from those of the other actions. The model can
 * be destroyed while a reply is out, so its coroutines check a QPointer after each wait.
 */
#include "team/TeamPageModel.h"

#include "platform/Detached.h"
#include "platform/EmailAddress.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "team/DeskTeam.h"
#include "team/TeamCalls.h"

#include <QPointer>

namespace {
// The user is out of the team once the service says so, whether or not the page is still there to see it.
QCoro::Task<void> leaveAndForget(MinutesAPI& api, DeskTeam& team)
{
    // Holds the client and the store, not the page model, so both must outlive the request. When
    // the call throws, clearStatus() is not reached and the store keeps its team.
    QCoro::Task<void> sending = team::leaveTeam(api);
    co_await sending;
    team.clearStatus();
}
} // namespace

TeamPageModel::TeamPageModel(MinutesAPI& api, DeskTeam& team, TeamStatus status, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_team(team)
    , m_status(std::move(status))
    , m_leave({[this] { Q_EMIT changed(); }, QStringLiteral("Could not leave the team."), {}})
{
}

void TeamPageModel::setStatus(const TeamStatus& status)
{
    if (!setIfChanged(m_status, status))
        return;
    Q_EMIT changed();
}

void TeamPageModel::setTab(Tab tab)
{
    if (!setIfChanged(m_tab, tab))
        return;
    Q_EMIT changed();
}

void TeamPageModel::setEmail(const QString& email)
{
    if (!setIfChanged(m_email, email))
        return;
    Q_EMIT changed();
}

void TeamPageModel::setAccess(const QString& access)
{
    if (!setIfChanged(m_access, access))
        return;
    Q_EMIT changed();
}

std::optional<QString> TeamPageModel::emailProblem() const
{
    // Usable text is let off before the stricter check, so no problem is worded for an address
    // that Send invite accepts.
    return emailUsable() ? std::nullopt : optionalEmailProblem(trimmedEmail(m_email));
}

QString TeamPageModel::trimmedEmail(const QString& text)
{
    return trimBlanks(text);
}

QCoro::Task<void> TeamPageModel::load()
{
    QPointer<TeamPageModel> self(this);
    const Generation::Ticket ticket = m_loads.next();
    std::optional<TeamPeople> people;
    try {
        QCoro::Task<std::optional<TeamPeople>> reading = team::teamPeople(m_api);
        people = co_await reading;
    } catch (const std::exception&) {
        qCInfo(lcTeam) << "team members could not be read";
        // Empty lists rather than no value: a failed load then does not look like one still
        // running.
        people = TeamPeople{};
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_people = std::move(people);
    Q_EMIT changed();
}

void TeamPageModel::run(QCoro::Task<void> call, std::function<void()> onSuccess)
{
    detached(this, running(std::move(call), std::move(onSuccess)), "team action");
}

QCoro::Task<void> TeamPageModel::running(QCoro::Task<void> call, std::function<void()> onSuccess)
{
    QPointer<TeamPageModel> self(this);
    // The reference to onSuccess holds because the parameter lives in this coroutine's frame,
    // which lasts through the awaited run.
    const auto succeeded = [&onSuccess] {
        if (onSuccess)
            onSuccess();
    };
    // Each action is its own run: one sharing a runner would drop an earlier success when a later action fails,
    // and the list would stay as it was before the success.
    LatestAction action({[this] { Q_EMIT changed(); }, QString(), [this](const QString& words) { m_error = words; }});
    const bool done = co_await action.run(this, std::move(call), succeeded);
    if (!done || !self)
        co_return;
    QCoro::Task<void> reloading = load();
    co_await reloading;
    if (!self)
        co_return;
    QCoro::Task<void> refreshing = m_team.refresh();
    co_await refreshing;
    // The store may hold no team by now; the page then keeps its last status.
    if (self && m_team.status())
        setStatus(*m_team.status());
}

void TeamPageModel::sendInvite()
{
    if (!emailUsable())
        return;
    const QString email = trimmedEmail(m_email);
    m_error.clear();
    // The field is emptied on success alone, so an address the service refused stays there to be
    // corrected.
    run(team::inviteTeamMember(m_api, email, m_access), [this] { setEmail(QString()); });
}

void TeamPageModel::changeAccess(const TeamMember& member)
{
    // A toggle: "edit" becomes "view", and whatever else the member has becomes "edit".
    const QString next = member.access == QLatin1String("edit") ? QStringLiteral("view") : QStringLiteral("edit");
    m_error.clear();
    run(team::setMemberAccess(m_api, member.id, next));
}

void TeamPageModel::removeMember(const TeamMember& member)
{
    m_error.clear();
    run(team::removeMember(m_api, member.id));
}

void TeamPageModel::resendInvite(const TeamInvite& invite)
{
    m_error.clear();
    run(team::resendInvite(m_api, invite.id));
}

void TeamPageModel::cancelInvite(const TeamInvite& invite)
{
    m_error.clear();
    run(team::withdrawInvite(m_api, invite.id));
}

void TeamPageModel::resetLeave()
{
    // Superseded first, so a leave still out does not put its words into the dialog after they are
    // cleared.
    m_leave.supersede();
    m_leave.clearError();
    Q_EMIT changed();
}

void TeamPageModel::leave()
{
    // A second press while a leave is out sends nothing.
    if (m_leave.busy())
        return;
    detached(this, leaving(leaveAndForget(m_api, m_team)), "team leave");
}

QCoro::Task<void> TeamPageModel::leaving(QCoro::Task<void> call)
{
    QPointer<TeamPageModel> self(this);
    const auto sent = [this] { Q_EMIT leaveSent(); };
    // By the time done is true the store has been cleared within the call; the refresh below then
    // asks the service again before left() goes out.
    const bool done = co_await m_leave.run(this, std::move(call), sent);
    if (!done || !self)
        co_return;
    QCoro::Task<void> refreshing = m_team.refresh();
    co_await refreshing;
    if (self)
        Q_EMIT left();
}
