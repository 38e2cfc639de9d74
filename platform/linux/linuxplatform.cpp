#include "linuxplatform.h"

#include "linuxsystem.h"
#include "platform/clock.h"
// start-up: text recognition, hot keys
#include "tesseractrecognizer.h"

namespace velmorix::platform {

std::unique_ptr<Platform> linuxPlatform() {
    auto p = std::make_unique<Platform>();
    p->set<Clock>(std::make_unique<SystemClock>());
    p->set<System>(std::make_unique<LinuxSystem>());
    // start-up: text recognition, hot keys
    p->set<TextRecognizer>(std::make_unique<TesseractRecognizer>());
    return p;
}

} // namespace velmorix::platform
