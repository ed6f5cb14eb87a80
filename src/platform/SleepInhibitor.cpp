/*
 * Holds off idle sleep by asking logind for an inhibitor descriptor and keeping it open. begin()
 * sends the call without waiting, the finished handler stores the descriptor, and end() drops it.
 * The ticket taken in begin() ties a reply to its request, so a late reply cannot bring back a
 * lock that was already ended.
 */
#include "platform/SleepInhibitor.h"

#include "platform/LogCategories.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

struct LogindSleepInhibitor::Lock {
    QDBusUnixFileDescriptor fd; // closing the last copy releases the lock
};

LogindSleepInhibitor::LogindSleepInhibitor(QObject* parent) : QObject(parent) {}

LogindSleepInhibitor::~LogindSleepInhibitor() = default;

void LogindSleepInhibitor::begin(const QString& reason)
{
    if (m_held)
        return;
    // Set before any reply, so it means wanted, not granted: it stays true when there is no bus or
    // logind refuses, and further begin() calls do nothing until end().
    m_held = true;
    const Generation::Ticket request = m_request.next();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << QStringLiteral("Boardlyn") << reason << QStringLiteral("block");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isError()) {
            qCInfo(lcPlatform) << "idle inhibit refused:" << reply.error().name();
            return;
        }
        // Ended (or begun again) meanwhile: this lock is dropped here, which releases it.
        if (!m_request.isCurrent(request) || !m_held)
            return;
        m_lock = std::make_unique<Lock>(Lock{reply.value()});
    });
}

void LogindSleepInhibitor::end()
{
    if (!m_held)
        return;
    m_held = false;
    m_request.invalidate();
    m_lock.reset();
}
