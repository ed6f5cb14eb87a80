#pragma once
#include "library/HistoryRow.h"
#include "transcription/TranscriptRecord.h"

#include <QList>
#include <QString>
#include <optional>

class Clock;

// Texts and groupings of the history list. The device's zone and "today" come from the clock.
namespace history {

// "March 2026" from a day text's first ten characters; "" when they are not a day.
QString monthLabel(const QString& day);

// "Board", "Committee", "General meeting" by the type; else by the lower-cased file name: "In person", "Call",
// "Notes", "Upload".
QString meetingTypeLabel(const HistoryRow& row);

// A meeting's day, by which every list of meetings shows and orders it: its meeting date when present, else the
// local day it was saved.
QString meetingDay(const std::optional<QString>& meetingDate, const std::optional<QString>& createdAt,
                   const Clock& clock);
QString rowDay(const HistoryRow& row, const Clock& clock);
QString meetingDay(const NativeTranscriptHistoryItem& item, const Clock& clock);
// The meetings by their day, the latest first; those of one day keep the service's order.
void sortByDay(QList<HistoryRow>& rows, const Clock& clock);
void sortByDay(QList<NativeTranscriptHistoryItem>& items, const Clock& clock);
// Adds a further page to rows already in that order, as sortByDay of the rows followed by the page would order them,
// reading the days of the page and of only those held rows it goes in among. Returns the first index that changed
// (the former size when the page only extends the rows).
qsizetype mergeByDay(QList<HistoryRow>& rows, QList<HistoryRow> page, const Clock& clock);

// The kind filters in the order the page offers them: label and the value sent (none for "All").
struct KindFilter {
    QString label;
    std::optional<QString> kind;
};
const QList<KindFilter>& kindFilters();

// One entry of the page's list: a row (its index in the list's rows) or the running transcription.
struct HistoryEntry {
    enum class Type { row, job };
    Type type = Type::row;
    int row = -1;
    bool operator==(const HistoryEntry&) const = default;
};
struct HistorySection {
    QString heading;
    QList<HistoryEntry> entries;
    bool operator==(const HistorySection&) const = default;
};

// Whether the running-transcription entry shows: an uploading, failed, transcribing or speaker-identifying job, no
// search, and no kind or "needs_minutes".
bool jobEntryShown(const NativeTranscriptionState& state, const std::optional<QString>& kind, const QString& query);

// The running-transcription row of the history page: the line under its title (the failure message, "Uploading",
// else "Transcribing"), its percentage (the upload's, cut to a whole number; 95 while telling speakers apart; 60
// otherwise) and whether a press opens the progress page (only while transcribing or telling speakers apart).
QString jobStatusLine(const NativeTranscriptionState& state);
int jobPercent(const NativeTranscriptionState& state);
bool jobOpensProgress(const NativeTranscriptionState& state);

// The month sections: the job entry first when shown (under this month), then the rows in order; an entry joins the
// last section when its heading is the same, otherwise it opens a new one (only consecutive runs are grouped).
QList<HistorySection> sections(const QList<HistoryRow>& rows, bool withJob, const Clock& clock);
// Groups rows from index `from` on onto the end of `out` by the same rule, so a further page costs only its own rows.
void appendSections(QList<HistorySection>& out, const QList<HistoryRow>& rows, qsizetype from, const Clock& clock);

} // namespace history
