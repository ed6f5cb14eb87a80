#pragma once
#include "platform/LatestAction.h"
#include "sharing/SharingRecords.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class DeskTeam;
class MinutesAPI;

// The meetings teammates shared with the signed-in user, in the service's order, and whether a load has finished
// (with or without a list). Without a team nothing is asked. A failed load keeps the rows and still counts as
// finished; a newer load or a change of user drops an older reply.
class SharedMeetingsStore : public QObject {
    Q_OBJECT
public:
    SharedMeetingsStore(MinutesAPI& api, DeskTeam& team, QObject* parent = nullptr);

    const QList<SharedMeeting>& rows() const { return m_rows; }
    bool loaded() const { return m_loaded; }

    // Never fails.
    QCoro::Task<void> load();
    // The session's user; another user, or none, starts from nothing loaded.
    void followUser(const std::optional<QString>& uid);

Q_SIGNALS:
    void changed();

private:
    void assign(QList<SharedMeeting> rows, bool loaded);

    MinutesAPI& m_api;
    DeskTeam& m_team;
    QList<SharedMeeting> m_rows;
    bool m_loaded = false;
    // Background reads: nothing shows them running, and a failure is logged and keeps what is shown.
    LatestAction m_load;
    std::optional<QString> m_user;
};
