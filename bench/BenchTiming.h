#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// The median wall time of `rounds` runs, in microseconds: steadier than the mean on a busy machine.
template <class F>
double medianMicros(int rounds, F&& run)
{
    std::vector<double> times;
    times.reserve(size_t(rounds));
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Every bench holds its figures to their goals the same way: each goal's verdict is printed beside the figure, and
// the bench ends with exitCode(), 1 when any goal printed "not met", else 0. A run that could not be measured (the
// stand-in or a page did not come up, an upload failed) stops there, not with 0, and says why.
namespace bench {

namespace detail {
inline bool& goalMissed()
{
    static bool missed = false;
    return missed;
}
} // namespace detail

// How a figure stands against the goal it is held to, printed beside both; a goal not met is remembered for
// exitCode().
inline const char* verdict(bool met)
{
    if (!met)
        detail::goalMissed() = true;
    return met ? "met" : "not met";
}

// What a bench ends with once its figures are printed: 1 when a goal was not met, else 0.
inline int exitCode()
{
    return detail::goalMissed() ? 1 : 0;
}

} // namespace bench
