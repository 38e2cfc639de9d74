/*
 * Holds both settings as flags. Setting stores the pair before emitting changed, so listeners read
 * the new values; reset emits too, while writing a flag directly tells nobody.
 */
#pragma once
// The desktop's accessibility settings, as a test sets them.

#include "platform/accessibility.h"

namespace velmorix::platform {

class FakeAccessibility final : public Accessibility {
public:
    [[nodiscard]] bool reduceMotion() const override { return motion; }
    [[nodiscard]] bool reduceTransparency() const override { return transparency; }
    void set(bool reduceMotion, bool reduceTransparency) {
        motion = reduceMotion;
        transparency = reduceTransparency;
        Q_EMIT changed();
    }
    void reset() { set(false, false); }
    bool motion = false;
    bool transparency = false;
};

} // namespace velmorix::platform
