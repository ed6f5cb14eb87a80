#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A meeting saved on the service, as the history calls return it; identified by `id`. The transcript lines and
// action items join this record with the meeting library.
struct NativeTranscriptHistoryItem {
    QString id;
    QString title;
    QString fileName;
    QString createdAt; // the service's date text; empty when it gives none
    std::optional<QString> summary;
    std::optional<QString> minutes;
    std::optional<QString> duration;
    std::optional<QString> companyName;
    std::optional<QString> notes;
    std::optional<QString> actionNotesStatus;

    bool operator==(const NativeTranscriptHistoryItem&) const = default;

    // None unless "id", "title" and "fileName" are texts; a missing or non-text optional reads as none.
    static std::optional<NativeTranscriptHistoryItem> parse(const QJsonObject& object);
};
