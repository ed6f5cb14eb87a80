/*
 * Shows a flip at once, then writes it through a queue that runs one send at a time. Each send
 * moves m_confirmed to what the writer returns, and when nothing is left to write, write sets m_on
 * to m_confirmed.
 */
#include "profile/SerialSwitch.h"

#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QPointer>

SerialSwitch::SerialSwitch(Writer writer, QObject* parent) : QObject(parent), m_writer(std::move(writer)) {}

void SerialSwitch::setConfirmed(bool value)
{
    m_confirmed = value;
    if (!writing() && setIfChanged(m_on, value))
        Q_EMIT changed();
}

void SerialSwitch::flip(bool value)
{
    if (setIfChanged(m_on, value))
        Q_EMIT changed();
    detached(this, write(value), "switch write");
}

QCoro::Task<void> SerialSwitch::write(bool value)
{
    QPointer<SerialSwitch> self(this);
    QCoro::Task<bool> turn = m_writes.run([this, value] { return send(value); });
    co_await turn;
    // The last write has ended: the switch shows what the service holds.
    if (self && !writing() && setIfChanged(m_on, m_confirmed))
        Q_EMIT changed();
}

QCoro::Task<void> SerialSwitch::send(bool value)
{
    // Flipped on, off and on again during the first write, the newest value is already held when
    // its turn comes and no second request goes out.
    if (value == m_confirmed)
        co_return;
    QPointer<SerialSwitch> self(this);
    try {
        QCoro::Task<bool> writing = m_writer(value);
        const bool held = co_await writing;
        if (!self)
            co_return;
        m_confirmed = held;
        Q_EMIT confirmedChanged(held);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        qCInfo(lcApp) << "a setting could not be written; it shows the service's value again";
        // With the queue emptied, write's last step can put m_on back.
        m_writes.dropWaiting();
    }
}
