#pragma once
#include "sharing/MeetingPeople.h"
#include "platform/Generation.h"

#include <QTimer>
#include <chrono>
#include <memory>

class MinutesAPI;
class SerialActions;

// How often the store re-reads a shared meeting's people and renews a held lock; tests shorten both.
struct MeetingPeopleTiming {
    std::chrono::milliseconds poll{20000};
    std::chrono::milliseconds renew{60000};
};

// The sharing state of one open meeting: who has access, who holds the minutes' editing lock, and the lock itself.
// It reads the people when opened and again on every poll tick until a reply arrives and while the meeting is shared;
// it takes the lock before the user edits (reading the people first when none are known yet), renews it while held,
// notices when it is lost, and gives it back when editing ends or the page goes. Main thread only; background reads
// and releases fail silently.
class MeetingPeopleStore final : public MeetingPeople {
    Q_OBJECT
public:
    static const QString kFreeNoteTail;
    static const QString kUnknownSharing;

    explicit MeetingPeopleStore(MinutesAPI& api, MeetingPeopleTiming timing = {}, QObject* parent = nullptr);
    ~MeetingPeopleStore() override;

    const std::optional<MeetingPeopleData>& data() const override { return m_data; }
    QList<Assignee> assignees() const override;
    bool notifyFree() const override { return m_notifyFree; }
    void setNotifyFree(bool notify) override;
    QString access() const override;
    std::optional<QString> ownerName() const override;
    std::optional<QString> otherEditor() const override;
    QString freeNote() const override { return m_freeNote; }
    void dismissFreeNote() override;
    QString lockError() const override { return m_lockError; }
    bool takingLock() const override { return m_taking; }
    QString lockLost() const override { return m_lockLost; }
    void open(const std::optional<QString>& meetingId) override;
    QCoro::Task<bool> beginEditing() override;
    QCoro::Task<void> endEditing() override;
    QCoro::Task<void> cancelEditing(QString why) override;
    QCoro::Task<void> leave() override;

    bool isShared() const { return m_data && m_data->isShared(); }
    const std::optional<QString>& meetingId() const { return m_id; }
    bool polling() const { return m_poll.isActive(); }
    // The user holds the lock as far as this client knows (taken and not given back or lost).
    bool holding() const { return m_held; }
    // Fetches the people once and applies them; failures and a null reply change nothing.
    QCoro::Task<void> refresh();
    // Takes a whole reply (also the invite dialog's), noting when the other editor has just finished and when a held
    // lock has passed to someone else.
    void apply(const MeetingPeopleData& data);

Q_SIGNALS:
    // A renewal (or a release) has finished; tests follow the renewal cadence by it.
    void lockRequestEnded(const QByteArray& method);

private:
    QCoro::Task<void> runRefresh();
    QCoro::Task<bool> takeLock();
    void renew();
    // Ends the user's hold and says why; true when anything changed.
    bool setLost(const QString& why);
    void setTaking(bool taking);
    // Gives a held lock back; the returned task finishes whatever happens to the store.
    QCoro::Task<void> release();

    MinutesAPI& m_api;
    std::optional<QString> m_id;
    std::optional<MeetingPeopleData> m_data;
    bool m_notifyFree = false;
    QString m_freeNote;
    QString m_lockError;
    QString m_lockLost;
    QString m_lastOther;
    bool m_taking = false;
    bool m_held = false;
    bool m_givenBack = false; // a release went out after the last reply applied
    bool m_renewing = false; // a renewal is out
    bool m_left = false;
    int m_reading = 0; // people reads on their way
    // Reads are numbered as they start: a reply older than one already applied (a slow read begun before the lock
    // was taken) would put back who was editing then.
    Generation m_reads;
    QTimer m_poll;
    QTimer m_hold;
    // Renewals and releases one at a time, shared with the tasks that outlive the store: a release waits for the
    // renewals asked before it, or a late renewal would take the lock again after it was given back.
    std::shared_ptr<SerialActions> m_line;
    Generation m_meeting; // a reply for an earlier meeting is dropped
};
