/*
 * Reads and writes transcripts, action items, saved meetings and picked audio files as JSON.
 * Service objects are first decoded into private structs whose optional and lenient fields absorb
 * missing or mistyped values, then copied into the public records; the parse functions turn a
 * decoding error into nullopt. The codecs at the end are the way in for json::decode: segments and
 * files go through strict key structs, while a saved meeting reuses the service structs. No state
 * is shared between calls, but each segment read gets a fresh id.
 */
#include "transcription/TranscriptRecord.h"

#include "json/JsonLenient.h"
#include "platform/Clock.h"
#include "platform/DisplayDates.h"

#include <QJsonArray>
#include <QUrl>
#include <cmath>

namespace {

// Folds "" into absent, so that later code has one case to test for a missing value. Only the
// length counts: a text of spaces is kept.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// A non-empty text, or the integer part of a number in decimal digits (a boolean counts as 0 or 1). A number outside
// the 64-bit range has no integer part we could write, and reads as absent like anything else.
struct ServiceTimestamp {
    QString text;
};

} // namespace

namespace json {
template<>
struct Codec<ServiceTimestamp> {
    // "00:12" is kept as it is, true gives "1", 75.9 gives "75" and -0.5 gives "0". An empty
    // string fails the first test and ends as a wrong type, together with null, arrays and
    // objects.
    static ServiceTimestamp decode(const QJsonValue& value, const DecodeOptions&)
    {
        if (value.isString() && !value.toString().isEmpty())
            return {value.toString()};
        if (value.isBool())
            return {QString::number(value.toBool() ? 1 : 0)};
        if (!value.isDouble())
            detail::throwWrongType("text or number", value);
        const double whole = std::trunc(value.toDouble());
        constexpr double limit = 9223372036854775808.0; // 2^63
        // The upper bound is exclusive and the lower one inclusive, because -2^63 fits a qint64
        // and 2^63 does not. The test must come before the cast below, which is undefined for a
        // double out of range; isfinite also stops NaN, which would pass both comparisons.
        if (!std::isfinite(whole) || whole >= limit || whole < -limit)
            throw DecodeError(QStringLiteral("number out of range"));
        return {QString::number(qint64(whole))};
    }
    // Written as text even when it was read as a number: 75 comes in, "75" goes out.
    static QJsonValue encode(const ServiceTimestamp& timestamp, const EncodeOptions&) { return timestamp.text; }
};
} // namespace json

namespace {

// The service form of a segment: its text required, the other texts "" when missing or not texts.
struct ServiceSegment {
    QString speaker;
    QString timestamp;
    QString text;
    QString part;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"text"};
    BOARDLYN_JSON_FIELDS(ServiceSegment, speaker, timestamp, text, part)
};

// The nested "update" object of an action item; takeAssignment spreads it over the three flat
// update fields of the record.
struct ServiceNote {
    std::optional<QString> by;
    std::optional<QString> text;
    std::optional<QString> at;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(ServiceNote, by, text, at)
};

// The service form of an action item. Its text is checked where it is read (an item without one reads as none), so
// that the assignment fields can also be read from an object without it.
struct ServiceActionItem {
    std::optional<QString> text;
    std::optional<QString> quote;
    std::optional<ServiceTimestamp> timestamp;
    std::optional<QString> owner;
    std::optional<QString> due;
    std::optional<json::LenientBool> done;
    std::optional<QString> id;
    std::optional<QString> assigneeId;
    std::optional<QString> doneBy;
    std::optional<ServiceNote> update;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(ServiceActionItem, text, quote, timestamp, owner, due, done, id, assigneeId, doneBy, update)
};

// The lists hold service structs because their entries still have to pass through segmentFrom and
// fromService. createdAt is a plain string, so a missing one reads as "", while the optional texts
// stay absent.
struct ServiceHistoryItem {
    QString id;
    QString title;
    QString fileName;
    QString createdAt;
    json::LenientList<ServiceSegment> segments;
    json::LenientList<ServiceActionItem> actionItems;
    std::optional<QString> summary;
    std::optional<QString> minutes;
    std::optional<QString> duration;
    std::optional<QString> companyName;
    std::optional<QString> notes;
    std::optional<QString> actionNotesStatus;
    std::optional<QString> meetingDate;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 3> jsonRequired{"id", "title", "fileName"};
    BOARDLYN_JSON_FIELDS(ServiceHistoryItem, id, title, fileName, createdAt, segments, actionItems, summary, minutes,
                         duration, companyName, notes, actionNotesStatus, meetingDate)
};

// A line from either set of its keys: the service's lenient one or the keyed form's strict one.
template<class Keys> NativeTranscriptSegment segmentFrom(const Keys& keys)
{
    // Neither set of keys carries an id, so the one made by the default initialiser stays.
    NativeTranscriptSegment segment;
    segment.speaker = keys.speaker;
    segment.timestamp = keys.timestamp;
    segment.text = keys.text;
    segment.part = keys.part;
    return segment;
}

// Shared by fromService, which fills a new item, and merged, which overwrites a copy. Text, quote
// and timestamp are left alone. Owner and due fold "" into absent; the ids and doneBy are taken as
// they come.
void takeAssignment(NativeActionItem& item, const ServiceActionItem& service)
{
    item.owner = nonEmpty(service.owner);
    item.due = nonEmpty(service.due);
    // Keeps three states apart: absent, false and true.
    item.done = service.done ? std::optional(service.done->on) : std::nullopt;
    item.itemId = service.id;
    item.assigneeId = service.assigneeId;
    item.doneBy = service.doneBy;
    // The note is replaced as a whole: an update that holds just a text clears updateBy and
    // updateAt. Without an update the item keeps the note it had.
    if (service.update) {
        item.updateBy = service.update->by;
        item.updateText = service.update->text;
        item.updateAt = service.update->at;
    }
}

std::optional<NativeActionItem> fromService(const ServiceActionItem& service)
{
    // Only a missing text drops the item; an empty one is still a text.
    if (!service.text)
        return std::nullopt;
    NativeActionItem item;
    item.text = *service.text;
    // serviceObject() writes an absent quote as "", and this turns it back into absent. An empty
    // timestamp gets the same treatment from its codec, which refuses "".
    item.quote = nonEmpty(service.quote);
    if (service.timestamp)
        item.timestamp = service.timestamp->text;
    takeAssignment(item, service);
    return item;
}

// Catches decoding errors alone; any other exception passes through to the caller.
template<class Service>
std::optional<Service> readService(const QJsonObject& object)
{
    try {
        return json::decode<Service>(object);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

// The keyed form of a segment: its four texts, all required.
struct SegmentKeys {
    QString speaker;
    QString timestamp;
    QString text;
    QString part;
    BOARDLYN_JSON_FIELDS(SegmentKeys, speaker, timestamp, text, part)
};

// The location stays text here, so that the codec below can check it is a local file URL before
// making a path of it.
struct AudioFileKeys {
    QString url;
    QString name;
    BOARDLYN_JSON_FIELDS(AudioFileKeys, url, name)
};

} // namespace

// MARK: segments

std::optional<NativeTranscriptSegment> NativeTranscriptSegment::parse(const QJsonObject& object)
{
    const std::optional<ServiceSegment> service = readService<ServiceSegment>(object);
    return service ? std::optional(segmentFrom(*service)) : std::nullopt;
}

QJsonObject NativeTranscriptSegment::serviceObject() const
{
    // The braces fill the fields by position. All four are strings, so a changed order in
    // ServiceSegment would still compile and swap the texts.
    return json::encode(ServiceSegment{speaker, timestamp, text, part}).toObject();
}

// Takes in the id because equality compares it too. Each hash seeds the next, so the same text in
// another field leads to a different result.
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
    // Two steps can yield nullopt: the decoding itself, and fromService when the item has no text.
    const std::optional<ServiceActionItem> service = readService<ServiceActionItem>(object);
    return service ? fromService(*service) : std::nullopt;
}

NativeActionItem NativeActionItem::merged(const QJsonObject& object) const
{
    NativeActionItem item = *this;
    // An object that cannot be decoded counts as an empty one, so it clears the assignment fields
    // as well and leaves the note. Merging {"done": true} gives a done item without owner, due day
    // or ids.
    takeAssignment(item, readService<ServiceActionItem>(object).value_or(ServiceActionItem{}));
    return item;
}

QJsonObject NativeActionItem::serviceObject() const
{
    // Quote and timestamp are always sent; the assignee only with an owner; done only when it is.
    ServiceActionItem service;
    service.text = text;
    service.quote = quote.value_or(QString());
    // An absent timestamp becomes a present but empty one, which keeps the key in the object.
    service.timestamp = ServiceTimestamp{timestamp.value_or(QString())};
    const bool hasOwner = owner && !owner->isEmpty();
    if (hasOwner)
        service.owner = owner;
    service.due = nonEmpty(due);
    // False and absent both leave the key out, so a false does not survive a round trip through
    // the service form.
    if (done == true)
        service.done = json::LenientBool{true};
    service.id = itemId;
    if (hasOwner)
        service.assigneeId = assigneeId;
    service.doneBy = doneBy;
    // The text decides whether a note is sent: updateBy or updateAt without it is dropped, and
    // with it a missing one goes out as "".
    if (updateText)
        service.update = ServiceNote{updateBy.value_or(QString()), updateText, updateAt.value_or(QString())};
    return json::encode(service).toObject();
}

std::optional<QDateTime> NativeActionItem::dueDate(const QTimeZone& zone) const
{
    if (!due)
        return std::nullopt;
    const QDate day = parseISODay(*due);
    if (!day.isValid())
        return std::nullopt;
    // Where a clock change skips midnight, startOfDay gives the first moment of that day that
    // exists.
    return day.startOfDay(zone);
}

NativeActionItem::DueState NativeActionItem::dueState(const Clock& clock) const
{
    // Tested before the date, so a finished item is not overdue however old its due day is.
    if (done == true)
        return DueState::done;
    const QTimeZone zone = clock.timeZone();
    const std::optional<QDateTime> day = dueDate(zone);
    // Compared as instants of the local days' starts, so a 23- or 25-hour day around a clock change counts once.
    const QDateTime today = clock.now().toTimeZone(zone).date().startOfDay(zone);
    // Strictly earlier: on the 12th, an item due on the 11th is overdue, while one due on the 12th
    // or 13th is open, as is one without a readable due day.
    if (day && *day < today)
        return DueState::overdue;
    return DueState::open;
}

// MARK: history items

std::optional<NativeTranscriptHistoryItem> NativeTranscriptHistoryItem::parse(const QJsonObject& object)
{
    try {
        // Goes through the history item's codec below, so a change there alters this reading too.
        return json::decode<NativeTranscriptHistoryItem>(object);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

// The segments keep their ids, so they compare equal to those of this item. Title, minutes,
// company name, notes and meeting date have no field in the result and stay behind.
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

// Covers the same fields as the defaulted equality. The segment ids take part, so two readings of
// one meeting with segments will normally hash differently. The loop goes over pointers to avoid
// copying the optional texts.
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
         {&item.minutes, &item.duration, &item.companyName, &item.notes, &item.actionNotesStatus, &item.meetingDate})
        seed = hashValue(*text, seed);
    return seed;
}

size_t qHash(const NativeAudioFile& file, size_t seed) noexcept
{
    return qHash(file.name, qHash(file.url, seed));
}

// MARK: keyed form

namespace json {

NativeTranscriptSegment Codec<NativeTranscriptSegment>::decode(const QJsonValue& value, const DecodeOptions& options)
{
    // A missing key throws here, unlike in parse(). The ids are new, so a record with segments
    // that is saved and read back does not equal the one saved.
    return segmentFrom(Codec<SegmentKeys>::decode(value, options));
}

QJsonValue Codec<NativeTranscriptSegment>::encode(const NativeTranscriptSegment& segment, const EncodeOptions& options)
{
    // Filled by position, in the field order of SegmentKeys.
    return Codec<SegmentKeys>::encode({segment.speaker, segment.timestamp, segment.text, segment.part}, options);
}

NativeTranscriptHistoryItem Codec<NativeTranscriptHistoryItem>::decode(const QJsonValue& value,
                                                                      const DecodeOptions& options)
{
    const ServiceHistoryItem service = Codec<ServiceHistoryItem>::decode(value, options);
    NativeTranscriptHistoryItem item;
    item.id = service.id;
    item.title = service.title;
    item.fileName = service.fileName;
    item.createdAt = service.createdAt;
    for (const ServiceSegment& segment : service.segments)
        item.segments.append(segmentFrom(segment));
    // Items without a text come back as nullopt and are skipped; the others keep their order.
    for (const ServiceActionItem& entry : service.actionItems) {
        if (std::optional<NativeActionItem> action = fromService(entry))
            item.actionItems.append(std::move(*action));
    }
    item.summary = service.summary;
    item.minutes = service.minutes;
    item.duration = service.duration;
    item.companyName = service.companyName;
    item.notes = service.notes;
    item.actionNotesStatus = service.actionNotesStatus;
    item.meetingDate = service.meetingDate;
    return item;
}

NativeAudioFile Codec<NativeAudioFile>::decode(const QJsonValue& value, const DecodeOptions& options)
{
    const AudioFileKeys keys = Codec<AudioFileKeys>::decode(value, options);
    // Strict mode refuses malformed text instead of repairing it. A bare path such as "/tmp/a.wav"
    // has no scheme and is refused below, as is a web address.
    const QUrl url(keys.url, QUrl::StrictMode);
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
