#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// One meeting saved on the service, as both history lists give it: the history page's (through the minutes
// client, strict) and the application's (through the history service, read leniently: see NativeHistoryService).
// Replies use snake-case or camel-case keys.
struct HistoryRow {
    QString id;
    QString title;
    QString fileName;
    std::optional<QString> companyName;
    std::optional<QString> duration;    // the service's own duration text
    QString createdAt;                  // ISO-8601; empty when the history service gives none
    std::optional<QString> meetingType; // "board", "committee", "agm" or another word
    std::optional<QString> meetingDate; // "yyyy-MM-dd"
    bool hasMinutes = false;
    std::optional<QString> summary;
    std::optional<QString> minutes;
    std::optional<QString> notes;
    std::optional<QString> actionNotesStatus; // the service's status, carried unchanged

    bool operator==(const HistoryRow&) const = default;
    BOARDLYN_JSON_FIELDS(HistoryRow, id, title, fileName, companyName, duration, createdAt, meetingType, meetingDate,
                         hasMinutes, summary, minutes, notes, actionNotesStatus)
};
BOARDLYN_RECORD_HASH(HistoryRow)

// One reply of the history list request.
struct HistoryPage {
    QList<HistoryRow> items;
    bool hasMore = false;

    BOARDLYN_JSON_FIELDS(HistoryPage, items, hasMore)
};
