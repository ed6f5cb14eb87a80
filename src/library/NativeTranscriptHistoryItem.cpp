/*
 * Reads one meeting from the service's JSON, refusing it without its three required texts and
 * letting the other fields fall back to empty or none.
 */
#include "library/NativeTranscriptHistoryItem.h"

namespace {
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, so absent, null and numeric fields all end as none,
    // while an empty text is kept.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

std::optional<NativeTranscriptHistoryItem> NativeTranscriptHistoryItem::parse(const QJsonObject& object)
{
    const auto id = optionalText(object, "id");
    const auto title = optionalText(object, "title");
    const auto fileName = optionalText(object, "fileName");
    // Tests presence, not content: an empty title still passes.
    if (!id || !title || !fileName)
        return std::nullopt;
    NativeTranscriptHistoryItem item;
    item.id = *id;
    item.title = *title;
    item.fileName = *fileName;
    item.createdAt = optionalText(object, "createdAt").value_or(QString());
    item.summary = optionalText(object, "summary");
    item.minutes = optionalText(object, "minutes");
    item.duration = optionalText(object, "duration");
    item.companyName = optionalText(object, "companyName");
    item.notes = optionalText(object, "notes");
    item.actionNotesStatus = optionalText(object, "actionNotesStatus");
    return item;
}
