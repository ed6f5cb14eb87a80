/*
 * Stores the snapshot and emits snapshotChanged only when it differs from the last one; setState()
 * goes the same way.
 */
#include "FakeTranscriptionSession.h"

void FakeTranscriptionSession::setSnapshot(const TranscriptionSnapshot& snapshot)
{
    if (m_snapshot == snapshot)
        return;
    m_snapshot = snapshot;
    Q_EMIT snapshotChanged(m_snapshot);
}

void FakeTranscriptionSession::setState(const NativeTranscriptionState& state)
{
    TranscriptionSnapshot next = m_snapshot;
    next.state = state;
    setSnapshot(next);
}
