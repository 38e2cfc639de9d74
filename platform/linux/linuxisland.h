#pragma once
// The island's platform services on an X11 desktop.

#include "platform/platform.h"

namespace velmorix::platform {
/// Registers the displays, the panel window, the pointer, the drags and (no-op) haptics.
void registerIslandServices(Platform &platform);
} // namespace velmorix::platform
