#include "linuxplatform.h"

#include "linuxsystem.h"
// island
#include "linuxisland.h"
#include "platform/clock.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // island
    registerIslandServices(*p);
    return p;
}

} // namespace velmorix::platform
