#include "sharing/SharedMeetingsStore.h"

#include "platform/LogCategories.h"
#include "sharing/SharingCalls.h"
#include "team/DeskTeam.h"

#include <QPointer>

SharedMeetingsStore::SharedMeetingsStore(MinutesAPI& api, DeskTeam& team, QObject* parent)
    : QObject(parent), m_api(api), m_team(team)
{
}

QCoro::Task<void> SharedMeetingsStore::load()
{
    const Generation::Ticket ticket = m_generation.next();
    if (!m_team.hasTeam()) {
        assign({}, true);
        co_return;
    }
    QPointer<SharedMeetingsStore> self(this);
    std::optional<SharedMeetingsOut> reply;
    try {
        QCoro::Task<std::optional<SharedMeetingsOut>> reading = minutes::sharedMeetings(m_api);
        reply = co_await reading;
    } catch (const UserError&) {
        qCInfo(lcNet) << "shared meetings load failed; the list stays";
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    assign(reply ? std::move(reply->items) : m_rows, true);
}

void SharedMeetingsStore::followUser(const std::optional<QString>& uid)
{
    if (uid == m_user && uid)
        return;
    m_user = uid;
    m_generation.invalidate();
    assign({}, false);
}

void SharedMeetingsStore::assign(QList<SharedMeeting> rows, bool loaded)
{
    if (rows == m_rows && loaded == m_loaded)
        return;
    m_rows = std::move(rows);
    m_loaded = loaded;
    Q_EMIT changed();
}
