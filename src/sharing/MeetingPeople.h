#pragma once
#include "sharing/SharingRecords.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Who may do what on a shared meeting, and its editing lock.
class MeetingPeople : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Someone an action item can be given to.
    struct Assignee {
        QString userId;
        QString name;
        bool operator==(const Assignee&) const = default;
    };

    // The latest sharing reply; none until the first one arrives.
    virtual const std::optional<MeetingPeopleData>& data() const = 0;
    // The meeting's teammates, then the people with access; empty without data.
    virtual QList<Assignee> assignees() const = 0;
    // The user asked to be told when the other editor has finished.
    virtual bool notifyFree() const = 0;
    virtual void setNotifyFree(bool notify) = 0;
    // "owner" while nothing is known.
    virtual QString access() const = 0;
    virtual std::optional<QString> ownerName() const = 0;
    // The name of someone else holding the lock.
    virtual std::optional<QString> otherEditor() const = 0;
    virtual QString freeNote() const = 0;
    virtual void dismissFreeNote() = 0;
    virtual QString lockError() const = 0;
    // Asking the service for the lock: the user's Edit waits on it.
    virtual bool takingLock() const = 0;
    // The lock ran out or someone else took it while the user was editing; says who edits now. Empty otherwise.
    virtual QString lockLost() const = 0;
    virtual void open(const std::optional<QString>& meetingId) = 0;
    // True when the user may edit: the lock was taken, or the meeting is known not to be shared.
    virtual QCoro::Task<bool> beginEditing() = 0;
    virtual QCoro::Task<void> endEditing() = 0;
    // Editing could not begin after the lock was taken (the minutes could not be read): the lock is given back and
    // `why` is shown as a refused lock's reason is.
    virtual QCoro::Task<void> cancelEditing(QString why) = 0;
    // The page is going: nothing more is read, and a held lock is given back; the task ends once the release has
    // reached the service (or failed), whatever happens to this object meanwhile.
    virtual QCoro::Task<void> leave() = 0;

Q_SIGNALS:
    void changed();
};
