#include "profile/SerialSwitch.h"

#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"

#include <QPointer>

SerialSwitch::SerialSwitch(Writer writer, QObject* parent) : QObject(parent), m_writer(std::move(writer)) {}

void SerialSwitch::setConfirmed(bool value)
{
    m_confirmed = value;
    if (!m_writing && setIfChanged(m_on, value))
        Q_EMIT changed();
}

void SerialSwitch::flip(bool value)
{
    m_wanted = value;
    if (setIfChanged(m_on, value))
        Q_EMIT changed();
    if (!m_writing)
        detached(this, drain(), "switch write");
}

QCoro::Task<void> SerialSwitch::drain()
{
    QPointer<SerialSwitch> self(this);
    m_writing = true;
    bool failed = false;
    while (m_wanted && *m_wanted != m_confirmed) {
        const bool sent = *m_wanted;
        m_wanted.reset();
        try {
            QCoro::Task<bool> writing = m_writer(sent);
            const bool held = co_await writing;
            if (!self)
                co_return;
            m_confirmed = held;
            Q_EMIT confirmedChanged(held);
        } catch (const std::exception&) {
            if (!self)
                co_return;
            qCInfo(lcApp) << "a setting could not be written; it shows the service's value again";
            failed = true;
            break;
        }
    }
    m_wanted.reset();
    m_writing = false;
    if (failed || m_on != m_confirmed) {
        m_on = m_confirmed;
        Q_EMIT changed();
    }
}
