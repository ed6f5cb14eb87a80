#pragma once
#include "transcription/TranscriptRecord.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class NativeHistoryService;

// What the save-meeting sheet sends: the title and the company lose their leading and trailing spaces and tabs,
// the notes also their blank lines; an empty company or notes travel as none.
struct SaveMeetingValues {
    QString title;
    std::optional<QString> company;
    std::optional<QString> notes;
    bool operator==(const SaveMeetingValues&) const = default;

    static SaveMeetingValues trimmed(const QString& title, const QString& company, const QString& notes);
    // A title of only spaces and tabs cannot be saved.
    static bool canSave(const QString& title);
};

// Updates the details of the meeting `existingId`, or, without one, saves `result` as a new meeting (with its file
// name, duration text and `minutes`) under the result's job id. Throws the history client's error.
QCoro::Task<void> saveMeeting(NativeHistoryService& history, SaveMeetingValues values,
                              NativeTranscriptionResult result, std::optional<QString> minutes,
                              std::optional<QString> existingId);
