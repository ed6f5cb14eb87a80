/*
 * Keeps the pending addendum in step with the service: refresh reads it, accept posts the
 * acceptance and then drops it, and both pass through setStatus, which signals real changes only.
 * Each takes a session ticket before waiting and checks it afterwards.
 */
#include "auth/AccountAddendum.h"

#include "net/MinutesAPI.h"

#include <QPointer>

AccountAddendum::AccountAddendum(MinutesAPI& minutes, const UserSession& session, QObject* parent)
    : QObject(parent)
    , m_minutes(minutes)
    , m_session(session)
{
}

void AccountAddendum::setStatus(const std::optional<SaAddendumStatus>& status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void AccountAddendum::clear()
{
    setStatus(std::nullopt);
}

QCoro::Task<void> AccountAddendum::refresh()
{
    QPointer<AccountAddendum> self(this);
    const Generation::Ticket generation = m_session.current();
    const QString path = QStringLiteral("me");
    const std::optional<MeAddendum> reply = co_await m_minutes.get<std::optional<MeAddendum>>(path);
    // The self check must come first, because m_session is reached through this object. An empty
    // reply keeps the known status, while one without a required addendum clears it.
    if (!self || !m_session.isCurrent(generation) || !reply)
        co_return;
    std::optional<SaAddendumStatus> status;
    if (reply->saAddendum && reply->saAddendum->required)
        status = reply->saAddendum;
    setStatus(status);
}

QCoro::Task<void> AccountAddendum::accept()
{
    QPointer<AccountAddendum> self(this);
    const Generation::Ticket generation = m_session.current();
    const QByteArray method("POST");
    const QString path = QStringLiteral("me/sa-addendum/accept");
    co_await m_minutes.send<SaAddendumStatus>(method, path);
    if (!self || !m_session.isCurrent(generation))
        co_return;
    setStatus(std::nullopt);
}
