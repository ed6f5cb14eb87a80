/*
 * Holds shared state about the current page and announces changes to it. Each setter emits its
 * signal only when setIfChanged returns true.
 */
#include "assistant/DeskAskContext.h"

#include "meeting/MeetingModel.h"
#include "platform/SetIfChanged.h"

void DeskAskContext::setMeeting(const std::optional<Meeting>& meeting)
{
    if (setIfChanged(m_meeting, meeting))
        Q_EMIT meetingChanged();
}

void DeskAskContext::setDocked(bool docked)
{
    if (setIfChanged(m_docked, docked))
        Q_EMIT dockedChanged(docked);
}

void DeskAskContext::setEditing(bool editing)
{
    if (setIfChanged(m_editing, editing))
        Q_EMIT editingChanged(editing);
}

MeetingModel* DeskAskContext::wordMeeting() const
{
    // The QPointer turns null by itself when the model is destroyed, and no wordMeetingChanged is
    // emitted for that.
    return m_wordMeeting;
}

void DeskAskContext::setWordMeeting(MeetingModel* meeting)
{
    if (setIfChanged(m_wordMeeting, meeting))
        Q_EMIT wordMeetingChanged();
}

void DeskAskContext::setHidden(bool hidden)
{
    if (setIfChanged(m_hidden, hidden))
        Q_EMIT hiddenChanged(hidden);
}
