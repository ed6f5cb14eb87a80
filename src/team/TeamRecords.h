#pragma once
#include "json/Json.h"

#include <QList>
#include <QString>
#include <optional>

// The user's team, its people and its activity, as the team calls reply. Replies only; dates stay the service's
// text.

struct TeamStatus {
    QString role; // "owner" for the owner; anything else is an ordinary member
    QString orgId;
    QString name;
    bool active = false;
    std::optional<QString> ownerName;

    bool isOwner() const { return role == QLatin1String("owner"); }
    bool operator==(const TeamStatus&) const = default;
    BOARDLYN_JSON_FIELDS(TeamStatus, role, orgId, name, active, ownerName)
};

// The reply of the team request; no team when the user has none.
struct DeskTeamOut {
    std::optional<TeamStatus> team;
    BOARDLYN_JSON_FIELDS(DeskTeamOut, team)
};

struct TeamMember {
    QString id;
    QString name;
    QString email;
    bool owner = false;
    QString access; // "edit" or "view"
    bool you = false;
    std::optional<qint64> meetings;
    std::optional<QString> joinedAt;

    const QString& key() const { return id; }
    bool operator==(const TeamMember&) const = default;
    BOARDLYN_JSON_FIELDS(TeamMember, id, name, email, owner, access, you, meetings, joinedAt)
};

struct TeamInvite {
    QString id;
    QString email;
    QString access;
    QString createdAt;

    const QString& key() const { return id; }
    bool operator==(const TeamInvite&) const = default;
    BOARDLYN_JSON_FIELDS(TeamInvite, id, email, access, createdAt)
};

struct TeamPeople {
    QList<TeamMember> members;
    QList<TeamInvite> invites; // not yet accepted

    bool operator==(const TeamPeople&) const = default;
    BOARDLYN_JSON_FIELDS(TeamPeople, members, invites)
};

struct TeamCounts {
    qint64 meetings = 0;
    qint64 minutes = 0;
    double seconds = 0;

    bool operator==(const TeamCounts&) const = default;
    BOARDLYN_JSON_FIELDS(TeamCounts, meetings, minutes, seconds)
};

struct TeamPersonCounts {
    QString id;
    QString name;
    bool you = false;
    qint64 meetings = 0;
    qint64 minutes = 0;
    double seconds = 0;

    const QString& key() const { return id; }
    bool operator==(const TeamPersonCounts&) const = default;
    BOARDLYN_JSON_FIELDS(TeamPersonCounts, id, name, you, meetings, minutes, seconds)
};

// Events have no identity of their own; lists show them by position.
struct TeamEvent {
    QString kind; // "invite", "join", "leave", "access", "team" or another word
    QString text;
    std::optional<QString> sub;
    QString at;

    bool operator==(const TeamEvent&) const = default;
    BOARDLYN_JSON_FIELDS(TeamEvent, kind, text, sub, at)
};

struct TeamActivityData {
    struct Stats {
        QString from;
        TeamCounts total;
        TeamCounts previous; // the period compared with
        QList<TeamPersonCounts> people;

        bool operator==(const Stats&) const = default;
        BOARDLYN_JSON_FIELDS(Stats, from, total, previous, people)
    };

    Stats stats;
    QList<TeamEvent> events;

    bool operator==(const TeamActivityData&) const = default;
    BOARDLYN_JSON_FIELDS(TeamActivityData, stats, events)
};
