#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class MeetingModel;

// What the user is looking at, as far as the Ask dock cares. The main window writes `docked` (its content is wide
// enough for the dock to stay open); the meeting page writes the rest while it is on screen: the meeting (the dock
// then answers about it), `hidden` (its minutes tab shows), `editing` and `wordMeeting` (its minutes are edited).
// While `editing` or `hidden` is true neither the dock nor its launcher shows.
class DeskAskContext : public QObject {
    Q_OBJECT
public:
    struct Meeting {
        std::optional<QString> id; // none for a meeting not saved on the service yet
        QString title;
        QString day; // a short date label, "" when there is none
        bool operator==(const Meeting&) const = default;
    };

    using QObject::QObject;

    const std::optional<Meeting>& meeting() const { return m_meeting; }
    bool docked() const { return m_docked; }
    bool editing() const { return m_editing; }
    MeetingModel* wordMeeting() const;
    bool hidden() const { return m_hidden; }

    void setMeeting(const std::optional<Meeting>& meeting);
    void setDocked(bool docked);
    void setEditing(bool editing);
    void setWordMeeting(MeetingModel* meeting);
    void setHidden(bool hidden);

Q_SIGNALS:
    void meetingChanged();
    void dockedChanged(bool docked);
    void editingChanged(bool editing);
    void wordMeetingChanged();
    void hiddenChanged(bool hidden);

private:
    std::optional<Meeting> m_meeting;
    bool m_docked = false;
    bool m_editing = false;
    QPointer<MeetingModel> m_wordMeeting;
    bool m_hidden = false;
};
