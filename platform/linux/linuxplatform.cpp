#include "linuxplatform.h"

#include "linuxfolderpicker.h"
#include "linuxsystem.h"
#include "platform/clock.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // linking: the folder dialog
    p->set<FolderPicker>(std::make_unique<LinuxFolderPicker>());
    return p;
}

} // namespace velmorix::platform
