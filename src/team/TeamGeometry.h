#pragma once
#include "team/TeamRecords.h"

#include <QList>
#include <QRectF>
#include <QString>

// Measures of the team's painted faces, kept apart from the painting so they can be checked by number.
namespace team {

// The bars of a member's little chart: how many of `heights` are drawn for a count of `n` (three to six), and how
// many of the last ones are drawn in the accent (two when there is any count, none otherwise).
struct SparkBars {
    int count = 0;
    int accented = 0;
};
SparkBars sparkBars(qint64 n, qsizetype heightCount);

// The cover's design (692 by 128 units) scaled to cover a W by H frame, centred; the offsets are zero or negative.
struct CoverFit {
    qreal scale = 1;
    qreal dx = 0;
    qreal dy = 0;
};
CoverFit coverFit(qreal width, qreal height);

// The longest meetings count of the people, at least 1.
qint64 activityPeak(const QList<TeamPersonCounts>& people);
// A bar of `count` against `peak` on a track `width` wide, never below 0 nor past the track.
qreal barWidth(qreal width, qint64 count, qint64 peak);

// The change beside a count: "▲ 3" / "▼ 45 min" and whether it went up; empty when the two are equal.
struct Change {
    QString text;
    bool up = false;
};
enum class CountForm { Whole, Duration };
QString countText(double value, CountForm form);
Change changeText(double current, double previous, CountForm form);

} // namespace team
