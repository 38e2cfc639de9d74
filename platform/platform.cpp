/*
 * Holds the process's single Platform in a function-local static, which install() fills and
 * current() lends out by reference.
 */
#include "platform/platform.h"

#include <QtCore/QtGlobal>

namespace velmorix::platform {

namespace {
std::unique_ptr<Platform> &slot() {
    static std::unique_ptr<Platform> p;
    return p;
}
} // namespace

Platform::~Platform() = default;

void Platform::missing(const char *name) { qFatal("platform service not installed: %s", name); }

// A second call destroys the previous Platform and its services, so references obtained from it
// earlier dangle.
void install(std::unique_ptr<Platform> platform) { slot() = std::move(platform); }

Platform &current() {
    Q_ASSERT_X(slot(), "platform::current", "no platform installed");
    return *slot();
}

bool installed() { return slot() != nullptr; }

} // namespace velmorix::platform
