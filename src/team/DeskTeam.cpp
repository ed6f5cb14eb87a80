/*
 * Keeps one team record up to date from the service. The status and the loaded flag are written in
 * assign() alone, and the generation ticket taken by refresh() decides whether its reply may still
 * be written.
 */
#include "team/DeskTeam.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "team/TeamCalls.h"

#include <QPointer>

DeskTeam::DeskTeam(MinutesAPI& api, QObject* parent) : QObject(parent), m_api(api) {}

QCoro::Task<void> DeskTeam::refresh()
{
    QPointer<DeskTeam> self(this);
    const Generation::Ticket ticket = m_generation.next();
    std::optional<DeskTeamOut> reply;
    try {
        QCoro::Task<DeskTeamOut> reading = team::teamStatus(m_api);
        reply = co_await reading;
    } catch (const std::exception&) {
        qCInfo(lcTeam) << "team status refresh failed; the status stays";
    }
    // self is tested first, as the generation lives in an object that may be gone after the await.
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    if (reply)
        assign(std::move(reply->team), true);
    else
        assign(m_status, true);
}

void DeskTeam::clearStatus()
{
    m_generation.invalidate();
    assign(std::nullopt, m_loaded);
}

void DeskTeam::followUser(const std::optional<QString>& uid)
{
    // Two empty values compare equal, so "&& uid" lets a repeated sign-out through to drop a reply
    // still out.
    if (uid == m_user && uid)
        return;
    m_user = uid;
    m_generation.invalidate();
    assign(std::nullopt, false);
}

void DeskTeam::assign(std::optional<TeamStatus> status, bool loaded)
{
    // Both are written: a bitwise or, not a short-circuit.
    if (setIfChanged(m_status, std::move(status)) | setIfChanged(m_loaded, loaded))
        Q_EMIT changed();
}
