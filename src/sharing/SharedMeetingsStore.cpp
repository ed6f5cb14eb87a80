#include "sharing/SharedMeetingsStore.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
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
    const bool rowsChanged = setIfChanged(m_rows, std::move(rows));
    const bool loadedChanged = setIfChanged(m_loaded, loaded);
    if (rowsChanged || loadedChanged)
        Q_EMIT changed();
}
