/*
 * Stands in for the transcription session without doing any work. Commands are only written down,
 * and the snapshot moves only when a test sets it, so start() by itself changes no state.
 */
#pragma once
#include "transcription/ProductionTranscriptionSession.h"

#include <QStringList>

// A session driven by hand: tests and screens set its snapshot and read which calls reached it.
class FakeTranscriptionSession final : public ProductionTranscriptionSession {
    Q_OBJECT
public:
    using ProductionTranscriptionSession::ProductionTranscriptionSession;

    TranscriptionSnapshot snapshot() const override { return m_snapshot; }
    void setSnapshot(const TranscriptionSnapshot& snapshot);
    void setState(const NativeTranscriptionState& state);

    // Each start adds one list of files here and nothing to calls.
    void start(const QList<NativeAudioFile>& files) override { started.append(files); }
    void restore() override { calls.append(QStringLiteral("restore")); }
    void cancel() override { calls.append(QStringLiteral("cancel")); }
    void clearCompleted() override { calls.append(QStringLiteral("clearCompleted")); }
    void discard() override { calls.append(QStringLiteral("discard")); }
    // The owner is joined to the name, so forgetting "ann" records "forgetUser ann".
    QCoro::Task<void> forgetUser(QString ownerID) override
    {
        calls.append(QStringLiteral("forgetUser ") + ownerID);
        co_return;
    }

    QList<QList<NativeAudioFile>> started;
    QStringList calls;

private:
    TranscriptionSnapshot m_snapshot;
};
