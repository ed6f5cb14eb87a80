#pragma once
#include <QString>

// The state of a file transcription. Two `uploading` values compare their progress numbers.
struct NativeTranscriptionState {
    enum class Kind { Uploading, Failed, Idle, Transcribing, IdentifyingSpeakers, Cancelling, Completed };
    Kind kind = Kind::Idle;
    double progress = 0; // uploading only
    QString message;     // failed only

    static NativeTranscriptionState idle() { return {}; }
    static NativeTranscriptionState uploading(double progress) { return {Kind::Uploading, progress, {}}; }
    static NativeTranscriptionState failed(const QString& message) { return {Kind::Failed, 0, message}; }
    static NativeTranscriptionState of(Kind kind) { return {kind, 0, {}}; }

    // One file transcription runs at a time: these states keep a new one from starting.
    bool isRunning() const
    {
        return kind == Kind::Uploading || kind == Kind::Transcribing || kind == Kind::IdentifyingSpeakers
            || kind == Kind::Cancelling;
    }
    bool operator==(const NativeTranscriptionState&) const = default;
};

// An audio or video file handed to the transcription: where it lies and the name the user knows it by.
struct NativeAudioFile {
    QString url; // local path
    QString name;
    bool operator==(const NativeAudioFile&) const = default;
};
