/*
 * Registers the island's fakes and keeps references to them, so tests script the very objects the
 * platform hands out.
 */
#include "platform/fake/fakeisland.h"

namespace velmorix::platform {

void FakeIsland::reset() {
    haptics.taps = 0;
    screens.reset();
    pointer.reset();
    drags.reset();
    panel.reset();
    compositor.reset();
}

FakeIsland &installIslandFakes(Platform &p) {
    // Built on the first call only; later calls register nothing and return the same set, whose
    // objects the first platform owns.
    static FakeIsland *island = new FakeIsland{
        p.set<Haptics>(std::make_unique<FakeHaptics>()),         p.set<Screens>(std::make_unique<FakeScreens>()),
        p.set<Pointer>(std::make_unique<FakePointer>()),         p.set<Drags>(std::make_unique<FakeDrags>()),
        p.set<PanelWindow>(std::make_unique<FakePanelWindow>()), p.set<Compositor>(std::make_unique<FakeCompositor>())};
    return *island;
}

} // namespace velmorix::platform
