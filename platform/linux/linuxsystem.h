#pragma once
#include "platform/system.h"

namespace velmorix::platform {

/// Languages and region from the session's locale settings (LANGUAGE, LC_*, LANG).
class LinuxSystem final : public System {
public:
    [[nodiscard]] QStringList preferredLanguages() const override;
    [[nodiscard]] QString region() const override;
    /// A mail folder the user's mail sync keeps exists: "Mail", ".mail" or "Maildir" in the home folder.
    [[nodiscard]] bool mailAutomationAllowed() const override;
};

} // namespace velmorix::platform
