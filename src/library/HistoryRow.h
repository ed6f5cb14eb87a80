#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// One meeting of the history page's light list, as the minutes client reads it: every required key must be there,
// in snake-case or camel-case. The whole meeting is a NativeTranscriptHistoryItem.
struct HistoryRow {
    QString id;
    QString title;
    QString fileName;
    std::optional<QString> companyName;
    std::optional<QString> duration;    // the service's own duration text
    QString createdAt;                  // ISO-8601
    std::optional<QString> meetingType; // "board", "committee", "agm" or another word
    std::optional<QString> meetingDate; // "yyyy-MM-dd"
    bool hasMinutes = false;

    bool operator==(const HistoryRow&) const = default;
    BOARDLYN_JSON_FIELDS(HistoryRow, id, title, fileName, companyName, duration, createdAt, meetingType, meetingDate,
                         hasMinutes)
};
BOARDLYN_RECORD_HASH(HistoryRow)

// One reply of the history list request.
struct HistoryPage {
    QList<HistoryRow> items;
    bool hasMore = false;

    BOARDLYN_JSON_FIELDS(HistoryPage, items, hasMore)
};
