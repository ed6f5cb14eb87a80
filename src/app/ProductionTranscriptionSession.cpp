#include "app/ProductionTranscriptionSession.h"

namespace {
ProductionTranscriptionSession::Factory g_sessionFactory = nullptr;
}

void ProductionTranscriptionSession::setFactory(Factory factory)
{
    g_sessionFactory = factory;
}

ProductionTranscriptionSession* ProductionTranscriptionSession::create(QObject* parent)
{
    if (g_sessionFactory)
        return g_sessionFactory(parent);
    return new FakeTranscriptionSession(parent);
}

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
