#include "platform/linux/linuxplatform.h"

#include "platform/linux/linuxfolderpicker.h"
#include "platform/linux/linuxsystem.h"
// the island's window, screens and pointer
#include "platform/clock.h"
#include "platform/linux/linuxisland.h"
// text recognition, hot keys and the status item's tray
#include "platform/linux/linuxtrayhost.h"
#include "platform/linux/tesseractrecognizer.h"
#include "platform/linux/xcbglobalkeys.h"
// the keyring of the hook key, and the agents' sounds
#include "platform/linux/secretkeyring.h"
#include "platform/linux/speechdspeaker.h"
#include "platform/linux/sphinxlistener.h"
#include "platform/linux/speechdvoices.h"
#include "platform/linux/themesounds.h"
// the desktop's reduce-motion and transparency settings
#include "platform/linux/desktopaccessibility.h"
// the desktop's task lists
#include "platform/linux/edstasklists.h"
// the terminal tracker's tmux socket and terminal windows
#include "platform/linux/linuxterminals.h"
#include "platform/linux/desktopnotifications.h"
#include "platform/linux/edscalendars.h"
#include "platform/linux/logindsleep.h"
// opening a local site in the browser
#include "platform/linux/desktopurlopener.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // the island's window, screens and pointer
    registerIslandServices(*p);
    // text recognition, hot keys and the status item's tray
    p->set<TextRecognizer>(std::make_unique<TesseractRecognizer>());
    p->set<GlobalKeys>(std::make_unique<XcbGlobalKeys>());
    p->set<TrayHost>(std::make_unique<LinuxTrayHost>());
    // the keyring of the hook key, and the agents' sounds
    p->set<Keyring>(std::make_unique<SecretKeyring>());
    p->set<Sounds>(std::make_unique<ThemeSounds>());
    p->set<Voices>(std::make_unique<SpeechdVoices>());
    p->set<Speaker>(std::make_unique<SpeechdSpeaker>());
    p->set<Listener>(std::make_unique<SphinxListener>());
    // the folder dialog for linking an agent
    p->set<FolderPicker>(std::make_unique<LinuxFolderPicker>());
    // the desktop's reduce-motion and transparency settings
    p->set<Accessibility>(std::make_unique<DesktopAccessibility>());
    // the desktop's task lists
    p->set<TaskLists>(std::make_unique<EdsTaskLists>());
    // the terminal tracker's tmux socket and terminal windows
    p->set<Terminals>(std::make_unique<LinuxTerminals>());
    p->set<Notifications>(std::make_unique<DesktopNotifications>());
    p->set<Calendars>(std::make_unique<EdsCalendars>());
    p->set<SleepWatch>(std::make_unique<LogindSleep>());
    // opening a local site in the browser
    p->set<UrlOpener>(std::make_unique<DesktopUrlOpener>());
    return p;
}

} // namespace velmorix::platform
