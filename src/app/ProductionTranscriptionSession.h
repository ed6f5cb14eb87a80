#pragma once
#include "library/NativeTranscriptionResult.h"
#include "library/NativeTranscriptionState.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

// What the pages show of the file transcription.
struct TranscriptionSnapshot {
    NativeTranscriptionState state;
    std::optional<NativeTranscriptionResult> result; // once a job has completed
    bool hasPendingWorkflow = false;
    bool operator==(const TranscriptionSnapshot&) const = default;
};

// The resumable file transcription as the shell drives it. The transcription area provides the real session through
// setFactory() before the application model is made; until then the model gets a session that stays idle.
class ProductionTranscriptionSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual TranscriptionSnapshot snapshot() const = 0;
    // Starts a new transcription of the files in this order; failures show in the snapshot.
    virtual void start(const QList<NativeAudioFile>& files) = 0;
    // Reloads the signed-in user's checkpoint so an interrupted transcription continues.
    virtual void restore() = 0;
    virtual void cancel() = 0;
    // Forgets a completed job and its staged audio; does nothing otherwise.
    virtual void clearCompleted() = 0;

    using Factory = ProductionTranscriptionSession* (*)(QObject* parent);
    static void setFactory(Factory factory);
    static ProductionTranscriptionSession* create(QObject* parent);

Q_SIGNALS:
    void snapshotChanged(const TranscriptionSnapshot& snapshot);
};

// A session driven by hand: tests and screens set its snapshot and read which calls reached it.
class FakeTranscriptionSession final : public ProductionTranscriptionSession {
    Q_OBJECT
public:
    using ProductionTranscriptionSession::ProductionTranscriptionSession;

    TranscriptionSnapshot snapshot() const override { return m_snapshot; }
    void setSnapshot(const TranscriptionSnapshot& snapshot);
    void setState(const NativeTranscriptionState& state);

    void start(const QList<NativeAudioFile>& files) override { started.append(files); }
    void restore() override { calls.append(QStringLiteral("restore")); }
    void cancel() override { calls.append(QStringLiteral("cancel")); }
    void clearCompleted() override { calls.append(QStringLiteral("clearCompleted")); }

    QList<QList<NativeAudioFile>> started;
    QStringList calls;

private:
    TranscriptionSnapshot m_snapshot;
};
