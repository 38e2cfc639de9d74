#pragma once
// Feedback the user can feel (a trackpad's tap). Linux desktops have none; the fake counts taps.

#include "platform/platform.h"

namespace velmorix::platform {

class Haptics {
public:
    virtual ~Haptics() = default;
    /// Plays the generic feedback pattern at once.
    virtual void tap() = 0;
};

inline Haptics &haptics() { return current().get<Haptics>(); }

} // namespace velmorix::platform
