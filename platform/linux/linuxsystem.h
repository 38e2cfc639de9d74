#pragma once
#include "platform/system.h"

namespace velmorix::platform {

/// Languages and region from the session's locale settings (LANGUAGE, LC_*, LANG).
class LinuxSystem final : public System {
public:
    [[nodiscard]] QStringList preferredLanguages() const override;
    [[nodiscard]] QString region() const override;
    [[nodiscard]] bool mailAutomationAllowed() const override { return false; }
};

} // namespace velmorix::platform
