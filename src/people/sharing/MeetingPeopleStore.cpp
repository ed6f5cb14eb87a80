/*
 * Keeps a cached copy of a meeting's people in step with the server and guards the minutes with a
 * lock held there. Fetched replies go through apply(), which replaces the cache and signals
 * changed() when something differs. open() has to come first, because without an id the fetches
 * and lock calls do nothing. The member coroutines can outlive the store, so after a wait they
 * check a QPointer before touching members again.
 */
#include "people/sharing/MeetingPeopleStore.h"

#include "meeting/MeetingText.h"
#include "net/ApiPath.h"
#include "net/MinutesAPI.h"
#include "people/sharing/SharingCalls.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SignalOrGone.h"

#include <QPointer>

const QString MeetingPeopleStore::kFreeNoteTail = QStringLiteral(" has finished editing. You can edit the minutes now.");

namespace {
// A lock request that must finish whatever happens to the page: it holds only the client.
QCoro::Task<void> sendLock(MinutesAPI& api, QByteArray method, QString path)
{
    // A failure is logged and swallowed, so callers cannot tell whether the lock changed. The
    // method and path are taken by value because the coroutine still needs them after the caller's
    // temporaries are gone.
    try {
        QCoro::Task<void> sending = api.sendWithoutReply(method, path);
        co_await sending;
    } catch (const UserError&) {
        qCInfo(lcNet) << "editing lock" << method << "failed";
    }
}
} // namespace

MeetingPeopleStore::MeetingPeopleStore(MinutesAPI& api, MeetingPeopleTiming timing, QObject* parent)
    : MeetingPeople(parent), m_api(api)
{
    m_poll.setInterval(timing.poll);
    m_hold.setInterval(timing.renew);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // The timer also ticks for an unshared meeting, but then sends nothing.
        if (isShared() && m_id)
            detached(this, refresh(), "meeting people poll");
    });
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_id)
            detached(this, renewLock(), "editing lock renewal");
    });
}

MeetingPeopleStore::~MeetingPeopleStore() = default;

QList<MeetingPeople::Assignee> MeetingPeopleStore::assignees() const
{
    QList<Assignee> out;
    if (!m_data)
        return out;
    for (const Teammate& mate : m_data->teammates.value_or(QList<Teammate>()))
        out.append({mate.userId, mate.name});
    for (const MeetingPerson& person : m_data->people)
        out.append({person.userId, person.name});
    return out;
}

void MeetingPeopleStore::setNotifyFree(bool notify)
{
    if (m_notifyFree == notify)
        return;
    m_notifyFree = notify;
    Q_EMIT changed();
}

// Until the first reply arrives the user counts as the owner.
QString MeetingPeopleStore::access() const { return m_data ? m_data->access : QStringLiteral("owner"); }

std::optional<QString> MeetingPeopleStore::ownerName() const
{
    return m_data ? std::optional<QString>(m_data->owner.name) : std::nullopt;
}

std::optional<QString> MeetingPeopleStore::otherEditor() const
{
    if (!m_data || !m_data->editor || m_data->editor->you)
        return std::nullopt;
    return m_data->editor->name;
}

void MeetingPeopleStore::dismissFreeNote()
{
    if (m_freeNote.isEmpty())
        return;
    m_freeNote.clear();
    Q_EMIT changed();
}

QString MeetingPeopleStore::lockPath() const
{
    return QStringLiteral("history/") + ApiPath::segment(m_id.value_or(QString())) + QStringLiteral("/lock");
}

void MeetingPeopleStore::open(const std::optional<QString>& meetingId)
{
    if (!meetingId || meetingId == m_id)
        return;
    m_id = meetingId;
    // Makes tickets taken for the previous meeting stale before the new fetch starts.
    m_meeting.next();
    // The previous meeting's people stay until this one's first reply.
    m_poll.start();
    detached(this, refresh(), "meeting people fetch");
}

QCoro::Task<void> MeetingPeopleStore::refresh()
{
    // Callers get an already finished task to await, and runRefresh() may dereference the id
    // unchecked.
    if (!m_id)
        return []() -> QCoro::Task<void> { co_return; }();
    return runRefresh();
}

QCoro::Task<void> MeetingPeopleStore::runRefresh()
{
    QPointer<MeetingPeopleStore> self(this);
    const Generation::Ticket ticket = m_meeting.current();
    const QString path = minutes::meetingPeoplePath(*m_id);
    std::optional<MeetingPeopleData> reply;
    try {
        QCoro::Task<std::optional<MeetingPeopleData>> fetching = m_api.get<std::optional<MeetingPeopleData>>(path);
        reply = co_await fetching;
    } catch (const UserError&) {
        co_return; // the next tick tries again
    }
    // The store is checked first, since the generation is one of its members.
    if (!self || !m_meeting.isCurrent(ticket) || !reply)
        co_return;
    apply(*reply);
}

void MeetingPeopleStore::apply(const MeetingPeopleData& data)
{
    const QString other = data.editor && !data.editor->you ? data.editor->name : QString();
    bool noted = false;
    // The note appears when a known other editor gives way to nobody or to this user. With
    // m_lastOther "Anna" and no editor in the reply, the note is set and the request is used up,
    // so the next one needs setNotifyFree(true) again.
    if (!m_lastOther.isEmpty() && other.isEmpty() && m_notifyFree) {
        m_freeNote = meeting::firstWord(m_lastOther) + kFreeNoteTail;
        m_notifyFree = false;
        noted = true;
    }
    m_lastOther = other;
    if (!noted && m_data == data)
        return;
    m_data = data;
    Q_EMIT changed();
}

QCoro::Task<bool> MeetingPeopleStore::beginEditing()
{
    if (!m_lockError.isEmpty()) {
        m_lockError.clear();
        Q_EMIT changed();
    }
    // Without people data the meeting counts as unshared: nobody else can be editing it.
    if (!isShared() || !m_id)
        co_return true;
    QPointer<MeetingPeopleStore> self(this);
    MinutesAPI& api = m_api;
    const QString path = lockPath();
    // Kept in a local because the store may be gone when the request fails.
    std::optional<QString> refused;
    try {
        QCoro::Task<void> taking = api.sendWithoutReply("POST", path);
        co_await taking;
    } catch (const UserError& error) {
        refused = error.text();
    }
    if (!self)
        co_return false;
    if (refused) {
        m_lockError = *refused;
        Q_EMIT changed();
    } else {
        m_hold.start();
    }
    // Brings the holder in, so the page says who is editing.
    detached(this, refresh(), "meeting people fetch");
    // The answer depends on the lock request alone, not on the refresh just started.
    co_return !refused;
}

QCoro::Task<void> MeetingPeopleStore::renewLock()
{
    QPointer<MeetingPeopleStore> self(this);
    // Counts renewals in flight so that endEditing() can wait for them; a slow one may overlap the
    // next tick.
    ++m_renewing;
    QCoro::Task<void> renewing = sendLock(m_api, "POST", lockPath());
    co_await renewing;
    if (!self)
        co_return;
    --m_renewing;
    Q_EMIT renewalEnded();
}

QCoro::Task<void> MeetingPeopleStore::endEditing()
{
    // Stopped before the wait below, so no further renewal can start meanwhile.
    m_hold.stop();
    if (!isShared() || !m_id)
        co_return;
    QPointer<MeetingPeopleStore> self(this);
    // A renewal still on its way would take the lock again after the release.
    const std::chrono::milliseconds renewalWait(MinutesAPI::timeout);
    // One signal ends one renewal, so the count is read again after each wait, as is the store's
    // existence.
    while (self && m_renewing > 0) {
        SignalOrGone<MeetingPeopleStore> renewed(this, &MeetingPeopleStore::renewalEnded, renewalWait);
        co_await renewed;
    }
    if (!self)
        co_return;
    QCoro::Task<void> releasing = sendLock(m_api, "DELETE", lockPath());
    co_await releasing;
    if (!self)
        co_return;
    // Fetches the people again so the cache reflects the release.
    QCoro::Task<void> refreshing = refresh();
    co_await refreshing;
}

void MeetingPeopleStore::leave()
{
    m_poll.stop();
    m_hold.stop();
    // Releases only if the last reply named this user as editor. The task is tied to the client,
    // not the store, because sendLock() uses nothing of the store.
    if (isShared() && m_id && m_data->editor && m_data->editor->you)
        detached(&m_api, sendLock(m_api, "DELETE", lockPath()), "editing lock release");
}
