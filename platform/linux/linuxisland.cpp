#include "platform/linux/linuxisland.h"

#include "platform/haptics.h"
#include "platform/linux/qtscreens.h"
#include "platform/linux/x11compositor.h"
#include "platform/linux/x11panelwindow.h"
#include "platform/linux/x11pointer.h"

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
    p.set<PanelWindow>(std::make_unique<X11PanelWindow>());
    p.set<Compositor>(std::make_unique<X11Compositor>());
    // The pointer is registered before the drags because X11Drags is given a reference to the
    // registered object.
    auto &pointer = p.set<Pointer>(std::make_unique<X11Pointer>());
    p.set<Drags>(std::make_unique<X11Drags>(pointer));
}

} // namespace velmorix::platform
