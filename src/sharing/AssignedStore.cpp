/*
 * Holds the actions assigned to the current user and emits changed() when a new list differs from
 * the old. update() does not edit the list itself: it sends the change, then load() fetches the
 * list again. Having no team or switching user empties it, and a load without a reply leaves it as
 * it is.
 */
#include "sharing/AssignedStore.h"

#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharingCalls.h"
#include "team/DeskTeam.h"

#include <QPointer>

AssignedStore::AssignedStore(MinutesAPI& api, DeskTeam& team, QObject* parent)
    : QObject(parent), m_api(api), m_team(team)
    , m_load({{}, QString(), [](const QString&) { qCInfo(lcNet) << "assigned actions load failed; the list stays"; },
              LatestAction::Start::silent})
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
    if (!m_team.hasTeam()) {
        m_load.supersede();
        setItems({});
        co_return;
    }
    QCoro::Task<std::optional<AssignedOut>> reading = sharing::assignedActions(m_api);
    QCoro::Task<bool> running = m_load.run(this, std::move(reading), [this](std::optional<AssignedOut> reply) {
        if (reply)
            setItems(std::move(reply->items));
    });
    co_await running;
}

QCoro::Task<void> AssignedStore::update(QString id, bool done, QString note)
{
    QPointer<AssignedStore> self(this);
    QCoro::Task<void> sending = sharing::completeAssigned(m_api, id, done, note);
    co_await sending;
    // The store may be destroyed while the request is awaited, so no member is touched before this
    // check.
    if (!self)
        co_return;
    QCoro::Task<void> reloading = load();
    co_await reloading;
}

void AssignedStore::followUser(const std::optional<QString>& uid)
{
    // Only a repeated signed-in user is skipped; signing out clears again, harmlessly, as an
    // already empty list emits nothing.
    if (uid == m_user && uid)
        return;
    m_user = uid;
    m_load.supersede();
    setItems({});
}

void AssignedStore::setItems(QList<AssignedAction> items)
{
    if (setIfChanged(m_items, std::move(items)))
        Q_EMIT changed();
}
