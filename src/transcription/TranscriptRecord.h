#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

class Clock;

// The records that carry a meeting's transcript through the program, in two JSON forms:
//  - the service form, exchanged with the history and export calls: read leniently by parse() (an entry without its
//    required text reads as none, anything else missing or of the wrong type reads as empty or absent) and written by
//    serviceObject() with fixed rules for absent values;
//  - the keyed form, the strict coding of json::encode/json::decode with the field names as keys (no key
//    conversion), used where a record is kept inside a larger document of our own (the transcription checkpoint).
// Differences: an action item's id is "id" in the service form and "itemId" in the keyed form; its progress note is an
// "update" object there and three flat keys here; "done": false is written here, never there.

// One transcript line. `id` is a local identity, fresh for every segment made or read, never sent or stored; it
// takes part in equality, so two readings of the same transcript are not equal.
struct NativeTranscriptSegment {
    QUuid id = QUuid::createUuid();
    QString speaker;
    QString timestamp;
    QString text;
    QString part;

    bool operator==(const NativeTranscriptSegment&) const = default;

    // Needs "text" as a JSON string; the other three read as "" when missing or not strings.
    static std::optional<NativeTranscriptSegment> parse(const QJsonObject& object);
    // Exactly "speaker", "timestamp", "text" and "part"; never the id.
    QJsonObject serviceObject() const;
};
size_t qHash(const NativeTranscriptSegment& segment, size_t seed = 0) noexcept;

// One follow-up task of a meeting, with the service's assignment fields.
struct NativeActionItem {
    enum class DueState { open, done, overdue };

    QString text;
    std::optional<QString> quote;
    std::optional<QString> timestamp;
    std::optional<QString> owner;
    std::optional<QString> due; // "yyyy-MM-dd"
    std::optional<bool> done;
    std::optional<QString> itemId; // the service's "id"
    std::optional<QString> assigneeId;
    std::optional<QString> doneBy;
    std::optional<QString> updateBy;
    std::optional<QString> updateText;
    std::optional<QString> updateAt;

    bool operator==(const NativeActionItem&) const = default;
    BOARDLYN_JSON_FIELDS(NativeActionItem, text, quote, timestamp, owner, due, done, itemId, assigneeId, doneBy,
                         updateBy, updateText, updateAt)

    // Needs "text" as a JSON string. A numeric "timestamp" reads as its integer part; one out of the 64-bit range
    // reads as absent.
    static std::optional<NativeActionItem> parse(const QJsonObject& object);
    // A copy with the assignment fields taken from a service object: a field the object lacks is cleared, except the
    // progress note, which only an "update" object replaces.
    NativeActionItem merged(const QJsonObject& object) const;
    QJsonObject serviceObject() const;

    // The due day's start in `zone`; none when there is no due text or it is not a real "yyyy-MM-dd" day.
    std::optional<QDateTime> dueDate(const QTimeZone& zone) const;
    // done when done; overdue when the due day lies before today in the clock's zone; else open.
    DueState dueState(const Clock& clock) const;
};
BOARDLYN_RECORD_HASH(NativeActionItem)

// What a transcription yields, and what a meeting page shows before the meeting is saved.
struct NativeTranscriptionResult {
    QString jobID; // also the id the meeting is saved under
    QString filename;
    QList<NativeTranscriptSegment> segments;
    std::optional<QString> summary;
    QList<NativeActionItem> actionItems;
    std::optional<QString> recordedAt;
    std::optional<QString> durationText; // saved as the history item's "duration"
    std::optional<QString> reviewStatus;
    std::optional<QString> actionNotesStatus;

    bool operator==(const NativeTranscriptionResult&) const = default;
    BOARDLYN_JSON_FIELDS(NativeTranscriptionResult, jobID, filename, segments, summary, actionItems, recordedAt,
                         durationText, reviewStatus, actionNotesStatus)
};
BOARDLYN_RECORD_HASH(NativeTranscriptionResult)

// A meeting saved on the service, as the history calls return it. No keyed form.
struct NativeTranscriptHistoryItem {
    QString id;
    QString title;
    QString fileName;
    QString createdAt; // "" when the service gives none
    QList<NativeTranscriptSegment> segments;
    std::optional<QString> summary;
    QList<NativeActionItem> actionItems;
    std::optional<QString> minutes;
    std::optional<QString> duration;
    std::optional<QString> companyName;
    std::optional<QString> notes;
    std::optional<QString> actionNotesStatus;
    std::optional<QString> meetingDate; // the day the meeting took place, "yyyy-MM-dd"

    bool operator==(const NativeTranscriptHistoryItem&) const = default;

    // Needs "id", "title" and "fileName" as JSON strings. Segments or action items that are not an array of objects
    // read as none at all; entries without their text are dropped.
    static std::optional<NativeTranscriptHistoryItem> parse(const QJsonObject& object);
    // The meeting as a transcription result (for export): no review status, the creation time as the recording time.
    NativeTranscriptionResult asResult() const;
};
size_t qHash(const NativeTranscriptHistoryItem& item, size_t seed = 0) noexcept;

// An audio or video file picked for transcription: where it lies (a local path) and its display name. The keyed
// form writes the location as a file URL ("file:///…").
struct NativeAudioFile {
    QString url;
    QString name;
    bool operator==(const NativeAudioFile&) const = default;
};
size_t qHash(const NativeAudioFile& file, size_t seed = 0) noexcept;

// The state of a file transcription. Two `uploading` values compare their progress numbers; not hashed.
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

// Keyed form of the records without a field list of their own; the history item's one form is the service's.
namespace json {
template<>
struct Codec<NativeTranscriptHistoryItem> {
    static NativeTranscriptHistoryItem decode(const QJsonValue& value, const DecodeOptions& options);
};
template<>
struct Codec<NativeTranscriptSegment> {
    static NativeTranscriptSegment decode(const QJsonValue& value, const DecodeOptions& options);
    static QJsonValue encode(const NativeTranscriptSegment& segment, const EncodeOptions& options);
};
template<>
struct Codec<NativeAudioFile> {
    static NativeAudioFile decode(const QJsonValue& value, const DecodeOptions& options);
    static QJsonValue encode(const NativeAudioFile& file, const EncodeOptions& options);
};
} // namespace json

Q_DECLARE_METATYPE(NativeTranscriptionResult)
