#pragma once
#include "platform/Generation.h"
#include "team/TeamRecords.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class MinutesAPI;

// The signed-in user's team, the one record of it the whole application reads: whether the user has a team, its
// name and whether the user owns it. Filled by refresh(); a failed refresh keeps what is known. Per user: dropped
// when the session ends or another user signs in, so nobody sees the previous user's team or owner controls.
class DeskTeam : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    explicit DeskTeam(MinutesAPI& api, QObject* parent = nullptr);

    // None while the user has no team or nothing is known yet.
    const std::optional<TeamStatus>& status() const { return m_status; }
    bool hasTeam() const { return m_status.has_value(); }
    // True once a refresh for this user has finished, whatever its outcome.
    bool loaded() const { return m_loaded; }

    // Reads the team from the service. Never fails: a failure only marks the store loaded. A newer refresh, a
    // clear or a change of user drops the reply of one still out.
    QCoro::Task<void> refresh();
    // The user left the team: no team from now on, and no reply still out brings it back.
    void clearStatus();
    // The session's user (none: signed out). Another user, or none, forgets the team and that it was loaded.
    void followUser(const std::optional<QString>& uid);

Q_SIGNALS:
    // The status or the loaded flag changed.
    void changed();

private:
    void assign(std::optional<TeamStatus> status, bool loaded);

    MinutesAPI& m_api;
    std::optional<TeamStatus> m_status;
    bool m_loaded = false;
    Generation m_generation;
    std::optional<QString> m_user;
};
