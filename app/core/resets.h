#pragma once
// Every shared object can be brought back to the state it had when it was made, for the tests
// that run many cases through one set of shared objects: an object with a public `resetState()`
// registers it when it is made, and `resetShared()` runs them all.

#include <functional>

namespace velmorix {

/// Called once per shared object, when it is made.
void registerReset(std::function<void()> reset);
/// Every shared object made so far back to its first state, in the order they were made.
void resetShared();

template <class T>
void adoptReset(T *made) {
    if constexpr (requires(T &t) { t.resetState(); })
        registerReset([made] { made->resetState(); });
}

} // namespace velmorix
