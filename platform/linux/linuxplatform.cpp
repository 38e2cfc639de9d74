#include "linuxplatform.h"

#include "linuxfolderpicker.h"
#include "linuxsystem.h"
// island
#include "linuxisland.h"
#include "platform/clock.h"
// start-up: text recognition, hot keys, the tray
#include "linuxtrayhost.h"
#include "tesseractrecognizer.h"
#include "xcbglobalkeys.h"
// agents
#include "secretkeyring.h"
#include "themesounds.h"
// views: reduce motion and transparency
#include "desktopaccessibility.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // island
    registerIslandServices(*p);
    // start-up: text recognition, hot keys, the tray
    p->set<TextRecognizer>(std::make_unique<TesseractRecognizer>());
    p->set<GlobalKeys>(std::make_unique<XcbGlobalKeys>());
    p->set<TrayHost>(std::make_unique<LinuxTrayHost>());
    // agents
    p->set<Keyring>(std::make_unique<SecretKeyring>());
    p->set<Sounds>(std::make_unique<ThemeSounds>());
    // linking: the folder dialog
    p->set<FolderPicker>(std::make_unique<LinuxFolderPicker>());
    // views: reduce motion and transparency
    p->set<Accessibility>(std::make_unique<DesktopAccessibility>());
    return p;
}

} // namespace velmorix::platform
