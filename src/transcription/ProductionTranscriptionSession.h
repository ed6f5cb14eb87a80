#pragma once
#include "transcription/TranscriptRecord.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

// What the pages show of the file transcription.
struct TranscriptionSnapshot {
    NativeTranscriptionState state;
    std::optional<NativeTranscriptionResult> result; // once a job has completed
    bool hasPendingWorkflow = false;                 // a checkpoint exists that is not completed
    QStringList filenames;                           // the recordings' names, in order
    bool canResume = false;                          // a resume (or retry) control is offered
    QString resumeTitle = QStringLiteral("Resume Transcription");
    // A cancellation the service refused: the workflow can still be dropped on this computer alone.
    bool canDiscard = false;
    bool operator==(const TranscriptionSnapshot&) const = default;
};

// The resumable file transcription as the shell drives it.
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
    // After a cancellation the service refused: forgets the workflow here without asking the service again.
    virtual void discard() = 0;
    // A deleted account: once no run of this user is left on its way (the caller has signed out first), everything
    // kept of theirs goes: the checkpoint, the staged audio and the upload records of its jobs.
    virtual QCoro::Task<void> forgetUser(QString ownerID) = 0;

    // False while this build has no file transcription: nothing is copied or started, and the user is told.
    virtual bool isAvailable() const { return true; }

Q_SIGNALS:
    void snapshotChanged(const TranscriptionSnapshot& snapshot);
};
