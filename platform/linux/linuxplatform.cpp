#include "linuxplatform.h"

#include "linuxsystem.h"
#include "platform/clock.h"
// agents
#include "secretkeyring.h"
#include "themesounds.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // agents
    p->set<Keyring>(std::make_unique<SecretKeyring>());
    p->set<Sounds>(std::make_unique<ThemeSounds>());
    return p;
}

} // namespace velmorix::platform
