#pragma once
#include "platform/platform.h"

namespace velmorix::platform {
/// The platform of a Linux X11 desktop: every service backed by the real session.
std::unique_ptr<Platform> linuxPlatform();
} // namespace velmorix::platform
