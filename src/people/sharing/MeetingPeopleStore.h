#pragma once
#include "meeting/MeetingSeams.h"
#include "platform/Generation.h"

#include <QTimer>
#include <chrono>

class MinutesAPI;

// How often the store re-reads a shared meeting's people and renews a held lock; tests shorten both.
struct MeetingPeopleTiming {
    std::chrono::milliseconds poll{20000};
    std::chrono::milliseconds renew{60000};
};

// The sharing state of one open meeting: who has access, who holds the minutes' editing lock, and the lock itself.
// It reads the people once when opened and, while the meeting is shared, again on every poll tick; it takes the
// lock before the user edits, renews it while held and gives it back. Main thread only; every failure but a
// refused lock is silent.
class MeetingPeopleStore final : public MeetingPeople {
    Q_OBJECT
public:
    static const QString kFreeNoteTail;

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
    void open(const std::optional<QString>& meetingId) override;
    QCoro::Task<bool> beginEditing() override;
    QCoro::Task<void> endEditing() override;
    void leave() override;

    bool isShared() const { return m_data && m_data->isShared(); }
    const std::optional<QString>& meetingId() const { return m_id; }
    bool polling() const { return m_poll.isActive(); }
    bool holding() const { return m_hold.isActive(); }
    // Fetches the people once and applies them; failures and a null reply change nothing.
    QCoro::Task<void> refresh();
    // Takes a whole reply (also the invite dialog's), noting when the other editor has just finished.
    void apply(const MeetingPeopleData& data);

Q_SIGNALS:
    void renewalEnded();

private:
    QString lockPath() const;
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> renewLock();

    MinutesAPI& m_api;
    std::optional<QString> m_id;
    std::optional<MeetingPeopleData> m_data;
    bool m_notifyFree = false;
    QString m_freeNote;
    QString m_lockError;
    QString m_lastOther;
    QTimer m_poll;
    QTimer m_hold;
    int m_renewing = 0;
    Generation m_meeting; // a reply for an earlier meeting is dropped
};
