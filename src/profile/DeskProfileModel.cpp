/*
 * Gathers what the profile page shows from the profile reply, the session's user and the calendar
 * service. The texts are worked out on each call from the last reply and the session, so a change
 * of sign-in state needs no copying, just the forwarded changed() signal. load() fills the state
 * in steps, while nameSaved() and autoDeleteConfirmed() patch the held reply without a request.
 */
#include "profile/DeskProfileModel.h"

#include "auth/AccountCalls.h"
#include "auth/AuthService.h"
#include "capture/CalendarConnectService.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "profile/ProfileText.h"
#include "team/DeskTeam.h"

#include <QPointer>

DeskProfileModel::DeskProfileModel(Parts parts, QObject* parent) : QObject(parent), m_parts(parts)
{
    connect(&m_parts.auth, &AuthService::stateChanged, this, &DeskProfileModel::changed);
}

void DeskProfileModel::open(Page page)
{
    if (!setIfChanged(m_page, page))
        return;
    Q_EMIT changed();
}

std::optional<AuthUser> DeskProfileModel::sessionUser() const
{
    const AuthState& state = m_parts.auth.state();
    return state.isSignedIn() ? state.user() : std::nullopt;
}

QString DeskProfileModel::email() const
{
    return profile::email(m_me, sessionUser());
}

QString DeskProfileModel::displayName() const
{
    return profile::displayName(m_me, sessionUser());
}

QString DeskProfileModel::initials() const
{
    return profile::initials(displayName(), email());
}

QString DeskProfileModel::nameToEdit() const
{
    // A name present in the profile wins even when it is empty.
    if (m_me && m_me->displayName)
        return *m_me->displayName;
    const std::optional<AuthUser> user = sessionUser();
    return user && user->displayName ? *user->displayName : QString();
}

QCoro::Task<void> DeskProfileModel::load()
{
    QPointer<DeskProfileModel> self(this);
    // The references are copied into the coroutine's frame, so later steps need not reach them
    // through this object.
    Parts parts = m_parts;
    try {
        QCoro::Task<std::optional<ProfileMe>> reading = account::profile(parts.api);
        std::optional<ProfileMe> me = co_await reading;
        // The page may have closed during the wait, so this test follows each wait before a member
        // is used.
        if (!self)
            co_return;
        // An absent reply keeps the profile already held.
        if (me) {
            m_me = std::move(me);
            Q_EMIT changed();
        }
    } catch (const std::exception&) {
        qCInfo(lcApp) << "the profile could not be read; the session's name stays";
    }
    if (!self)
        co_return;
    QCoro::Task<void> refreshing = parts.team.refresh();
    co_await refreshing;
    if (!self)
        co_return;
    if (!parts.layouts.layout()) {
        QCoro::Task<void> layouts = parts.layouts.load();
        co_await layouts;
        if (!self)
            co_return;
    }
    try {
        QCoro::Task<CalendarStatus> asking = parts.calendar.status();
        const CalendarStatus status = co_await asking;
        if (!self)
            co_return;
        m_calendar = profile::calendarText(status);
        Q_EMIT changed();
    } catch (const std::exception&) {
        qCInfo(lcApp) << "the calendar's state could not be read";
    }
}

void DeskProfileModel::nameSaved(const QString& name)
{
    ProfileMe me;
    me.displayName = name;
    // Read from the old m_me before it is replaced below; without an address there, the one on
    // show is taken over.
    me.email = m_me && m_me->email ? m_me->email : std::optional<QString>(email());
    me.autoDeleteTranscripts = m_me ? m_me->autoDeleteTranscripts : std::nullopt;
    m_me = me;
    Q_EMIT changed();
}

void DeskProfileModel::autoDeleteConfirmed(bool value)
{
    if (!m_me)
        m_me = ProfileMe{};
    // An unset value differs from false, so a first confirmed false is stored and announced too.
    if (m_me->autoDeleteTranscripts == value)
        return;
    m_me->autoDeleteTranscripts = value;
    Q_EMIT changed();
}
