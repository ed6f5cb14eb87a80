#pragma once
#include "transcription/TranscriptRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class Clock;

// What the home page derives from the application's history and the file transcription's state.
namespace home {

// The job row shows while a transcription is uploading, transcribing, telling speakers apart, cancelling or failed.
bool jobVisible(const NativeTranscriptionState& state);

// A user with no meetings yet: the history loaded without an error and is empty, and no transcription is running
// (a failed one does not count).
bool isFirstRun(bool historyLoaded, bool historyFailed, bool historyEmpty, const NativeTranscriptionState& state);

// The Recent table's meetings: the latest four by their day (as the history page orders them) while the job row
// shows, else the latest five.
QList<NativeTranscriptHistoryItem> recentItems(const QList<NativeTranscriptHistoryItem>& history, bool jobVisible,
                                               const Clock& clock);
// The same with `above` rows (the job, unsaved transcripts) taking places of the five first.
QList<NativeTranscriptHistoryItem> recentItems(const QList<NativeTranscriptHistoryItem>& history, int above,
                                               const Clock& clock);

// The job row's stage: "Uploading · 42%" with the upload's fraction, "Telling speakers apart" at 0.9, else
// "Transcribing" at 0.6.
struct JobStage {
    QString text;
    double fraction = 0;
    bool operator==(const JobStage&) const = default;
};
JobStage jobStage(const NativeTranscriptionState& state);

// The dropped addresses worth transcribing, in drop order: local files whose extension names an audio or a video
// type. Only the name is looked at.
QStringList acceptedRecordings(const QList<QUrl>& urls);

} // namespace home
