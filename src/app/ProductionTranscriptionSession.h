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
    QStringList filenames; // names of the recordings being transcribed, in the order picked
    bool operator==(const TranscriptionSnapshot&) const = default;
};

// The resumable file transcription as the shell drives it. The transcription area provides the real session to the
// composition root; until it does, the app holds an UnavailableTranscriptionSession and picking a recording says so.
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

    // False while this build has no file transcription: nothing is copied or started, and the user is told.
    virtual bool isAvailable() const { return true; }

Q_SIGNALS:
    void snapshotChanged(const TranscriptionSnapshot& snapshot);
};

// The app's session while the transcription area is not built: stays idle and starts nothing.
class UnavailableTranscriptionSession final : public ProductionTranscriptionSession {
    Q_OBJECT
public:
    using ProductionTranscriptionSession::ProductionTranscriptionSession;

    bool isAvailable() const override { return false; }
    TranscriptionSnapshot snapshot() const override { return {}; }
    void start(const QList<NativeAudioFile>&) override {}
    void restore() override {}
    void cancel() override {}
    void clearCompleted() override {}
};
