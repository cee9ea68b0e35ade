#pragma once
// Timing shared by the benchmark programs.

#include <QElapsedTimer>
#include <functional>

namespace bench {

// Best time of the repeats, in milliseconds, after one untimed pass; `before`
// runs untimed ahead of each pass (e.g. letting go of the previous result,
// which a window hands to another thread rather than waiting for it).
inline double best(int repeats, const std::function<void()>& work, const std::function<void()>& before = {})
{
    if (before)
        before();
    work();
    double fastest = 0;
    for (int i = 0; i < repeats; ++i) {
        if (before)
            before();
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
