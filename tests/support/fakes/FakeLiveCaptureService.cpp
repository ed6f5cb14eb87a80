/*
 * Lets a test walk a capture through its phases: the setters emit changed() when a value really
 * differs, and the service calls are logged in `calls` before they act. start() goes no further
 * than Starting; the test supplies the session id and moves on to Recording itself.
 */
#include "FakeLiveCaptureService.h"

#include "platform/SignalOrGone.h"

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
    QList<LiveCaptureSegment> lines;
    for (int i = 0; i < count; ++i)
        lines.append({QStringLiteral("Speaker %1").arg(i % 2 + 1), QStringLiteral("Line %1").arg(i + 1)});
    setSegments(lines);
}

void FakeLiveCaptureService::setSegments(const QList<LiveCaptureSegment>& segments)
{
    if (m_segments == segments)
        return;
    m_segments = segments;
    Q_EMIT changed();
}

QCoro::Task<void> FakeLiveCaptureService::start(QString title)
{
    calls.append(QStringLiteral("start:") + title);
    if (isActive())
        co_return;
    // Stored without its own signal; the phase change below announces both.
    m_title = title;
    setPhase(Phase::of(Phase::Kind::Starting));
}

QCoro::Task<void> FakeLiveCaptureService::discard()
{
    calls.append(QStringLiteral("discard"));
    // As the room capture does: the session is cancelled on the service, then reset unless another one began since.
    if (const std::optional<QString> session = m_session) {
        teardown();
        const QString action = QStringLiteral("cancel");
        co_await postAction(action, *session);
        // The wait above may be long when actions are held, so the session is compared with the
        // copy taken before it: a new active one must not be wiped.
        if (isActive() && m_session != session)
            co_return;
    }
    reset();
}

QCoro::Task<void> FakeLiveCaptureService::takeOver()
{
    calls.append(QStringLiteral("takeOver"));
    co_return;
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
    if (m_held) {
        SignalOrGone<FakeLiveCaptureService> released(this, &FakeLiveCaptureService::actionsReleased);
        co_await released;
    }
}

void FakeLiveCaptureService::releaseActions()
{
    // Cleared before the signal, so a resumed caller that posts again does not wait.
    m_held = false;
    Q_EMIT actionsReleased();
}

void FakeLiveCaptureService::reset()
{
    calls.append(QStringLiteral("reset"));
    m_session.reset();
    m_segments.clear();
    setPhase(Phase::of(Phase::Kind::Idle));
}
