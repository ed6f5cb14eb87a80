#pragma once
#include "ui/PlainPress.h"

#include <QPointer>

// Turns a press control off and on again without losing the keyboard's place. Qt hands the focus of a control being
// disabled to the next one, where the user's next Space would press that: instead, while `control` is off, its focus
// waits on `holder` (which takes no keys of its own) and comes back to it, ring and all, when it is on again, unless
// the user has moved the focus meanwhile.
class FocusParking {
public:
    void setEnabled(PlainPress* control, QWidget* holder, bool enabled)
    {
        if (!enabled && control->isEnabled() && control->hasFocus()) {
            m_ring = control->showsFocus();
            m_holder = holder;
            holder->setFocus(Qt::OtherFocusReason);
        }
        control->setEnabled(enabled);
        if (enabled && m_holder) {
            const bool parked = m_holder->hasFocus();
            m_holder = nullptr;
            if (parked)
                control->setFocus(m_ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
        }
    }

private:
    QPointer<QWidget> m_holder;
    bool m_ring = false;
};
