#pragma once
#include "book/records/BoardPackRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// The pack list of the board tab, split by when its meetings are.
struct BoardPackSplit {
    QList<BoardPackRow> upcoming; // by meeting text, undated last; the first may be marked as next
    QList<BoardPackRow> past;     // in the service's order
};

// Upcoming: a meeting no more than a day past, or one with no readable date. Upcoming packs are ordered by their
// meeting text as written (an absent one counts as "9", after every date), ties in the service's order. A meeting
// given as a day starts at midnight in `zone`, the clock's.
BoardPackSplit splitBoardPacks(const QList<BoardPackRow>& packs, const QDateTime& now, const QTimeZone& zone);

// Whether the row at the head of the upcoming packs is marked as the next meeting: it has a meeting text at all.
inline bool isMarkedNext(const BoardPackRow& firstUpcoming) { return firstUpcoming.meetingAt.has_value(); }

// The row's status line: readers, attendance, open votes and questions of a published pack ("of N" with a board
// of N), else its papers and "not yet sent to the board".
QString packStatusLine(const BoardPackRow& pack, qsizetype boardSize);

// The date line: the meeting's day and time in `zone`, or "No date yet", then " · " and the venue.
QString packDateLine(const BoardPackRow& pack, const QTimeZone& zone);

// The library row's line for a library holding `documents` papers.
QString libraryLine(qint64 documents);
