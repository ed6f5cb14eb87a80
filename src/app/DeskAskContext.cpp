/*
 * Holds three independent flags; each setter ignores an unchanged value and stores before it
 * emits, so slots already read the new state.
 */
#include "app/DeskAskContext.h"

void DeskAskContext::setDocked(bool docked)
{
    if (m_docked == docked)
        return;
    m_docked = docked;
    Q_EMIT dockedChanged(docked);
}

void DeskAskContext::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged(editing);
}

void DeskAskContext::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    Q_EMIT hiddenChanged(hidden);
}
