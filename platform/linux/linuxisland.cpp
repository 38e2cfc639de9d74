#include "linuxisland.h"

#include "platform/haptics.h"
#include "qtscreens.h"

namespace velmorix::platform {

namespace {
/// Linux desktops have no haptic feedback.
class NoHaptics final : public Haptics {
public:
    void tap() override {}
};
} // namespace

void registerIslandServices(Platform &p) {
    p.set<Haptics>(std::make_unique<NoHaptics>());
    p.set<Screens>(std::make_unique<QtScreens>());
}

} // namespace velmorix::platform
