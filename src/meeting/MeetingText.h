#pragma once
#include "transcription/TranscriptRecord.h"

#include <QList>
#include <QString>
#include <QUrl>

// Texts the meeting page derives from its transcript and action items. Pure functions.
namespace meeting {

// Whole minutes a speaker talks: each of their lines lasts until the next line's time (the last line 30 s); a line
// whose time goes backwards or repeats counts nothing. Halves round up, and anyone listed talks at least 1 min.
int speakingMinutes(const QList<NativeTranscriptSegment>& segments, const QString& speaker);
// An empty speaker reads as "Speaker".
QString speakerName(const NativeTranscriptSegment& segment);

// A timestamp of whole seconds as "mm:ss" below an hour, else "h:mm:ss"; any other text as it is.
QString actionTimeText(const QString& timestamp);
// "Action items — <title>", a blank line, then "• <item>" per item.
QString actionListText(const QString& title, const QList<NativeActionItem>& items);
// The title, a blank line, the summary.
QString summaryShareText(const QString& title, const QString& summary);
// A mailto: link carrying a subject and a body, for the share menus.
QUrl emailLink(const QString& subject, const QString& body);
// "[time] speaker: text" per line, for the editor's assistant.
QString editorTranscript(const QList<NativeTranscriptSegment>& segments);

// The editor's line about an earlier unsaved edit of minutes replaced since, kept aside as `fileName` in the
// "Minutes" folder.
QString keptAsideNotice(const QString& fileName);

// 64-bit FNV-1a of the UTF-8 bytes from the basis 1469598103934665603, written in base 36 (lower case).
QString layoutHash(const QString& key);

} // namespace meeting
