#include "sharing/AssignedStore.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharingCalls.h"
#include "team/DeskTeam.h"

#include <QPointer>

AssignedStore::AssignedStore(MinutesAPI& api, DeskTeam& team, QObject* parent)
    : QObject(parent), m_api(api), m_team(team)
{
}

QList<AssignedAction> AssignedStore::openItems() const
{
    QList<AssignedAction> out;
    for (const AssignedAction& item : m_items)
        if (!item.done)
            out.append(item);
    return out;
}

QCoro::Task<void> AssignedStore::load()
{
    const Generation::Ticket ticket = m_generation.next();
    if (!m_team.hasTeam()) {
        setItems({});
        co_return;
    }
    QPointer<AssignedStore> self(this);
    std::optional<AssignedOut> reply;
    try {
        QCoro::Task<std::optional<AssignedOut>> reading = minutes::assignedActions(m_api);
        reply = co_await reading;
    } catch (const UserError&) {
        qCInfo(lcNet) << "assigned actions load failed; the list stays";
        co_return;
    }
    if (!self || !m_generation.isCurrent(ticket) || !reply)
        co_return;
    setItems(std::move(reply->items));
}

QCoro::Task<void> AssignedStore::update(QString id, bool done, QString note)
{
    QPointer<AssignedStore> self(this);
    QCoro::Task<void> sending = minutes::completeAssigned(m_api, id, done, note);
    co_await sending;
    if (!self)
        co_return;
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

void AssignedStore::followUser(const std::optional<QString>& uid)
{
    if (uid == m_user && uid)
        return;
    m_user = uid;
    m_generation.invalidate();
    setItems({});
}

void AssignedStore::setItems(QList<AssignedAction> items)
{
    if (setIfChanged(m_items, std::move(items)))
        Q_EMIT changed();
}
