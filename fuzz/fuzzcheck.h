#pragma once
// What every fuzz target shares: an invariant check that stops the run where it broke, and the
// time of the slowest input this process ran, printed at its end for scripts/fuzz.

#include <chrono>
#include <cstdio>
#include <cstdlib>

/// Stops the run (libFuzzer keeps the input) when `cond` does not hold.
#define FUZZ_ASSERT(cond)                                                                                              \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace fuzzcheck {

/// The longest a single input took, in microseconds, printed when the process ends normally.
struct Slowest {
    long long micros = 0;
    ~Slowest() { std::fprintf(stderr, "velmorix::slowest_unit_usec: %lld\n", micros); }
};
inline Slowest slowest;

/// Measures one input: one at the top of LLVMFuzzerTestOneInput.
class UnitTimer {
public:
    UnitTimer() : m_start(std::chrono::steady_clock::now()) {}
    UnitTimer(const UnitTimer &) = delete;
    UnitTimer &operator=(const UnitTimer &) = delete;
    ~UnitTimer() {
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start).count();
        if (took > slowest.micros)
            slowest.micros = took;
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace fuzzcheck
