#pragma once
#include "platform/LatestAction.h"
#include "sharing/SharingRecords.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class DeskTeam;
class MinutesAPI;

// The action items teammates assigned to the signed-in user, in the service's order. Without a team nothing is
// asked and the list is empty. A failed load keeps the list; a newer load or a change of user drops an older reply.
class AssignedStore : public QObject {
    Q_OBJECT
public:
    AssignedStore(MinutesAPI& api, DeskTeam& team, QObject* parent = nullptr);

    const QList<AssignedAction>& items() const { return m_items; }
    // The open ones (not done), in order.
    QList<AssignedAction> openItems() const;

    // Never fails.
    QCoro::Task<void> load();
    // Marks the action done or not, with the note when it is not empty, then reloads; throws the client's error,
    // leaving the list as it was.
    QCoro::Task<void> update(QString id, bool done, QString note);
    // The session's user; another user, or none, starts from an empty list.
    void followUser(const std::optional<QString>& uid);

Q_SIGNALS:
    void changed();

private:
    void setItems(QList<AssignedAction> items);

    MinutesAPI& m_api;
    DeskTeam& m_team;
    QList<AssignedAction> m_items;
    // Background reads: nothing shows them running, and a failure is logged and keeps what is shown.
    LatestAction m_load;
    std::optional<QString> m_user;
};
