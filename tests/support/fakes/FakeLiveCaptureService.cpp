#include "FakeLiveCaptureService.h"

#include <QCoro/QCoroSignal>

void FakeLiveCaptureService::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT changed();
}

void FakeLiveCaptureService::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void FakeLiveCaptureService::setSegmentCount(int count)
{
    if (m_segments == count)
        return;
    m_segments = count;
    Q_EMIT changed();
}

QCoro::Task<void> FakeLiveCaptureService::stop()
{
    calls.append(QStringLiteral("stop"));
    if (m_session && m_phase.kind == Phase::Kind::Recording)
        setPhase(Phase::of(Phase::Kind::Finishing));
    co_return;
}

QCoro::Task<void> FakeLiveCaptureService::postAction(QString action, QString sessionId)
{
    calls.append(QStringLiteral("postAction:%1:%2").arg(action, sessionId));
    if (m_held)
        co_await qCoro(this, &FakeLiveCaptureService::actionsReleased);
}

void FakeLiveCaptureService::releaseActions()
{
    m_held = false;
    Q_EMIT actionsReleased();
}

void FakeLiveCaptureService::reset()
{
    calls.append(QStringLiteral("reset"));
    m_session.reset();
    m_segments = 0;
    setPhase(Phase::of(Phase::Kind::Idle));
}
