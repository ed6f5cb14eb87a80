#pragma once
#include "json/Json.h"

#include <QList>
#include <QString>
#include <optional>

// Who may see and edit a meeting, what others shared with the user and what they assigned to the user. Replies
// only: the app never sends these back. Dates stay the service's text.

struct MeetingPerson {
    QString shareId; // names the person in the access-change call
    QString userId;
    QString name;
    QString email;
    QString access; // "edit" or "view"
    bool you = false;
    std::optional<QString> invitedAt;
    std::optional<QString> openedAt; // absent until the person opens the meeting

    const QString& key() const { return shareId; }
    bool operator==(const MeetingPerson&) const = default;
    BOARDLYN_JSON_FIELDS(MeetingPerson, shareId, userId, name, email, access, you, invitedAt, openedAt)
};

struct Teammate {
    QString userId;
    QString name;
    QString email;
    QString teamAccess; // "view" marks a view-only member

    const QString& key() const { return userId; }
    bool operator==(const Teammate&) const = default;
    BOARDLYN_JSON_FIELDS(Teammate, userId, name, email, teamAccess)
};

// The holder of a meeting's minutes editing lock.
struct MeetingEditor {
    QString userId;
    QString name;
    bool you = false;
    QString since;

    bool operator==(const MeetingEditor&) const = default;
    BOARDLYN_JSON_FIELDS(MeetingEditor, userId, name, you, since)
};

struct MeetingPeopleData {
    struct Owner {
        QString userId;
        QString name;
        bool you = false;

        bool operator==(const Owner&) const = default;
        BOARDLYN_JSON_FIELDS(Owner, userId, name, you)
    };

    QString access; // the user's own: "owner", "edit" or "view"
    Owner owner;
    QList<MeetingPerson> people;
    std::optional<QList<Teammate>> teammates;
    std::optional<MeetingEditor> editor; // absent when nobody holds the lock

    bool isShared() const { return !people.isEmpty() || access != QLatin1String("owner"); }

    bool operator==(const MeetingPeopleData&) const = default;
    BOARDLYN_JSON_FIELDS(MeetingPeopleData, access, owner, people, teammates, editor)
};

struct SharedMeeting {
    QString id;
    QString title;
    std::optional<QString> duration;
    QString createdAt;
    std::optional<QString> meetingDate;
    bool hasMinutes = false;
    QString access; // "edit" or "view"
    QString sharedBy;

    const QString& key() const { return id; }
    bool operator==(const SharedMeeting&) const = default;
    BOARDLYN_JSON_FIELDS(SharedMeeting, id, title, duration, createdAt, meetingDate, hasMinutes, access, sharedBy)
};

struct AssignedAction {
    struct Update {
        QString by;
        QString text;
        std::optional<QString> at;

        bool operator==(const Update&) const = default;
        BOARDLYN_JSON_FIELDS(Update, by, text, at)
    };

    QString id;
    QString text;
    std::optional<QString> due; // "yyyy-MM-dd"; may also be empty
    bool done = false;
    std::optional<Update> update;
    QString meeting; // the title of the meeting it comes from
    QString meetingDate;
    QString from;

    const QString& key() const { return id; }
    bool operator==(const AssignedAction&) const = default;
    BOARDLYN_JSON_FIELDS(AssignedAction, id, text, due, done, update, meeting, meetingDate, from)
};

struct SharedMeetingsOut {
    QList<SharedMeeting> items;
    BOARDLYN_JSON_FIELDS(SharedMeetingsOut, items)
};

struct AssignedOut {
    QList<AssignedAction> items;
    BOARDLYN_JSON_FIELDS(AssignedOut, items)
};
