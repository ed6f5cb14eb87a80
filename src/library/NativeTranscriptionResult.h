#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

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
    BOARDLYN_JSON_FIELDS(NativeTranscriptionResult, jobID, filename, summary, recordedAt, durationText, reviewStatus,
                         actionNotesStatus)
};
BOARDLYN_RECORD_HASH(NativeTranscriptionResult)

Q_DECLARE_METATYPE(NativeTranscriptionResult)
