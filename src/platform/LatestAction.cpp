/*
 * Picks the text shown for a caught exception, and updates the job queue before emitting
 * turnEnded, since woken jobs recheck that state at once.
 */
#include "platform/LatestAction.h"

#include "platform/UserError.h"

QString actionFailureText(const std::exception& error, const QString& fallback)
{
    const auto* user = dynamic_cast<const UserError*>(&error);
    return user && !user->text().isEmpty() ? user->text() : fallback;
}

void SerialActions::dropWaiting()
{
    m_waiting.clear();
    // The dropped ones hear of it and end.
    Q_EMIT turnEnded();
}

void SerialActions::endTurn()
{
    m_running = false;
    Q_EMIT turnEnded();
}
