/*
 * Works out sizes and count texts for the team's charts and cover, without shared state.
 * activityPeak() gives the peak barWidth() divides by, and changeText() words its difference
 * through countText().
 */
#include "team/TeamGeometry.h"

#include "team/TeamText.h"

#include <algorithm>
#include <cmath>

namespace team {

SparkBars sparkBars(qint64 n, qsizetype heightCount)
{
    // A count of 2 gives 3 bars, 5 gives 5 and 9 gives 6; with 4 heights at hand, 9 draws 4.
    const qint64 wanted = std::min<qint64>(n >= 4 ? n : 3, 6);
    SparkBars bars;
    bars.count = int(std::min<qint64>(wanted, heightCount));
    bars.accented = n > 0 ? std::min(2, bars.count) : 0;
    return bars;
}

CoverFit coverFit(qreal width, qreal height)
{
    constexpr qreal kDesignWidth = 692;
    constexpr qreal kDesignHeight = 128;
    CoverFit fit;
    // The larger ratio fills both sides: a 1384 by 128 frame gives scale 2, so dy is (128 - 256) /
    // 2 = -64.
    fit.scale = std::max(width / kDesignWidth, height / kDesignHeight);
    fit.dx = (width - kDesignWidth * fit.scale) / 2;
    fit.dy = (height - kDesignHeight * fit.scale) / 2;
    return fit;
}

qint64 activityPeak(const QList<TeamPersonCounts>& people)
{
    qint64 peak = 1;
    for (const TeamPersonCounts& person : people)
        peak = std::max(peak, person.meetings);
    return peak;
}

qreal barWidth(qreal width, qint64 count, qint64 peak)
{
    if (width <= 0 || peak <= 0)
        return 0;
    return std::clamp(width * qreal(count) / qreal(peak), qreal(0), width);
}

QString countText(double value, CountForm form)
{
    if (form == CountForm::Duration)
        return durationText(value);
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The clamp keeps the cast within 64 bits; the fraction is cut, so 2.9 gives "2".
    return QString::number(qint64(std::clamp(value, -1e15, 1e15)));
}

Change changeText(double current, double previous, CountForm form)
{
    const double delta = current - previous;
    if (delta == 0)
        return {};
    Change change;
    change.up = delta > 0;
    change.text = (change.up ? QStringLiteral("\u25B2 ") : QStringLiteral("\u25BC ")) + countText(std::fabs(delta), form);
    return change;
}

} // namespace team
