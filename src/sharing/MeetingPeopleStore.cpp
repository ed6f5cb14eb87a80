#include "sharing/MeetingPeopleStore.h"

#include "net/HttpMethod.h"
#include "net/MinutesAPI.h"
#include "platform/Detached.h"
#include "platform/LatestAction.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharingCalls.h"
#include "sharing/SharingText.h"

#include <QPointer>
#include <functional>

const QString MeetingPeopleStore::kFreeNoteTail = QStringLiteral(" has finished editing. You can edit the minutes now.");
const QString MeetingPeopleStore::kUnknownSharing =
    QStringLiteral("Couldn\u2019t check whether someone else is editing these minutes. Try again.");

namespace {
QCoro::Task<void> sendRelease(MinutesAPI& api, QString meetingId)
{
    try {
        QCoro::Task<void> releasing = sharing::lockMeeting(api, meetingId, false);
        co_await releasing;
    } catch (const UserError&) {
        qCInfo(lcNet) << "editing lock release failed";
    }
}

// Gives the lock back once the renewals asked before it have ended. It holds only the client and the line, so it
// finishes whatever happens to the page; a failure is logged and otherwise ignored.
QCoro::Task<void> releaseLock(MinutesAPI& api, QString meetingId, std::shared_ptr<SerialActions> line)
{
    QCoro::Task<bool> turn = line->run([&api, meetingId] { return sendRelease(api, meetingId); });
    co_await turn;
}

QCoro::Task<void> sendRenewal(MinutesAPI& api, QString meetingId, std::function<void(const QString&)> refused)
{
    try {
        QCoro::Task<void> renewing = sharing::lockMeeting(api, meetingId, true);
        co_await renewing;
    } catch (const MinutesAPIError& error) {
        // Only the service's own refusal ends the lock; a lost connection keeps editing and renewing.
        if (error.kind() == MinutesAPIError::Kind::refused)
            refused(error.text());
        else
            qCInfo(lcNet) << "editing lock renewal did not reach the service";
    } catch (const UserError&) {
        qCInfo(lcNet) << "editing lock renewal failed";
    }
}

// One renewal, in its turn; the refusal, if any, goes back to the store while it exists.
QCoro::Task<void> renewLock(MinutesAPI& api, QString meetingId, std::shared_ptr<SerialActions> line,
                            std::function<void(const QString&)> refused)
{
    QCoro::Task<bool> turn = line->run([&api, meetingId, refused] { return sendRenewal(api, meetingId, refused); });
    co_await turn;
}
} // namespace

MeetingPeopleStore::MeetingPeopleStore(MinutesAPI& api, MeetingPeopleTiming timing, QObject* parent)
    : MeetingPeople(parent)
    , m_api(api)
    , m_line(std::make_shared<SerialActions>())
{
    m_poll.setInterval(timing.poll);
    m_hold.setInterval(timing.renew);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // Until a first reply arrives nothing says the meeting is unshared, so the poll keeps asking; one read at
        // a time.
        if (m_id && m_reading == 0 && (!m_data || isShared()))
            detached(this, refresh(), "meeting people poll");
    });
    connect(&m_hold, &QTimer::timeout, this, &MeetingPeopleStore::renew);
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
    if (setIfChanged(m_notifyFree, notify))
        Q_EMIT changed();
}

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

void MeetingPeopleStore::open(const std::optional<QString>& meetingId)
{
    if (!meetingId || meetingId == m_id)
        return;
    m_id = meetingId;
    m_meeting.next();
    // The previous meeting's people stay until this one's first reply.
    m_poll.start();
    detached(this, refresh(), "meeting people fetch");
}

QCoro::Task<void> MeetingPeopleStore::refresh()
{
    if (!m_id)
        return []() -> QCoro::Task<void> { co_return; }();
    return runRefresh();
}

QCoro::Task<void> MeetingPeopleStore::runRefresh()
{
    QPointer<MeetingPeopleStore> self(this);
    const Generation::Ticket ticket = m_meeting.current();
    const QString meetingId = *m_id;
    const Generation::Ticket read = m_reads.next();
    std::optional<MeetingPeopleData> reply;
    ++m_reading;
    try {
        QCoro::Task<std::optional<MeetingPeopleData>> fetching = sharing::meetingPeople(m_api, meetingId);
        reply = co_await fetching;
    } catch (const UserError&) {
        // the next tick tries again
    }
    if (self)
        --m_reading;
    if (!self || !m_meeting.isCurrent(ticket) || !reply || !m_reads.accept(read))
        co_return;
    apply(*reply);
}

void MeetingPeopleStore::apply(const MeetingPeopleData& data)
{
    const QString other = data.editor && !data.editor->you ? data.editor->name : QString();
    bool changedAny = m_data != data;
    if (!m_lastOther.isEmpty() && other.isEmpty() && m_notifyFree) {
        m_freeNote = sharing::firstWord(m_lastOther) + kFreeNoteTail;
        m_notifyFree = false;
        changedAny = true;
    }
    m_lastOther = other;
    m_data = data;
    m_givenBack = false;
    // The lock ran out and someone else has it now: say so while the user still has the editor open.
    if (!other.isEmpty() && (m_held || !m_lockLost.isEmpty()))
        changedAny = setLost({}) || changedAny;
    if (changedAny)
        Q_EMIT changed();
}

bool MeetingPeopleStore::setLost(const QString& why)
{
    const bool was = m_held;
    m_held = false;
    m_hold.stop();
    const std::optional<QString> holder = otherEditor();
    const QString lost =
        (holder          ? *holder + QStringLiteral(" is editing these minutes now.")
         : why.isEmpty() ? QStringLiteral("Your turn to edit these minutes has ended.")
                         : why)
        + QStringLiteral(" What you typed stays in the editor: copy it before you go back.");
    if (!was && lost == m_lockLost)
        return false;
    m_lockLost = lost;
    return true;
}

void MeetingPeopleStore::setTaking(bool taking)
{
    if (setIfChanged(m_taking, taking))
        Q_EMIT changed();
}

QCoro::Task<bool> MeetingPeopleStore::beginEditing()
{
    if (m_taking)
        co_return false; // the first Edit is already asking
    if (!m_lockError.isEmpty() || !m_lockLost.isEmpty()) {
        m_lockError.clear();
        m_lockLost.clear();
        Q_EMIT changed();
    }
    // A meeting never saved has nobody to share it with.
    if (!m_id)
        co_return true;
    if (m_held)
        co_return true;
    QCoro::Task<bool> taking = takeLock();
    co_return co_await taking;
}

QCoro::Task<bool> MeetingPeopleStore::takeLock()
{
    QPointer<MeetingPeopleStore> self(this);
    setTaking(true);
    // Whether the meeting is shared decides whether a lock is needed: without a reply yet, ask first.
    if (!m_data) {
        QCoro::Task<void> reading = refresh();
        co_await reading;
        if (!self)
            co_return false;
        if (!m_data) {
            m_lockError = kUnknownSharing;
            m_taking = false;
            Q_EMIT changed();
            co_return false;
        }
    }
    if (!isShared() || m_left) {
        setTaking(false);
        co_return !m_left;
    }
    MinutesAPI& api = m_api;
    const QString meetingId = *m_id;
    const std::shared_ptr<SerialActions> line = m_line;
    std::optional<QString> refused;
    try {
        // On the line of the renewals and releases: a release still waiting there must reach the service before
        // this take, or it would give back the lock just taken.
        QCoro::Task<bool> posting = line->run([&api, meetingId] { return sharing::lockMeeting(api, meetingId, true); });
        if (!co_await posting)
            refused = UserError::somethingWentWrong();
    } catch (const UserError& error) {
        refused = error.text();
    }
    if (!self || m_left) {
        // The page went while the lock was being taken: give it straight back.
        if (!refused)
            detached(&api, releaseLock(api, meetingId, line), "editing lock release");
        co_return false;
    }
    m_taking = false;
    if (refused) {
        m_lockError = *refused;
    } else {
        m_held = true;
        m_hold.start();
        // A read begun before the lock was taken shows who edited then: it must not mark this lock as lost.
        m_reads.invalidate();
    }
    Q_EMIT changed();
    // Brings the holder in, so the page says who is editing.
    detached(this, refresh(), "meeting people fetch");
    co_return !refused;
}

void MeetingPeopleStore::renew()
{
    // One renewal at a time: ticks while one is out would queue behind it and go out back to back.
    if (!m_held || !m_id || m_renewing)
        return;
    m_renewing = true;
    QPointer<MeetingPeopleStore> self(this);
    const Generation::Ticket ticket = m_meeting.current();
    auto refused = [self, ticket](const QString& why) {
        if (!self || !self->m_held || !self->m_meeting.isCurrent(ticket))
            return;
        if (self->setLost(why))
            Q_EMIT self->changed();
        detached(self, self->refresh(), "meeting people fetch");
    };
    auto ended = [self] {
        if (!self)
            return;
        self->m_renewing = false;
        Q_EMIT self->lockRequestEnded(HttpMethod::Post);
    };
    detached(
        &m_api,
        [](MinutesAPI& api, QString meetingId, std::shared_ptr<SerialActions> line,
           std::function<void(const QString&)> no, std::function<void()> done) -> QCoro::Task<void> {
            QCoro::Task<void> renewing = renewLock(api, std::move(meetingId), std::move(line), std::move(no));
            co_await renewing;
            done();
        }(m_api, *m_id, m_line, std::move(refused), std::move(ended)),
        "editing lock renewal");
}

QCoro::Task<void> MeetingPeopleStore::release()
{
    m_hold.stop();
    if (!m_held || !m_id)
        return []() -> QCoro::Task<void> { co_return; }();
    m_held = false;
    // A read begun before the release shows the lock as the user's still: it must not claim it back for leave().
    m_reads.invalidate();
    m_givenBack = true;
    return releaseLock(m_api, *m_id, m_line);
}

QCoro::Task<void> MeetingPeopleStore::endEditing()
{
    QPointer<MeetingPeopleStore> self(this);
    const bool held = m_held;
    if (!m_lockLost.isEmpty()) {
        m_lockLost.clear();
        Q_EMIT changed();
    }
    QCoro::Task<void> releasing = release();
    co_await releasing;
    if (!self || !held)
        co_return;
    Q_EMIT lockRequestEnded(HttpMethod::Delete);
    QCoro::Task<void> refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<void> MeetingPeopleStore::cancelEditing(QString why)
{
    if (setIfChanged(m_lockError, why))
        Q_EMIT changed();
    QCoro::Task<void> ending = endEditing();
    co_await ending;
}

QCoro::Task<void> MeetingPeopleStore::leave()
{
    m_left = true;
    m_poll.stop();
    // A lock the last reply shows as the user's is given back too: it may be one this client lost track of. The two
    // writers of the hold, that reply and a release, go by which came last: a reply read before the user's own
    // release shows the lock just given back.
    if (!m_held && !m_givenBack && m_id && m_data && m_data->editor && m_data->editor->you)
        m_held = true;
    return release();
}
