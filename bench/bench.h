#pragma once
// Tiny timing helpers: the best of several rounds, a wait on the event loop, and the report line
// every benchmark prints.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace velmorix::bench {

/// Runs the event loop until `done` holds, at most `ms` milliseconds; whether it came to hold.
inline bool waitUntil(const std::function<bool()> &done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

/// Best wall time of `rounds` runs of `body`, in microseconds.
inline double bestOf(int rounds, const std::function<void()> &body) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

/// Best wall times of `rounds` runs each of `ours` and `baseline`, taken in turns, so that both
/// meet the same state of the machine (frequency, other load); in microseconds.
inline std::pair<double, double> bestOfEach(int rounds, const std::function<void()> &ours,
                                            const std::function<void()> &baseline) {
    double a = 1e300, b = 1e300;
    for (int i = 0; i < rounds; ++i) {
        a = std::min(a, bestOf(1, ours));
        b = std::min(b, bestOf(1, baseline));
    }
    return {a, b};
}

/// Prints "name: ours X, baseline Y, ratio R (budget B) ok|OVER" and returns whether it is within.
/// A measure that cannot be (negative, not a number, a baseline of nothing) is IMPOSSIBLE, never
/// within.
inline bool report(const char *name, double ours, double baseline, double budget, const char *unit = "us") {
    const bool possible = std::isfinite(ours) && std::isfinite(baseline) && ours >= 0 && baseline > 0;
    const double ratio = ours / baseline;
    const bool ok = possible && ratio <= budget;
    std::printf("%s: ours %.1f %s, baseline %.1f %s, ratio %.2f (budget %.2f) %s\n", name, ours, unit, baseline, unit,
                ratio, budget,
                ok         ? "ok"
                : possible ? "OVER"
                           : "IMPOSSIBLE");
    return ok;
}

} // namespace velmorix::bench
