#pragma once
#include "transcription/TranscriptRecord.h"
#include "sharing/MeetingPeople.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class PlainPress;

// Whom an action item is for: "Done by" and a first name for a done item someone ticked off, else the owner (or
// "No owner yet"). With `canAssign` a click opens a picker of `team` and a "No one" row; a choice is handed to
// `assign` (both values absent for "No one"), which does the saving. The chip changes nothing itself: the caller
// sets it again with the changed item (setItem), so the chip, and the focus on it, stays.
class ActionAssignChip : public QWidget {
    Q_OBJECT
public:
    using Assign = std::function<void(const std::optional<QString>& userId, const std::optional<QString>& name)>;

    ActionAssignChip(const NativeActionItem& item, bool done, QList<MeetingPeople::Assignee> team, bool canAssign,
                     Assign assign, QWidget* parent = nullptr);
    void setItem(const NativeActionItem& item, bool done, QList<MeetingPeople::Assignee> team, bool canAssign);

    // The chip's words ("" when nothing is drawn) and whether a click opens the picker.
    QString text() const { return m_text; }
    bool offersChoice() const;
    PlainPress* button() const { return m_button; }
    // The open picker, if any; its rows are PlainPress children named "AssignRow", in order, with "No one" last.
    QWidget* picker() const { return m_picker; }
    void openPicker();

private:
    void choose(const std::optional<MeetingPeople::Assignee>& person);

    NativeActionItem m_item;
    bool m_done;
    QList<MeetingPeople::Assignee> m_team;
    bool m_canAssign;
    Assign m_assign;
    QString m_text;
    PlainPress* m_button = nullptr;
    QPointer<QWidget> m_picker;
    bool m_hiddenEmpty = false;
};
