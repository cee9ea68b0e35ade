#pragma once
// Timing shared by the benchmark programs.

#include <QElapsedTimer>
#include <functional>

namespace bench {

// Best time of the repeats, in milliseconds, after one untimed pass.
inline double best(int repeats, const std::function<void()>& work)
{
    work();
    double fastest = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (i == 0 || ms < fastest)
            fastest = ms;
    }
    return fastest;
}

} // namespace bench
