#pragma once
#include <QMetaType>
#include <QString>
#include <optional>

// What a finished file transcription yields, held in memory until the meeting is saved. The transcript lines and
// action items join this record with the meeting library.
struct NativeTranscriptionResult {
    QString jobID;
    QString filename;
    std::optional<QString> summary;
    std::optional<QString> recordedAt;
    std::optional<QString> durationText;
    std::optional<QString> reviewStatus;
    std::optional<QString> actionNotesStatus;

    bool operator==(const NativeTranscriptionResult&) const = default;
};

Q_DECLARE_METATYPE(NativeTranscriptionResult)
