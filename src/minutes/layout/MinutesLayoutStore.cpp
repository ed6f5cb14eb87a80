/*
 * Holds one optional layout and lets only the newest request write it. load() and taking() each
 * draw a ticket before awaiting their reply and assign it only while that ticket is current;
 * setLayout() and clear() invalidate the outstanding tickets first. Every path ends in assign(),
 * which signals only when the value really changed.
 */
#include "minutes/layout/MinutesLayoutStore.h"

#include "minutes/layout/LayoutCalls.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QPointer>

MinutesLayoutStore::MinutesLayoutStore(MinutesAPI& api, QObject* parent) : QObject(parent), m_api(api) {}

QCoro::Task<void> MinutesLayoutStore::load()
{
    QPointer<MinutesLayoutStore> self(this);
    const Generation::Ticket ticket = m_generation.next();
    std::optional<MinutesLayoutData> reply;
    try {
        QCoro::Task<std::optional<MinutesLayoutData>> reading = minutes::minutesLayout(m_api);
        reply = co_await reading;
    } catch (const std::exception&) {
        qCInfo(lcMinutes) << "minutes layout load failed; the layout stays";
        co_return;
    }
    if (!self || !m_generation.isCurrent(ticket) || !reply)
        co_return;
    assign(std::move(reply));
}

void MinutesLayoutStore::setLayout(MinutesLayoutData layout)
{
    m_generation.invalidate();
    assign(std::move(layout));
}

QCoro::Task<MinutesLayoutData> MinutesLayoutStore::taking(QCoro::Task<MinutesLayoutData> call)
{
    QPointer<MinutesLayoutStore> self(this);
    const Generation::Ticket ticket = m_generation.next();
    MinutesLayoutData reply = co_await call;
    if (self && m_generation.isCurrent(ticket))
        assign(reply);
    co_return reply;
}

void MinutesLayoutStore::clear()
{
    m_generation.invalidate();
    assign(std::nullopt);
}

void MinutesLayoutStore::followUser(const std::optional<QString>& uid)
{
    // The same user signing in again keeps the layout. No user goes on to clear() even if there
    // was none before, because an unset uid fails the second test.
    if (uid == m_user && uid)
        return;
    m_user = uid;
    clear();
}

void MinutesLayoutStore::assign(std::optional<MinutesLayoutData> layout)
{
    if (!setIfChanged(m_layout, std::move(layout)))
        return;
    Q_EMIT layoutChanged();
}
