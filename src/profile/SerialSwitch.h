#pragma once
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

// An on/off setting the service keeps, shown at once and written one request at a time. A flip made while a write
// runs is sent after it (only if it still differs from what the service holds); a failed write puts the switch back
// on the service's last confirmed value and drops what was waiting, so overlapping failures never leave the switch
// showing a value the service does not have.
class SerialSwitch : public QObject {
    Q_OBJECT
public:
    // Sends the value and returns what the service then holds; throws on failure.
    using Writer = std::function<QCoro::Task<bool>(bool)>;
    explicit SerialSwitch(Writer writer, QObject* parent = nullptr);

    bool on() const { return m_on; }
    bool confirmed() const { return m_confirmed; }
    bool writing() const { return m_writes.busy(); }
    // The service's value as read elsewhere; shown unless the user's own change is on its way.
    void setConfirmed(bool value);
    // The user flipped the switch.
    void flip(bool value);

Q_SIGNALS:
    void changed();
    // The service confirmed a written value (for the page's copy of the profile).
    void confirmedChanged(bool value);

private:
    QCoro::Task<void> write(bool value);
    QCoro::Task<void> send(bool value);

    Writer m_writer;
    bool m_on = false;
    bool m_confirmed = false;
    SerialActions m_writes{SerialActions::Waiting::newestOnly};
};
