#pragma once
#include "meeting/MeetingModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

// What the open meeting tells the Ask assistant and the shell.
struct MeetingAskState {
    bool onScreen = false;    // false: the page has gone
    bool editing = false;     // the minutes are open in the editor window
    bool hidden = false;      // the minutes tab shows: no Ask dock
    std::optional<QString> id;
    QString title;
    QString day;
    bool operator==(const MeetingAskState&) const = default;
};

// The life of one meeting page apart from its widgets: it owns the model and the people store, loads the meeting
// when the page appears (once a page of the same meeting just left has sent its action items' saves), keeps the Ask
// state in step, takes and gives up the editing lock, and when the page goes it saves the editor's edits before the
// lock is given up and sends the action items' saves still waiting their turn, keeping the model alive until then.
class MeetingPageState : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushLimitMs = 12000;

    // Takes both objects over; `people` may be null (this build has no sharing).
    MeetingPageState(MeetingModel* model, MeetingPeople* people, QObject* parent = nullptr);
    ~MeetingPageState() override;

    MeetingModel& model() const { return *m_model; }
    // The state that owns `model`, if any: the editor window is built from the meeting the shell is handed.
    static MeetingPageState* of(MeetingModel& model);
    MeetingPeople* people() const { return m_people; }
    const MeetingAskState& ask() const { return m_ask; }
    // "owner" while nothing is known.
    QString access() const;
    bool isViewer() const { return access() == QLatin1String("view"); }
    void setFlushLimit(int ms) { m_flushLimitMs = ms; }

    void appear();
    void selectTab(MeetingTab tab);
    // The minutes tab's Edit: takes the lock, reads the minutes again, then the editor window opens on them.
    void edit();
    // An Edit is taking the lock or reading the minutes again; a second Edit meanwhile does nothing.
    bool startingEdit() const { return m_startingEdit; }
    // The editor window's back and Save.
    void closeEditor();
    // The session or the program is about to end: the editor's edits are saved and the lock given back while the
    // token still works; an Edit under way opens nothing and gives back the lock it took. Only while the editor is
    // open or an Edit is under way, or while an editor closed or a page gone still saves and gives the lock back,
    // which this then waits for (hasLastWork()).
    QCoro::Task<void> finishEditing();
    bool hasLastWork() const
    {
        return m_leaving || m_releasing > 0 || (!m_left && (m_model->editing() || m_startingEdit));
    }
    // The page is going: nothing is written for it from now on. The object deletes itself once the editor's edits
    // are saved, the lock is given up and the action items' saves have ended.
    void leave();

Q_SIGNALS:
    void askChanged();
    void flushEnded();
    void releaseEnded();
    void leaveEnded();
    void startingEditChanged();

private:
    void syncAsk();
    void followMinutes();
    void setStartingEdit(bool starting);
    QCoro::Task<void> runAppear();
    // Ends once the pages of this meeting left before this one have sent their action items' saves.
    QCoro::Task<void> earlierPagesLeft();
    QCoro::Task<void> runEdit();
    QCoro::Task<void> releaseLock();
    QCoro::Task<void> runLeave(bool heldLock);
    QCoro::Task<void> flushWithinLimit();

    MeetingModel* m_model;
    MeetingPeople* m_people;
    MeetingAskState m_ask;
    bool m_left = false;
    bool m_leaving = false; // gone, its edits and lock still on their way
    bool m_minutesEmpty = true;
    bool m_flushDone = false;
    bool m_startingEdit = false; // an Edit is taking the lock or reading the minutes again
    bool m_editDropped = false; // the session ends: the Edit under way opens nothing, its lock given back
    int m_releasing = 0; // closes of the editor still saving its edits or giving the lock back
    int m_flushLimitMs = kFlushLimitMs;
};
