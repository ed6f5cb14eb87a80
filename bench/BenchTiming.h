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

namespace bench {

// How a figure stands against the goal it is held to, printed beside both.
inline const char* verdict(bool met)
{
    return met ? "met" : "not met";
}

} // namespace bench
