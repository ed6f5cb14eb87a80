/*
 * Converts transcript segments, action items, saved meetings and audio files between JSON and
 * their records. The parse functions read service replies forgivingly: a record is refused only
 * for lack of its required texts, and other fields become empty or none. serviceObject writes the
 * form the service takes, while the codecs at the end handle a stricter keyed form that throws on
 * a mismatch. Action items also work out their due state from a clock, and the hash functions fold
 * fields in a fixed order.
 */
#include "library/TranscriptRecord.h"

#include "platform/Clock.h"
#include "platform/DisplayDates.h"

#include <QJsonArray>
#include <QUrl>
#include <cmath>

namespace {

// Missing, null and non-text values all give none, but an empty text is returned as it is.
std::optional<QString> string(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// For fields where an empty text means the same as no value, such as an action item's owner.
std::optional<QString> nonEmptyString(const QJsonObject& object, QLatin1StringView key)
{
    std::optional<QString> text = string(object, key);
    return text && !text->isEmpty() ? text : std::nullopt;
}

// A JSON boolean, or the numbers 0 and 1; anything else counts as missing.
std::optional<bool> flag(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isBool())
        return value.toBool();
    // Only exactly 0 and 1 pass: 2 or 0.5 gives none, not true.
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    return std::nullopt;
}

// An array of objects only; one element of another kind makes the whole list missing.
std::optional<QJsonArray> objects(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& entry : array) {
        if (!entry.isObject())
            return std::nullopt;
    }
    return array;
}

// The integer part of a number in decimal digits; a boolean counts as 0 or 1. A value outside the 64-bit range has
// no integer part we could write.
std::optional<QString> integerText(const QJsonValue& value)
{
    if (value.isBool())
        return QString::number(value.toBool() ? 1 : 0);
    if (!value.isDouble())
        return std::nullopt;
    // Truncates toward zero, so 75.9 gives "75" and -0.5 gives "0".
    const double whole = std::trunc(value.toDouble());
    // The largest qint64 has no exact double, but 2^63 has. The upper bound is therefore excluded,
    // while -2^63 itself fits and is let through.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(whole) || whole >= limit || whole < -limit)
        return std::nullopt;
    return QString::number(qint64(whole));
}

// The keyed form of a segment: its four texts, all required.
struct SegmentKeys {
    // The segment encoder fills these fields by position, so their order must match its braces.
    QString speaker;
    QString timestamp;
    QString text;
    QString part;
    BOARDLYN_JSON_FIELDS(SegmentKeys, speaker, timestamp, text, part)
};

// Here url is the text of a file URL, whereas NativeAudioFile::url holds a plain local path; the
// codec converts between them.
struct AudioFileKeys {
    QString url;
    QString name;
    BOARDLYN_JSON_FIELDS(AudioFileKeys, url, name)
};

} // namespace

// MARK: segments

std::optional<NativeTranscriptSegment> NativeTranscriptSegment::parse(const QJsonObject& object)
{
    // The text alone is required; a segment without speaker, timestamp or part gets empty ones.
    const std::optional<QString> text = string(object, QLatin1StringView("text"));
    if (!text)
        return std::nullopt;
    NativeTranscriptSegment segment;
    segment.text = *text;
    segment.speaker = string(object, QLatin1StringView("speaker")).value_or(QString());
    segment.timestamp = string(object, QLatin1StringView("timestamp")).value_or(QString());
    segment.part = string(object, QLatin1StringView("part")).value_or(QString());
    return segment;
}

// Writes the four texts even when they are empty, and leaves the segment's id out.
QJsonObject NativeTranscriptSegment::serviceObject() const
{
    return QJsonObject{{QStringLiteral("speaker"), speaker},
                       {QStringLiteral("timestamp"), timestamp},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("part"), part}};
}

// The id is hashed too, so segments with equal texts but different ids generally hash apart.
size_t qHash(const NativeTranscriptSegment& segment, size_t seed) noexcept
{
    seed = qHash(segment.id, seed);
    for (const QString* text : {&segment.speaker, &segment.timestamp, &segment.text, &segment.part})
        seed = qHash(*text, seed);
    return seed;
}

// MARK: action items

std::optional<NativeActionItem> NativeActionItem::parse(const QJsonObject& object)
{
    const std::optional<QString> text = string(object, QLatin1StringView("text"));
    if (!text)
        return std::nullopt;
    NativeActionItem item;
    item.text = *text;
    item.quote = nonEmptyString(object, QLatin1StringView("quote"));
    item.timestamp = nonEmptyString(object, QLatin1StringView("timestamp"));
    // The service may give a number instead of a text: 75.9 is kept as "75". An empty text fails
    // both readings and leaves none.
    if (!item.timestamp)
        item.timestamp = integerText(object.value(QLatin1StringView("timestamp")));
    // The remaining fields are read by merged, so parse and merged cannot drift apart.
    return item.merged(object);
}

// Returns a copy with the service's fields taken from the object, while text, quote and timestamp
// stay. Owner, due, done and the ids are replaced even when their key is missing: merging {"done":
// true} into an item that has an owner clears the owner.
NativeActionItem NativeActionItem::merged(const QJsonObject& object) const
{
    NativeActionItem item = *this;
    item.owner = nonEmptyString(object, QLatin1StringView("owner"));
    item.due = nonEmptyString(object, QLatin1StringView("due"));
    item.done = flag(object, QLatin1StringView("done"));
    item.itemId = string(object, QLatin1StringView("id"));
    item.assigneeId = string(object, QLatin1StringView("assigneeId"));
    item.doneBy = string(object, QLatin1StringView("doneBy"));
    const QJsonValue update = object.value(QLatin1StringView("update"));
    // Without an "update" object the previous note stays whole; with one, its three parts are
    // replaced together, and a missing part becomes none.
    if (update.isObject()) {
        const QJsonObject note = update.toObject();
        item.updateBy = string(note, QLatin1StringView("by"));
        item.updateText = string(note, QLatin1StringView("text"));
        item.updateAt = string(note, QLatin1StringView("at"));
    }
    return item;
}

QJsonObject NativeActionItem::serviceObject() const
{
    // These three keys are always written, with "" for a missing quote or timestamp; the keys
    // below appear only when they have something to say.
    QJsonObject object{{QStringLiteral("text"), text},
                       {QStringLiteral("quote"), quote.value_or(QString())},
                       {QStringLiteral("timestamp"), timestamp.value_or(QString())}};
    const bool hasOwner = owner && !owner->isEmpty();
    if (hasOwner)
        object.insert(QStringLiteral("owner"), *owner);
    if (due && !due->isEmpty())
        object.insert(QStringLiteral("due"), *due);
    // Compares the optional itself, so false and none both leave the key out.
    if (done == true)
        object.insert(QStringLiteral("done"), true);
    if (itemId)
        object.insert(QStringLiteral("id"), *itemId);
    // An assignee travels only together with a non-empty owner.
    if (assigneeId && hasOwner)
        object.insert(QStringLiteral("assigneeId"), *assigneeId);
    if (doneBy)
        object.insert(QStringLiteral("doneBy"), *doneBy);
    // The text decides whether there is a note at all; a missing author or time is then sent as
    // "".
    if (updateText) {
        object.insert(QStringLiteral("update"), QJsonObject{{QStringLiteral("by"), updateBy.value_or(QString())},
                                                            {QStringLiteral("text"), *updateText},
                                                            {QStringLiteral("at"), updateAt.value_or(QString())}});
    }
    return object;
}

// None when there is no due text or it does not parse as a day.
std::optional<QDateTime> NativeActionItem::dueDate(const QTimeZone& zone) const
{
    if (!due)
        return std::nullopt;
    const QDate day = parseISODay(*due);
    if (!day.isValid())
        return std::nullopt;
    // Some zones skip midnight when clocks change; startOfDay gives the first moment that exists.
    return day.startOfDay(zone);
}

NativeActionItem::DueState NativeActionItem::dueState(const Clock& clock) const
{
    // Done comes first, so a finished item is never reported as overdue.
    if (done == true)
        return DueState::done;
    const QTimeZone zone = clock.timeZone();
    const std::optional<QDateTime> day = dueDate(zone);
    // Compared as instants of the local days' starts, so a 23- or 25-hour day around a clock change counts once.
    const QDateTime today = clock.now().toTimeZone(zone).date().startOfDay(zone);
    // An item due on the 10th is still open at 18:00 that day, since both sides are the start of
    // the 10th; it turns overdue when the 11th begins.
    if (day && *day < today)
        return DueState::overdue;
    return DueState::open;
}

// MARK: history items

std::optional<NativeTranscriptHistoryItem> NativeTranscriptHistoryItem::parse(const QJsonObject& object)
{
    const std::optional<QString> id = string(object, QLatin1StringView("id"));
    const std::optional<QString> title = string(object, QLatin1StringView("title"));
    const std::optional<QString> fileName = string(object, QLatin1StringView("fileName"));
    if (!id || !title || !fileName)
        return std::nullopt;
    NativeTranscriptHistoryItem item;
    item.id = *id;
    item.title = *title;
    item.fileName = *fileName;
    item.createdAt = string(object, QLatin1StringView("createdAt")).value_or(QString());
    // Two grades of leniency meet here: [{"text": "a"}, {}] keeps one segment, but [{"text": "a"},
    // 7] keeps none, because objects rejects a list with a non-object in it. Action items below
    // follow the same rule.
    for (const QJsonValue& entry : objects(object, QLatin1StringView("segments")).value_or(QJsonArray())) {
        if (std::optional<NativeTranscriptSegment> segment = NativeTranscriptSegment::parse(entry.toObject()))
            item.segments.append(std::move(*segment));
    }
    for (const QJsonValue& entry : objects(object, QLatin1StringView("actionItems")).value_or(QJsonArray())) {
        if (std::optional<NativeActionItem> action = NativeActionItem::parse(entry.toObject()))
            item.actionItems.append(std::move(*action));
    }
    item.summary = string(object, QLatin1StringView("summary"));
    item.minutes = string(object, QLatin1StringView("minutes"));
    item.duration = string(object, QLatin1StringView("duration"));
    item.companyName = string(object, QLatin1StringView("companyName"));
    item.notes = string(object, QLatin1StringView("notes"));
    item.actionNotesStatus = string(object, QLatin1StringView("actionNotesStatus"));
    return item;
}

// Lets a saved meeting be used where a fresh result is expected. The meeting's id becomes the job
// id, which is the id create saves under. Title, minutes, company and notes are not carried over.
NativeTranscriptionResult NativeTranscriptHistoryItem::asResult() const
{
    NativeTranscriptionResult result;
    result.jobID = id;
    result.filename = fileName;
    result.segments = segments;
    result.summary = summary;
    result.actionItems = actionItems;
    result.recordedAt = createdAt;
    result.durationText = duration;
    return result;
}

// Equal items must hash alike, so a field that equality ignores must not be added here.
size_t qHash(const NativeTranscriptHistoryItem& item, size_t seed) noexcept
{
    using json::hashValue;
    seed = hashValue(item.id, seed);
    seed = hashValue(item.title, seed);
    seed = hashValue(item.fileName, seed);
    seed = hashValue(item.createdAt, seed);
    seed = hashValue(item.segments, seed);
    seed = hashValue(item.summary, seed);
    seed = hashValue(item.actionItems, seed);
    for (const std::optional<QString>* text :
         {&item.minutes, &item.duration, &item.companyName, &item.notes, &item.actionNotesStatus})
        seed = hashValue(*text, seed);
    return seed;
}

size_t qHash(const NativeAudioFile& file, size_t seed) noexcept
{
    return qHash(file.name, qHash(file.url, seed));
}

// MARK: keyed form

namespace json {

// Stricter than NativeTranscriptSegment::parse: a missing key throws and is not read as empty. The
// id is not part of this form.
NativeTranscriptSegment Codec<NativeTranscriptSegment>::decode(const QJsonValue& value, const DecodeOptions& options)
{
    const SegmentKeys keys = Codec<SegmentKeys>::decode(value, options);
    NativeTranscriptSegment segment;
    segment.speaker = keys.speaker;
    segment.timestamp = keys.timestamp;
    segment.text = keys.text;
    segment.part = keys.part;
    return segment;
}

QJsonValue Codec<NativeTranscriptSegment>::encode(const NativeTranscriptSegment& segment, const EncodeOptions& options)
{
    return Codec<SegmentKeys>::encode({segment.speaker, segment.timestamp, segment.text, segment.part}, options);
}

NativeAudioFile Codec<NativeAudioFile>::decode(const QJsonValue& value, const DecodeOptions& options)
{
    const AudioFileKeys keys = Codec<AudioFileKeys>::decode(value, options);
    const QUrl url(keys.url, QUrl::StrictMode);
    // A web address or a malformed URL is refused, so a decoded audio file always comes from a
    // file URL.
    if (!url.isValid() || !url.isLocalFile())
        throw DecodeError(QStringLiteral("expected a file URL"), QStringLiteral("url"));
    return {url.toLocalFile(), keys.name};
}

QJsonValue Codec<NativeAudioFile>::encode(const NativeAudioFile& file, const EncodeOptions& options)
{
    return Codec<AudioFileKeys>::encode({QUrl::fromLocalFile(file.url).toString(QUrl::FullyEncoded), file.name},
                                        options);
}

} // namespace json
