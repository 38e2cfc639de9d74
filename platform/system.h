#pragma once
// What the models ask of the desktop session itself: languages, region and which optional
// integrations exist on this machine.

#include "platform/platform.h"

#include <QtCore/QStringList>

namespace velmorix::platform {

class System {
public:
    virtual ~System() = default;
    /// The user's preferred languages, most preferred first ("tr-TR", "en-US", …); may be empty.
    [[nodiscard]] virtual QStringList preferredLanguages() const = 0;
    /// The two-letter region of the user's locale ("TR", "DE"), or empty when none is set.
    [[nodiscard]] virtual QString region() const = 0;
    /// Whether the mail backend found a mail folder to read (the "mail" tab is offered only then).
    [[nodiscard]] virtual bool mailAutomationAllowed() const = 0;
};

inline System &system() { return current().get<System>(); }

} // namespace velmorix::platform
